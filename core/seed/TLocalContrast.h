#pragma once
// Local contrast normalisation of an 8-bit plane: the plane is averaged with the inverse of
// its own strongly blurred copy (a high-pass that cancels variations larger than about an
// eighth of the plane), then stretched to an output range.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/TBitmap1Core.h"

class TLocalContrast {
public:
  // plane becomes its normalisation. clipPerMille is cut off at each end of the histogram
  // before stretching to outLow..outHigh; a negative outLow or outHigh stretches to the
  // plane's own clipped levels instead. False (plane unchanged) when memory runs out.
  bool Normalize(TBitmap1U8& plane, int32_t clipPerMille, int32_t outLow, int32_t outHigh);

  // blurred (sized here) becomes plane blurred by a reduce/expand Gaussian pyramid of
  // PyramidLevels levels. False when memory runs out.
  bool PyramidBlur(TBitmap1U8& blurred, const TBitmap1U8& plane);

  // max(floor(log2(max(width, height))) - 3, 2).
  static int32_t PyramidLevels(int32_t width, int32_t height);

  // Clipped histogram levels: low is the first level whose running count reaches
  // total * clipPerMille / 1000, high one more than the highest level whose running count
  // stays below total minus that (capped at 255, never below low).
  static void ClippedLevels(const TBitmap1U8& plane, int32_t clipPerMille, int32_t* low, int32_t* high);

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
