#pragma once
// Brings the seeds of the command line into a seed set through the editor's seed pipeline: a
// new seed's defaults with automatic analysis, the canvas size as reference, scale snapping,
// then the command line's scale, symmetry, equalisation switches and masks.
#include <cstdint>
#include <string>

#include "cli/TCliOptions.h"
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"

// Why a seed could not be added: the file concerned and the reason.
struct TCliSeedFailure {
  std::string file;
  std::string reason;
};

class TCliSeedLoader {
public:
  // seeds must outlive the loader.
  TCliSeedLoader(TSeedSet& seeds, int32_t canvasWidth, int32_t canvasHeight);

  // The settings a seed starts with: the defaults of a new seed with the command line's
  // equalisation switches and symmetry.
  static TSeedSettings SettingsFor(const TCliOptions& options);

  // Adds one seed at the end of the set; false with *failure, the set unchanged.
  bool Add(const TCliSeedArg& arg, const TCliOptions& options, TCliSeedFailure* failure);

  // Skew angle (degrees) the automatic analysis found for the last seed added.
  float LastSkewAngle() const { return lastSkewAngle_; }

  // Grey exclusion mask from the mask image file: resized to the seed's source image, warped
  // with the seed's quad as the seed is straightened, black (below mid-grey) = not used. An
  // all-white mask gives none. The pipeline's preparation resamples it to the scaled size.
  static bool MaskFromImage(const TSeed& seed, const TBitmap3U8& maskImage, std::unique_ptr<TBitmap1U8>* mask);

private:
  bool Fail(TCliSeedFailure* failure, const std::string& file, const std::string& reason);

  TSeedSet& seeds_;
  TSeedPipeline pipeline_;
  float lastSkewAngle_ = 0;
};
