#pragma once
// Brings the seeds of the command line into a seed set through the editor's seed pipeline: a
// new seed's defaults with automatic analysis, the canvas size as reference, scale snapping or
// the command line's scale, its symmetry, equalisation switches and masks, in one preparation.
#include <cstdint>
#include <string>

#include "cli/TCliOptions.h"
#include "core/seed/TSeedPipeline.h"

// Why a seed could not be added: the file concerned and the reason.
struct TCliSeedFailure {
  std::string file;
  std::string reason;
  bool usage = false;  // the files do not fit together (a usage error), rather than unreadable
};

class TCliSeedLoader {
public:
  // The pipeline (with its canvas size set) must outlive the loader.
  explicit TCliSeedLoader(TSeedPipeline& pipeline);

  // The settings a seed starts with: the defaults of a new seed with the command line's
  // equalisation switches and symmetry.
  static TSeedSettings SettingsFor(const TCliOptions& options);

  // Adds one seed with its companion maps at the end of the set; false with *failure, the set
  // unchanged. The maps are read before the seed, and must have the seed's size.
  bool Add(const TCliSeedArg& arg, const TCliOptions& options, TCliSeedFailure* failure);

  // Skew angle (degrees) the automatic analysis found for the last seed added.
  float LastSkewAngle() const { return lastSkewAngle_; }
  // Which period the last seed added was given ("none", "detected", "given") and why.
  const char* LastPatternUsed() const { return lastPatternUsed_; }
  const char* LastPatternReason() const { return lastPatternReason_; }

private:
  bool Fail(TCliSeedFailure* failure, const std::string& file, const std::string& reason);

  TSeedPipeline& pipeline_;
  float lastSkewAngle_ = 0;
  const char* lastPatternUsed_ = "";
  const char* lastPatternReason_ = "";
};
