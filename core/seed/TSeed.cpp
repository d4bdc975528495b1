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
