#pragma once
// One call of the procedure over the editor's drawable: checks what it was called on, then either
// the editor dialog over the area (interactive) or a generation without any window (a script, or
// the last values again), and the changed pixels back as one undo step.
#include <cstdint>
#include <string>

#include "gimp/exchange/TGimpCall.h"
#include "gimp/exchange/TGimpHost.h"

class TPluginUi;
class TSettingsStore;

// How a call ended, in the host's status terms.
enum class TGimpStatus { kSuccess, kCancel, kExecutionError, kCallingError };

struct TGimpOutcome {
  TGimpStatus status = TGimpStatus::kSuccess;
  std::string message;      // why the call failed
  uint32_t randomSeed = 0;  // the random seed of the generation; 0 when the dialog generated
};

class TGimpRun {
public:
  static constexpr const char* kIndexedText =
      "Tessaran cannot generate into an indexed image.\n"
      "Convert the image to RGB or Grayscale first (Image > Mode).";
  static constexpr const char* kGroupText =
      "Tessaran cannot generate into a layer group.\nChoose one of the group's layers instead.";
  static constexpr const char* kOutsideText =
      "The selection does not touch the active layer.\nSelect an area inside the layer, or select none.";
  static constexpr const char* kNoDrawableText = "Tessaran was called without a layer to generate into.";
  static constexpr const char* kNoDisplayText = "Tessaran's editor needs a display and none could be opened.";
  static constexpr const char* kNoLastSeedsText =
      "No seed images were given and none of a last use could be loaded.\n"
      "Give seed image files, one path per line, in the \"seeds\" parameter.";
  static constexpr const char* kMemoryText = "Tessaran ran out of memory.";
  static constexpr const char* kReadText = "Tessaran could not read the layer's pixels.";
  static constexpr const char* kWriteText = "Tessaran could not write the layer's pixels.";

  // ui shows the editor of interactive calls and store keeps the seeds and tiling of the last use
  // for the others; either may be null when the call does not need it. All must outlive the run.
  TGimpRun(TGimpHost& host, TPluginUi* ui, TSettingsStore* store);

  TGimpOutcome Run(const TGimpCall& call);

private:
  TGimpOutcome Edit(TGimpArea& area, TCanvasImage& canvas);
  TGimpOutcome Generate(const TGimpCall& call, TGimpArea& area, TCanvasImage& canvas);

  TGimpHost& host_;
  TPluginUi* ui_;
  TSettingsStore* store_;
};
