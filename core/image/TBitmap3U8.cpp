/*
 * Implements the 8-bit image's resize, warp, pyramid and brightness operations by checking the
 * source's sample type and handing the work to shared helpers; other source types leave this image
 * unchanged.
 */
#include "core/image/TBitmap3U8.h"

#include <algorithm>

#include "core/image/BilinearResize.h"
#include "core/image/Pyramid.h"
#include "core/image/TQuadMap.h"

TBitmap3U8::TBitmap3U8() : TBitmap3T<uint8_t>(255) {}

bool TBitmap3U8::ResizeTo(int32_t newWidth, int32_t newHeight, const TBitmap3& src) {
  // The sample-type check is what lets the static_cast below treat src as TBitmap3U8.
  if (src.sampleType != kSampleU8) return false;
  return ResizeBilinear(*this, newWidth, newHeight, static_cast<const TBitmap3U8&>(src));
}

void TBitmap3U8::WarpNearestRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) {
  if (src.sampleType != kSampleU8 || !src.HasPixels()) return;
  QuadWarpNearest(*this, rect, p0, p1, p2, p3, static_cast<const TBitmap3U8&>(src));
}

void TBitmap3U8::WarpBilinearRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                                  const TBitmap3& src) {
  if (src.sampleType != kSampleU8 || !src.HasPixels()) return;
  QuadWarpBilinear(*this, rect, p0, p1, p2, p3, static_cast<const TBitmap3U8&>(src));
}

bool TBitmap3U8::Blur5() {
  return PyramidBlur5(*this);
}

bool TBitmap3U8::Reduce2xEven(const TBitmap3& src) {
  if (src.sampleType != kSampleU8) return false;
  // false selects the even reduction; Reduce2xOdd passes true.
  return PyramidReduce2x(*this, static_cast<const TBitmap3U8&>(src), false);
}

bool TBitmap3U8::Reduce2xOdd(const TBitmap3& src) {
  if (src.sampleType != kSampleU8) return false;
  return PyramidReduce2x(*this, static_cast<const TBitmap3U8&>(src), true);
}

bool TBitmap3U8::Expand2x(const TBitmap3& src) {
  if (src.sampleType != kSampleU8) return false;
  return PyramidExpand2x(*this, static_cast<const TBitmap3U8&>(src));
}

void TBitmap3U8::AdjustBrightness(int32_t percent) {
  percent = std::clamp(percent, -100, 100);
  // Delta is that share of maxValue, truncated toward zero: 255 with 50 gives 127, and with -50
  // gives -127.
  const int32_t delta = static_cast<int32_t>(maxValue) * percent / 100;
  const int32_t hi = maxValue;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = Row(y);
    // p[i] + delta is computed in int, so it clamps to 0..maxValue instead of wrapping.
    for (int32_t i = 0; i < 3 * width; ++i) p[i] = static_cast<uint8_t>(std::clamp(p[i] + delta, 0, hi));
  }
}

void TBitmap3U8::AddS16(const TRect& rect, const TBitmap3& a, const TBitmap3& b) {
  // Any other pair of sample types does nothing.
  if (a.sampleType == kSampleU8 && b.sampleType == kSampleS16) AddClampedRect(rect, a, b);
}
