/*
 * Overrides five of the methods the base template leaves as stubs, so the float class handles them
 * too. Each one first checks that src is float, then casts it and hands the work to the float
 * resize, quad-warp and pyramid routines; any other source type gives false or leaves the image
 * unchanged. The constructor sets the default maximum to 1.0.
 */
#include "core/image/TBitmap3Float.h"

#include "core/image/BilinearResize.h"
#include "core/image/PyramidFloat.h"
#include "core/image/TQuadMap.h"

TBitmap3Float::TBitmap3Float() : TBitmap3T<float>(1.0f) {}

bool TBitmap3Float::ResizeTo(int32_t newWidth, int32_t newHeight, const TBitmap3& src) {
  if (src.sampleType != kSampleFloat) return false;
  return ResizeBilinearFloat(*this, newWidth, newHeight, static_cast<const TBitmap3Float&>(src));
}

void TBitmap3Float::WarpBilinearRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                                     const TBitmap3& src) {
  if (src.sampleType != kSampleFloat) return;
  QuadWarpBilinearFloat(*this, rect, p0, p1, p2, p3, static_cast<const TBitmap3Float&>(src));
}

// The last argument of PyramidReduce2x is false here and true in Reduce2xOdd; that flag is the
// only difference between the two.
bool TBitmap3Float::Reduce2xEven(const TBitmap3& src) {
  if (src.sampleType != kSampleFloat) return false;
  return PyramidReduce2x(*this, static_cast<const TBitmap3Float&>(src), false);
}

bool TBitmap3Float::Reduce2xOdd(const TBitmap3& src) {
  if (src.sampleType != kSampleFloat) return false;
  return PyramidReduce2x(*this, static_cast<const TBitmap3Float&>(src), true);
}

bool TBitmap3Float::Expand2x(const TBitmap3& src) {
  if (src.sampleType != kSampleFloat) return false;
  return PyramidExpand2x(*this, static_cast<const TBitmap3Float&>(src));
}
