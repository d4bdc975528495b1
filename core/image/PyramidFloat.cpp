/*
 * Computes one float pyramid level in each direction: reduction sums 1-4-6-4-1 taps around every
 * second source sample, and expansion spreads each source sample over two outputs with 5-10-1 or
 * 1-10-5 weights. Both functions first blend source rows vertically into dst's scratch buffer,
 * three floats per source column, and then filter that buffer horizontally into one output row.
 * The scratch buffer holds a single row of partial sums and is reused for every row. Neither
 * function sizes dst, so its width and height must be set before the call.
 */
#include "core/image/PyramidFloat.h"

#include <algorithm>
#include <cstddef>

namespace {

// Pulls a 64-bit tap index into 0..last, so with last 9 an index of -2 gives 0 and 11 gives 9;
// callers pass sh - 1 or sw - 1, which is at least 0 after the size checks.
inline int32_t ClampIndex(int64_t i, int32_t last) {
  return static_cast<int32_t>(std::clamp<int64_t>(i, 0, last));
}

}  // namespace

bool PyramidReduce2x(TBitmap3Float& dst, const TBitmap3Float& src, bool odd) {
  const int32_t w = dst.width, h = dst.height;
  const int32_t sw = src.width, sh = src.height;
  if (w <= 0 || h <= 0) return true;
  // An empty destination counts as success with nothing written, but dst and src must be different
  // images because output rows are written while source rows are still being read.
  if (&dst == &src || dst.data == nullptr || src.data == nullptr || sw <= 0 || sh <= 0) return false;
  const size_t n = 3 * static_cast<size_t>(sw);
  if (!dst.EnsureScratch(n * sizeof(float))) return false;
  float* v = static_cast<float*>(dst.scratch);
  const int32_t o = odd ? 1 : 0;
  for (int32_t y = 0; y < h; ++y) {
    // The centre source row is 2y + o, so y = 3 with odd set gives row 7 and taps on rows 5..9,
    // clamped at the edges.
    const int64_t cy = 2 * static_cast<int64_t>(y) + o;
    const float* r0 = src.Row(ClampIndex(cy - 2, sh - 1));
    const float* r1 = src.Row(ClampIndex(cy - 1, sh - 1));
    const float* r2 = src.Row(ClampIndex(cy, sh - 1));
    const float* r3 = src.Row(ClampIndex(cy + 1, sh - 1));
    const float* r4 = src.Row(ClampIndex(cy + 2, sh - 1));
    // The vertical weights sum to 16 and the horizontal weights to another 16, so the single
    // factor 0.00390625 (1/256) applied later normalises both passes.
    for (size_t i = 0; i < n; ++i) v[i] = r0[i] + r4[i] + 4.0f * (r1[i] + r3[i]) + 6.0f * r2[i];
    float* out = dst.Row(y);
    // Output columns whose taps 2x + o - 2 .. 2x + o + 2 all lie inside the source.
    const int32_t x0 = std::min(w, 1);
    // The last output column with every tap inside the source satisfies 2x + o + 2 <= sw - 1. For
    // sw = 10 and o = 0 this gives x1 = 4, and x = 3 reads columns 4..8. Column 0 always needs
    // clamping, which is why x0 is 1. The max keeps x1 >= x0 for narrow sources.
    const int32_t x1 = std::max(x0, std::min(w, (sw - 3 - o) / 2 + 1));
    auto clamped = [&](int32_t x) {
      const int64_t cx = 2 * static_cast<int64_t>(x) + o;
      const float* p0 = v + 3 * ClampIndex(cx - 2, sw - 1);
      const float* p1 = v + 3 * ClampIndex(cx - 1, sw - 1);
      const float* p2 = v + 3 * ClampIndex(cx, sw - 1);
      const float* p3 = v + 3 * ClampIndex(cx + 1, sw - 1);
      const float* p4 = v + 3 * ClampIndex(cx + 2, sw - 1);
      for (int c = 0; c < 3; ++c)
        out[3 * x + c] = (p0[c] + p4[c] + 4.0f * (p1[c] + p3[c]) + 6.0f * p2[c]) * 0.00390625f;
    };
    for (int32_t x = 0; x < x0; ++x) clamped(x);
    for (int32_t x = x0; x < x1; ++x) {
      // p points at the centre column's three channels, so offsets of 3 and 6 floats reach the
      // neighbouring columns.
      const float* p = v + 3 * (2 * static_cast<ptrdiff_t>(x) + o);
      float* d = out + 3 * static_cast<ptrdiff_t>(x);
      for (int c = 0; c < 3; ++c)
        d[c] = (p[c - 6] + p[c + 6] + 4.0f * (p[c - 3] + p[c + 3]) + 6.0f * p[c]) * 0.00390625f;
    }
    for (int32_t x = std::max(x1, x0); x < w; ++x) clamped(x);
  }
  return true;
}

