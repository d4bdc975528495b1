#pragma once
// Local contrast normalisation of an 8-bit plane: the plane is averaged with the inverse of
// its own strongly blurred copy (a high-pass that cancels variations larger than about an
// eighth of the plane), then stretched to an output range, or mapped back onto the plane's own
// clipped levels and mean.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/TBitmap1Core.h"

class TLocalContrast {
public:
  // plane becomes its normalisation. clipPerMille is cut off at each end of the histogram
  // before stretching to outLow..outHigh. A negative outLow or outHigh keeps the plane's own
  // clipped levels and its mean instead (a bent curve, see LevelsCurve), so that a plane with
  // a large light or dark background keeps its brightness; a plane the high-pass leaves flat
  // takes its mean everywhere. False (plane unchanged) when memory runs out.
  bool Normalize(TBitmap1U8& plane, int32_t clipPerMille, int32_t outLow, int32_t outHigh);

  // Monotone tone curve into lut: level fromLow goes to toLow and fromHigh to toHigh (fromLow <
  // fromHigh), levels between follow t / (k (1 - t) + t) of their share t of the way, with the
  // bend k chosen so that the mean of hist (256 bins) mapped through lut comes closest to
  // toMean; levels outside continue the straight line through the two anchors. Clamped to
  // 0..255 and rounded. When no bend gets within half a level of toMean (a histogram of very
  // few levels), the whole curve is shifted by the rounded remainder.
  static void LevelsCurve(const uint64_t hist[256], int32_t fromLow, int32_t fromHigh, int32_t toLow, int32_t toHigh,
                          double toMean, uint8_t lut[256]);

  // blurred (sized here) becomes plane blurred by a reduce/expand Gaussian pyramid of
  // PyramidLevels levels. False when memory runs out.
  bool PyramidBlur(TBitmap1U8& blurred, const TBitmap1U8& plane);

  // max(floor(log2(max(width, height))) - 3, 2).
  static int32_t PyramidLevels(int32_t width, int32_t height);

  // Clipped histogram levels: low is the first level whose running count reaches
  // total * clipPerMille / 1000, high one more than the highest level whose running count
  // stays below total minus that (capped at 255, never below low).
  static void ClippedLevels(const TBitmap1U8& plane, int32_t clipPerMille, int32_t* low, int32_t* high);
  // The same from a 256-bin histogram.
  static void ClippedLevels(const uint64_t hist[256], int32_t clipPerMille, int32_t* low, int32_t* high);
  // 256-bin histogram of plane.
  static void Histogram(const TBitmap1U8& plane, uint64_t hist[256]);

  // Pyramid steps of 8-bit planes, edges repeated. Reduce: dst (already sized) from the
  // 1-4-6-4-1 kernel centred on source (2x + phase, 2y + phase). Expand: dst (already sized,
  // about twice src) from the 3-tap kernels 5-10-1 (even) and 1-10-5 (odd) around (x/2, y/2).
  static void Reduce(TBitmap1U8& dst, const TBitmap1U8& src, int32_t phase, std::vector<uint16_t>& work);
  static void Expand(TBitmap1U8& dst, const TBitmap1U8& src, std::vector<uint16_t>& work);

private:
  std::vector<std::unique_ptr<TBitmap1U8>> levels_;  // reduced levels, reused between calls
  std::unique_ptr<TBitmap1U8> blurred_;
  std::vector<uint16_t> work_;
};
