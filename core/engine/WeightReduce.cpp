#include "core/engine/WeightReduce.h"

#include <algorithm>

namespace {
// Room for the edge repeats of a filtered row: two before it, three after it (the odd
// phase centres the last output on the column just past an odd-width source).
constexpr int32_t kPadBefore = 2;
constexpr int32_t kPadAfter = 3;
}  // namespace

bool ReduceWeights2x(TBitmap1Float& dst, const TBitmap1Float& src, bool odd) {
  const int32_t sw = src.width;
  const int32_t sh = src.height;
  if (dst.width != (sw + 1) / 2 || dst.height != (sh + 1) / 2) return false;
  if (dst.width == 0 || dst.height == 0) return true;
  if (!dst.EnsureScratch(static_cast<size_t>(sw + kPadBefore + kPadAfter) * sizeof(float))) return false;

  float* column = static_cast<float*>(dst.scratch) + kPadBefore;  // vertical sums of one output row
  const int32_t phase = odd ? 1 : 0;
  const int32_t last = sh - 1;
  for (int32_t y = 0; y < dst.height; ++y) {
    const int32_t cy = 2 * y + phase;
    const float* r0 = src.Row(std::clamp(cy - 2, 0, last));
    const float* r1 = src.Row(std::clamp(cy - 1, 0, last));
    const float* r2 = src.Row(std::clamp(cy, 0, last));
    const float* r3 = src.Row(std::clamp(cy + 1, 0, last));
    const float* r4 = src.Row(std::clamp(cy + 2, 0, last));
    for (int32_t x = 0; x < sw; ++x) column[x] = r0[x] + 4.0f * (r1[x] + r3[x]) + 6.0f * r2[x] + r4[x];
    column[-2] = column[-1] = column[0];
    column[sw] = column[sw + 1] = column[sw + 2] = column[sw - 1];

    float* out = dst.Row(y);
    const float* c = column + phase;
    for (int32_t x = 0; x < dst.width; ++x, c += 2)
      out[x] = (c[-2] + 4.0f * (c[-1] + c[1]) + 6.0f * c[0] + c[2]) * 0.00390625f;
  }
  return true;
}
