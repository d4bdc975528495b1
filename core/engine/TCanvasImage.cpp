#include "core/engine/TCanvasImage.h"

#include <new>

bool TCanvasImage::Create(int32_t width, int32_t height) {
  Clear();
  if (width <= 0 || height <= 0) return false;
  std::unique_ptr<TBitmap3U8> newImage(new (std::nothrow) TBitmap3U8);
  std::unique_ptr<TBitmap1U8> newMask(new (std::nothrow) TBitmap1U8);
  if (!newImage || !newMask || !newImage->Create(width, height) || !newMask->Create(width, height, 255)) return false;
  newImage->Fill(0, 0, 0);
  newMask->Fill(0);
  image = std::move(newImage);
  mask = std::move(newMask);
  return true;
}

void TCanvasImage::Clear() {
  mask.reset();
  image.reset();
}
