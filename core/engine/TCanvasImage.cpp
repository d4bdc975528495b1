/*
 * Builds the canvas image and optional mask; new objects replace the members only after every
 * allocation succeeded.
 */
#include "core/engine/TCanvasImage.h"

#include <new>

bool TCanvasImage::Create(int32_t width, int32_t height, bool withMask, TCanvasPixels pixels) {
  // Cleared first, so every failure leaves the canvas empty.
  Clear();
  if (width <= 0 || height <= 0) return false;
  std::unique_ptr<TBitmap3U8> newImage(new (std::nothrow) TBitmap3U8);
  if (!newImage || !newImage->Create(width, height)) return false;
  std::unique_ptr<TBitmap1U8> newMask;
  if (withMask) {
    newMask.reset(new (std::nothrow) TBitmap1U8);
    if (!newMask || !newMask->Create(width, height, 255)) return false;
    // The mask starts at all 0, meaning nothing is known.
    newMask->Fill(0);
  }
  if (pixels == TCanvasPixels::kBlack) newImage->Fill(0, 0, 0);
  image = std::move(newImage);
  mask = std::move(newMask);
  return true;
}

void TCanvasImage::Clear() {
  mask.reset();
  image.reset();
}
