/*
 * Turns the canvas selection into the rectangle to generate, and maps tiling selector entries to
 * tiling bits.
 */
#include "ui/TGenerationTarget.h"

TRect TGenerationTarget::Rect(const TRect* selection, int32_t canvasWidth, int32_t canvasHeight) {
  if (!selection || selection->right - selection->left <= 1 || selection->bottom - selection->top <= 1) {
    return TRect{0, 0, canvasWidth, canvasHeight};
  }
  TRect rect = *selection;
  // For example, on a canvas 100 wide a selection right of 50 becomes 49, while a right of 100
  // stays 100.
  if (rect.right <= canvasWidth - 1) rect.right -= 1;
  if (rect.bottom <= canvasHeight - 1) rect.bottom -= 1;
  return rect;
}

uint32_t TGenerationTarget::TilingFlags(int32_t selection) {
  switch (selection) {
    case kTilingHorizontal: return 2;
    case kTilingVertical: return 1;
    case kTilingBoth: return 3;
    default: return 0;
  }
}
