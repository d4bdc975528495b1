/*
 * Signed 16-bit image whose default maximum is 32767.
 */
#include "core/image/TBitmap3S16.h"

TBitmap3S16::TBitmap3S16() : TBitmap3T<int16_t>(32767) {}

void TBitmap3S16::SubtractU8(const TRect& rect, const TBitmap3& a, const TBitmap3& b) {
  if (a.sampleType == kSampleU8 && b.sampleType == kSampleU8) SubtractRect(rect, a, b);
}
