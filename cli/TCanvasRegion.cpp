/*
 * Save copies a rectangle of an image, row by row, into one packed buffer of rowBytes_ per row.
 * Restore writes those rows back to the same place, so it needs a successful Save on an image of
 * unchanged size.
 */
#include "cli/TCanvasRegion.h"

#include <cstring>
#include <new>

#include "core/image/TBitmap3U8.h"

bool TCanvasRegion::Save(const TBitmap3U8& image, const TRect& rect) {
  rect_ = rect;
  rowBytes_ = static_cast<size_t>(rect.right - rect.left) * image.PixelBytes();
  try {
    pixels_.resize(rowBytes_ * static_cast<size_t>(rect.bottom - rect.top));
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* to = pixels_.data();
  for (int32_t y = rect.top; y < rect.bottom; ++y, to += rowBytes_)
    std::memcpy(to, image.PixelPtr(rect.left, y), rowBytes_);
  return true;
}

void TCanvasRegion::Restore(TBitmap3U8* image) const {
  const uint8_t* from = pixels_.data();
  for (int32_t y = rect_.top; y < rect_.bottom; ++y, from += rowBytes_)
    std::memcpy(image->PixelPtr(rect_.left, y), from, rowBytes_);
}
