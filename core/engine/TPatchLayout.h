#pragma once
// Patch size, overlap border and blend margin of one generation.
#include <cstdint>

struct TPatchLayout {
  // Blend levels for an overlap of x pixels: the largest count from limit down to 1 whose margin
  // (0, 3, 5, 9, 30, 100 by count) is below x, or 0; margin is that count's margin.
  static void BlendLevelsFor(int32_t x, uint32_t limit, uint32_t* levels, int32_t* margin);

  int32_t patchSize = 0;   // cells are patchSize x patchSize
  int32_t splitLimit = 0;  // smallest border that still allows a retry with smaller patches (x2)
  int32_t border = 0;      // overlap border of a top-level cell
  uint32_t blendLevels = 0;
  int32_t blendMargin = 0;

  // Sizes the patches from the canvas, the smallest usable seed and the rectangle. Returns 0, -6
  // when the canvas is too small for the patch and its borders, or -5 when a seed is.
  int32_t compute(int32_t canvasWidth, int32_t canvasHeight, uint32_t minSeedWidth, uint32_t minSeedHeight,
                  int32_t rectWidth, int32_t rectHeight, uint32_t blendLevelLimit);
};
