#pragma once
// What one generation is asked to do.
#include <cstdint>

#include "core/engine/TPatchTargetBuilder.h"  // kTilingHorizontal, kTilingVertical
#include "core/image/ImageTypes.h"

constexpr uint32_t kTilingBoth = kTilingHorizontal | kTilingVertical;

struct TGenerationRequest {
  TRect rect;                    // area of the canvas to generate; right and bottom exclusive
  uint32_t tiling = 0;           // kTiling* bits
  float splitThreshold = 0.02f;  // a cell matching worse is retried with smaller patches
  uint32_t blendLevelLimit = 3;
  uint32_t randomSeed = 1;       // never 0 from the editor
};
