/*
 * Derives the patch size from the smallest canvas or seed side, then the split limit, border and
 * blend levels from the patch size. It then checks that a patch with its borders fits the canvas
 * (-6) and the seeds (-5); the fields are set even when an error is returned.
 */
#include "core/engine/TPatchLayout.h"

#include <algorithm>

#include "core/engine/TPatchPaster.h"

void TPatchLayout::BlendLevelsFor(int32_t x, uint32_t limit, uint32_t* levels, int32_t* margin) {
  uint32_t k = limit;
  while (k >= 1 && TPatchPaster::BlendMarginFor(k) >= x) --k;
  *levels = k;
  *margin = TPatchPaster::BlendMarginFor(k);
}

int32_t TPatchLayout::compute(int32_t canvasWidth, int32_t canvasHeight, uint32_t minSeedWidth,
                              uint32_t minSeedHeight, int32_t rectWidth, int32_t rectHeight,
                              uint32_t blendLevelLimit) {
  const int64_t m = std::min<int64_t>({canvasWidth, canvasHeight, minSeedWidth, minSeedHeight});
  int32_t p = static_cast<int32_t>(2 * (std::max<int64_t>(m, 0) / 8) + 2);
  // For example, a smallest side of 100 gives 26, which is raised to 28 when a rectangle side
  // leaves a remainder under 4 pixels.
  if (rectWidth % p < 4 || rectHeight % p < 4) p += 2;
  patchSize = p;
  splitLimit = std::max(p / 4, 4);
  border = std::max(p / 2, splitLimit);
  BlendLevelsFor(std::min(p / 2, border), blendLevelLimit, &blendLevels, &blendMargin);

  const int64_t span = static_cast<int64_t>(p) + 2 * border;
  if (span > canvasWidth || span > canvasHeight) return -6;
  if (span > minSeedWidth || span > minSeedHeight || border > (p + 1) / 2) return -5;
  return 0;
}
