#pragma once
// Everything a seed is added with, taken at once so that the seed is analysed, equalised and
// resampled a single time.
#include "core/image/TBitmap3U8.h"
#include "core/seed/TPatternPolicy.h"
#include "core/seed/TSeed.h"

struct TSeedAddition {
  // The settings the seed starts with (see TSeedPipeline::AddFromFile for which are used).
  TSeedSettings settings;
  // False: the restore path, the stored quad, scales and repeat cell replace the analysis.
  bool useAutomatic = true;
  // Scales used as given: not snapped to the pattern, locked when equal.
  bool scaleGiven = false;
  float hScale = 100, vScale = 100;
  // A picture of the seed whose black pixels are excluded (SeedMaskFromImage), or null. The
  // caller keeps it; it is read during the call only.
  const TBitmap3U8* maskPicture = nullptr;
  // Decide the repeat period without asking anyone (TPatternPolicy): the decision replaces the
  // analysis' cell and clears needsGridPattern. False: the cell is the analysis' as it is.
  bool decidePattern = false;
  TPatternChoice pattern;
};
