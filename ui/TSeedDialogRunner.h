#pragma once
// Opens the straighten and pattern grid dialogs for one seed and brings their result into the
// seed through the pipeline: the dialog's image, placement and auto-show mode come from and go
// back to the settings store. The panel shows the seed again afterwards.
#include <cstdint>

#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedResult.h"
#include "core/seed/TSeedSet.h"

class TSettingsStore;
class wxWindow;

struct TSeedDialogOutcome {
  bool accepted = false;  // OK (or "Image Has No Pattern")
  bool changed = false;   // the seed was prepared again
  TSeedResult result;     // of that preparation
  int32_t mode = 0;       // the auto-show mode chosen in the dialog
};

class TSeedDialogRunner {
public:
  TSeedDialogRunner(wxWindow* parent, TSeedSet& seeds, TSeedPipeline& pipeline, TSettingsStore& config);

  // Straighten dialog for the seed at index, starting with the given auto-show mode. The
  // source is shown equalised as the seed is (up to kMaxEqualisedPixels).
  TSeedDialogOutcome Straighten(int32_t index, int32_t mode);
  // Pattern grid dialog for the seed at index.
  TSeedDialogOutcome PatternGrid(int32_t index, int32_t mode);

  static constexpr int64_t kMaxEqualisedPixels = 3145728;
  // Whether the straighten dialog shows the seed's source equalised: with Light or Color on,
  // for sources of up to kMaxEqualisedPixels (larger ones would keep the user waiting).
  static bool ShowsEqualised(const TSeedSettings& seed, int32_t sourceWidth, int32_t sourceHeight);

private:
  wxWindow* parent_;
  TSeedSet& seeds_;
  TSeedPipeline& pipeline_;
  TSettingsStore& config_;
};