bool PyramidExpand2x(TBitmap3Float& dst, const TBitmap3Float& src) {
  const int32_t w = dst.width, h = dst.height;
  const int32_t sw = src.width, sh = src.height;
  if (w <= 0 || h <= 0) return true;
  if (&dst == &src || dst.data == nullptr || src.data == nullptr || sw <= 0 || sh <= 0) return false;
  const size_t n = 3 * static_cast<size_t>(sw);
  if (!dst.EnsureScratch(n * sizeof(float))) return false;
  float* v = static_cast<float*>(dst.scratch);
  for (int32_t y = 0; y < h; ++y) {
    const int64_t sy = y / 2;
    const bool oddRow = (y & 1) != 0;
    // Even output rows weight the row above by 5 and the row below by 1, and odd rows swap these
    // weights. For example, y = 4 uses source rows 1, 2 and 3 with weights 5, 10 and 1.
    const float a = oddRow ? 1.0f : 5.0f, c = oddRow ? 5.0f : 1.0f;
    const float* ra = src.Row(ClampIndex(sy - 1, sh - 1));
    const float* rb = src.Row(ClampIndex(sy, sh - 1));
    const float* rc = src.Row(ClampIndex(sy + 1, sh - 1));
    for (size_t i = 0; i < n; ++i) v[i] = a * ra[i] + 10.0f * rb[i] + c * rc[i];
    float* out = dst.Row(y);
    auto clamped = [&](int32_t x) {
      const int64_t sx = x / 2;
      const float wl = (x & 1) ? 1.0f : 5.0f, wr = (x & 1) ? 5.0f : 1.0f;
      const float* l = v + 3 * ClampIndex(sx - 1, sw - 1);
      const float* m = v + 3 * ClampIndex(sx, sw - 1);
      const float* r = v + 3 * ClampIndex(sx + 1, sw - 1);
      for (int k = 0; k < 3; ++k) out[3 * x + k] = (wl * l[k] + 10.0f * m[k] + wr * r[k]) * 0.00390625f;
    };
    // Source columns s whose output pair 2s, 2s + 1 lies inside this image and whose taps
    // s - 1 .. s + 1 lie inside the source.
    const int32_t s0 = std::min(1, w / 2);
    // s1 is capped by both w / 2 and sw - 1, so that tap s + 1 and output 2s + 1 both exist. For w
    // = 20 and sw = 10, the interior covers s = 1..8 and writes outputs 2..17. Outputs 0, 1, 18
    // and 19 go through clamped.
    const int32_t s1 = std::max(s0, std::min(w / 2, sw - 1));
    for (int32_t x = 0; x < 2 * s0; ++x) clamped(x);
    for (int32_t sx = s0; sx < s1; ++sx) {
      const float* m = v + 3 * static_cast<ptrdiff_t>(sx);
      float* d = out + 6 * static_cast<ptrdiff_t>(sx);
      for (int k = 0; k < 3; ++k) {
        const float l = m[k - 3], mid = 10.0f * m[k], r = m[k + 3];
        // The even output of each pair uses the same 5-10-1 weights as clamped uses for even x,
        // and the odd output uses 1-10-5.
        d[k] = (5.0f * l + mid + r) * 0.00390625f;
        d[k + 3] = (l + mid + 5.0f * r) * 0.00390625f;
      }
    }
    for (int32_t x = 2 * s1; x < w; ++x) clamped(x);
  }
  return true;
}
