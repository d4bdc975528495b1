/*
 * Keeps a seed's corner quad and converts its periods between images. The quad lists top-left,
 * top-right, bottom-left and bottom-right. Without a source image the quad never counts as
 * identity, and resetting sets all four points to zero. ScaledPeriods scales periods by the
 * scaled-to-straight size ratio and gives 0 when either image is missing or the straight one is
 * empty.
 */
#include "core/seed/TSeed.h"

bool TSeed::IsIdentityQuad() const {
  if (!sourceImage) return false;
  const int32_t w = sourceImage->width, h = sourceImage->height;
  return quad[0] == TPoint{0, 0} && quad[1] == TPoint{w, 0} && quad[2] == TPoint{0, h} && quad[3] == TPoint{w, h};
}

void TSeed::SetIdentityQuad() {
  const int32_t w = sourceImage ? sourceImage->width : 0, h = sourceImage ? sourceImage->height : 0;
  quad[0] = {0, 0};
  quad[1] = {w, 0};
  quad[2] = {0, h};
  quad[3] = {w, h};
}

void TSeed::ScaledPeriods(float* periodX, float* periodY) const {
  *periodX = 0;
  *periodY = 0;
  const TBitmap3U8* scaled = scaledImage.get();
  const TBitmap3U8* straight = straightImage.get();
  if (!scaled || !straight || straight->GetWidth() <= 0 || straight->GetHeight() <= 0) return;
  *periodX = PeriodX() * static_cast<float>(scaled->GetWidth()) / static_cast<float>(straight->GetWidth());
  *periodY = PeriodY() * static_cast<float>(scaled->GetHeight()) / static_cast<float>(straight->GetHeight());
}
