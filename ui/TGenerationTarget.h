#pragma once
// Where and how the editor generates: the canvas rectangle from the canvas selection, and the
// tiling bits from the tiling selector.
#include <cstdint>

#include "core/image/ImageTypes.h"

class TGenerationTarget {
public:
  // Tiling selector entries.
  static constexpr int32_t kTilingNone = 0;
  static constexpr int32_t kTilingHorizontal = 1;
  static constexpr int32_t kTilingVertical = 2;
  static constexpr int32_t kTilingBoth = 3;

  // The selection when it is wider and higher than 1 pixel, its right and bottom edges pulled
  // in by one where they lie inside the canvas; otherwise the whole canvas.
  static TRect Rect(const TRect* selection, int32_t canvasWidth, int32_t canvasHeight);
  // Tiling bits (2 horizontal, 1 vertical) of a tiling selector entry; 0 for anything else.
  static uint32_t TilingFlags(int32_t selection);
};
