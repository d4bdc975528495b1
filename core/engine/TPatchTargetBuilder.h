#pragma once
// Gathers the known surroundings of a cell into its patch target.
#include <cstdint>

#include "core/engine/TPatchTarget.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

// Tiling bits of a canvas.
constexpr uint32_t kTilingVertical = 1;    // wraps in y
constexpr uint32_t kTilingHorizontal = 2;  // wraps in x

// The canvas state a target is built from.
struct TTargetCanvas {
  const TBitmap3* image = nullptr;
  const TBitmap1U8* knownMask = nullptr;  // 255 = known pixel; the canvas's size
  TRect rect;                             // the rectangle being generated
  uint32_t tiling = 0;
  int32_t width = 0, height = 0;          // the canvas size
};

// Fills target for the cell (x, y, w, h) of the canvas with borders (bx, by): the known
// neighbour regions (wrapped around where the canvas tiles), trimmed, copied into target.image
// and with the unknown parts filled from their surroundings. False only when the target image
// cannot be allocated (or the canvas has no image).
bool BuildPatchTarget(TPatchTarget& target, const TTargetCanvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h,
                      int32_t bx, int32_t by);

// Replaces the pixels of image that no segment covers by copies of their surroundings, in at
// most passes passes per region, from the target's borders and neighbour flags.
void FillUnknownParts(TBitmap3& image, const TPatchTarget& target, int32_t passes);
