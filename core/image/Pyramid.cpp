#include "core/image/Pyramid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Row kernels work on flat rows of interleaved samples: the neighbouring pixel of sample j
// is sample j +- 3. Inner loops run in fixed blocks of kBlock samples over restrict
// pointers so that the compiler turns them into vector code; a scalar tail finishes a row.

namespace {

constexpr ptrdiff_t kBlock = 16;

// Row kernels stay out of line: inlined, their restrict parameters no longer rule out
// aliasing and the vector loops are lost.
#define NOINLINE __attribute__((noinline))

inline int64_t Clamp64(int64_t v, int64_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// 1-4-6-4-1 over the pixels x - 2 .. x + 2 of one channel of a row of w pixels (bytes or
// 16-bit partial sums), edge pixels repeated.
template <typename S>
inline uint32_t Binomial5Clamped(const S* row, int64_t x, int32_t c, int32_t w) {
  const int64_t last = w - 1;
  auto at = [&](int64_t i) -> uint32_t { return row[3 * Clamp64(i, last) + c]; };
  return at(x - 2) + 4u * at(x - 1) + 6u * at(x) + 4u * at(x + 1) + at(x + 2);
}

// ---- Blur5 ---------------------------------------------------------------------------------

// The vertical 1-4-6-4-1 is a cascade of four two-tap sums; p1..p4 hold, per sample, the
// previous input of each stage. After feeding row r the last stage holds the vertical sum
// centred on row r - 2.
enum class Feed {
  kInit,        // first row: states as if the row had always been repeated above the image
  kRead,        // feed a row, no output yet
  kReadWrite,   // feed a row and write the finished row
  kRepeatWrite  // feed the last row again (bottom edge) and write the finished row
};

template <Feed kMode>
NOINLINE void BlurFeedRow(const uint8_t* __restrict src, uint8_t* __restrict out, uint16_t* __restrict p1,
                          uint16_t* __restrict p2, uint16_t* __restrict p3, uint16_t* __restrict p4, int32_t w) {
  const ptrdiff_t n = 3 * static_cast<ptrdiff_t>(w);
  auto step = [&](ptrdiff_t j, uint32_t h) {
    if constexpr (kMode == Feed::kInit) {
      p1[j] = static_cast<uint16_t>(h);
      p2[j] = static_cast<uint16_t>(2 * h);
      p3[j] = static_cast<uint16_t>(4 * h);
      p4[j] = static_cast<uint16_t>(8 * h);
    } else {
      const uint16_t t1 = static_cast<uint16_t>(h + p1[j]);
      p1[j] = static_cast<uint16_t>(h);
      const uint16_t t2 = static_cast<uint16_t>(t1 + p2[j]);
      p2[j] = t1;
      const uint16_t t3 = static_cast<uint16_t>(t2 + p3[j]);
      p3[j] = t2;
      const uint16_t t4 = static_cast<uint16_t>(t3 + p4[j]);
      p4[j] = t3;
      if constexpr (kMode != Feed::kRead) out[j] = static_cast<uint8_t>((t4 + 128u) >> 8);
    }
  };

  if constexpr (kMode == Feed::kRepeatWrite) {
    ptrdiff_t j = 0;
    for (; j + kBlock <= n; j += kBlock)
      for (ptrdiff_t k = 0; k < kBlock; ++k) step(j + k, p1[j + k]);
    for (; j < n; ++j) step(j, p1[j]);
    return;
  } else {
    // Left edge (or the whole row when it is narrower than the filter), clamped.
    const int32_t leftEnd = w < 5 ? w : 2;
    for (int32_t x = 0; x < leftEnd; ++x)
      for (int32_t c = 0; c < 3; ++c) step(3 * x + c, Binomial5Clamped(src, x, c, w));
    if (w < 5) return;
    ptrdiff_t j = 6;
    const ptrdiff_t end = n - 6;
    for (; j + kBlock <= end; j += kBlock)
      for (ptrdiff_t k = 0; k < kBlock; ++k) {
        const ptrdiff_t i = j + k;
        step(i, src[i - 6] + 4u * (src[i - 3] + src[i + 3]) + 6u * src[i] + src[i + 6]);
      }
    for (; j < end; ++j) step(j, src[j - 6] + 4u * (src[j - 3] + src[j + 3]) + 6u * src[j] + src[j + 6]);
    for (int32_t x = w - 2; x < w; ++x)
      for (int32_t c = 0; c < 3; ++c) step(3 * x + c, Binomial5Clamped(src, x, c, w));
  }
}

// ---- Reduce2x ------------------------------------------------------------------------------

// v = r0 + 4 r1 + 6 r2 + 4 r3 + r4 over n samples.
NOINLINE void VerticalBinomial5(const uint8_t* __restrict r0, const uint8_t* __restrict r1,
                                const uint8_t* __restrict r2, const uint8_t* __restrict r3,
                                const uint8_t* __restrict r4, uint16_t* __restrict v, ptrdiff_t n) {
  auto step = [&](ptrdiff_t i) { v[i] = static_cast<uint16_t>(r0[i] + r4[i] + 4u * (r1[i] + r3[i]) + 6u * r2[i]); };
  ptrdiff_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (ptrdiff_t k = 0; k < kBlock; ++k) step(i + k);
  for (; i < n; ++i) step(i);
}

// f = (v[i - 6] + 4 v[i - 3] + 6 v[i] + 4 v[i + 3] + v[i + 6] + 128) >> 8 for i in [i0, i1).
// The sum stays below 65536, so 16-bit lanes hold it.
NOINLINE void HorizontalBinomial5(const uint16_t* __restrict v, uint8_t* __restrict f, ptrdiff_t i0, ptrdiff_t i1) {
  auto step = [&](ptrdiff_t i) {
    const uint16_t sum = static_cast<uint16_t>(v[i - 6] + 4 * (v[i - 3] + v[i + 3]) + 6 * v[i] + v[i + 6] + 128);
    f[i] = static_cast<uint8_t>(sum >> 8);
  };
  ptrdiff_t i = i0;
  for (; i + kBlock <= i1; i += kBlock)
    for (ptrdiff_t k = 0; k < kBlock; ++k) step(i + k);
  for (; i < i1; ++i) step(i);
}

// Output pixel x takes filtered pixel 2x + o, for x in [x0, x1). Pixels move as 4-byte words
// whose spare byte lands on the next output pixel, written just after; the last moves 3 bytes.
void TakeEverySecondPixel(const uint8_t* f, uint8_t* out, int64_t x0, int64_t x1, int32_t o) {
  if (x1 <= x0) return;
  for (int64_t x = x0; x < x1 - 1; ++x) std::memcpy(out + 3 * x, f + 3 * (2 * x + o), 4);
  std::memcpy(out + 3 * (x1 - 1), f + 3 * (2 * (x1 - 1) + o), 3);
}

// ---- Expand2x ------------------------------------------------------------------------------

// v = a ra + b rb + c rc over n samples.
NOINLINE void VerticalExpand(const uint8_t* __restrict ra, const uint8_t* __restrict rb, const uint8_t* __restrict rc,
                             uint16_t* __restrict v, ptrdiff_t n, uint32_t a, uint32_t b, uint32_t c) {
  auto step = [&](ptrdiff_t i) { v[i] = static_cast<uint16_t>(a * ra[i] + b * rb[i] + c * rc[i]); };
  ptrdiff_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (ptrdiff_t k = 0; k < kBlock; ++k) step(i + k);
  for (; i < n; ++i) step(i);
}

// The two output phases of every sample i in [i0, i1): even[i] leans on the left neighbour
// (5 10 1), odd[i] on the right one (1 10 5).
NOINLINE void HorizontalExpandPhases(const uint16_t* __restrict v, uint8_t* __restrict even, uint8_t* __restrict odd,
                                     ptrdiff_t i0, ptrdiff_t i1) {
  auto step = [&](ptrdiff_t i) {
    const uint16_t l = v[i - 3], m = static_cast<uint16_t>(10 * v[i]), r = v[i + 3];
    even[i] = static_cast<uint8_t>(static_cast<uint16_t>(5 * l + m + r + 128) >> 8);
    odd[i] = static_cast<uint8_t>(static_cast<uint16_t>(l + m + 5 * r + 128) >> 8);
  };
  ptrdiff_t i = i0;
  for (; i + kBlock <= i1; i += kBlock)
    for (ptrdiff_t k = 0; k < kBlock; ++k) step(i + k);
  for (; i < i1; ++i) step(i);
}

// Output pixels 2sx and 2sx + 1 from the even and odd phases of source pixel sx, for sx in
// [sx0, sx1); 4-byte moves as in TakeEverySecondPixel, 3-byte moves for the last pair.
void InterleavePhases(const uint8_t* even, const uint8_t* odd, uint8_t* out, int64_t sx0, int64_t sx1) {
  if (sx1 <= sx0) return;
  for (int64_t sx = sx0; sx < sx1 - 1; ++sx) {
    std::memcpy(out + 6 * sx, even + 3 * sx, 4);
    std::memcpy(out + 6 * sx + 3, odd + 3 * sx, 4);
  }
  std::memcpy(out + 6 * (sx1 - 1), even + 3 * (sx1 - 1), 3);
  std::memcpy(out + 6 * (sx1 - 1) + 3, odd + 3 * (sx1 - 1), 3);
}

// One output pixel X with clamped taps.
inline void ExpandPixelClamped(const uint16_t* v, uint8_t* out, int64_t X, int32_t srcW) {
  const int64_t sx = X / 2, last = srcW - 1;
  const uint32_t wl = (X & 1) ? 1u : 5u, wr = (X & 1) ? 5u : 1u;
  const uint16_t* l = v + 3 * Clamp64(sx - 1, last);
  const uint16_t* m = v + 3 * Clamp64(sx, last);
  const uint16_t* r = v + 3 * Clamp64(sx + 1, last);
  uint8_t* d = out + 3 * X;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((wl * l[c] + 10u * m[c] + wr * r[c] + 128u) >> 8);
}

}  // namespace

bool PyramidBlur5(TBitmap3U8& image) {
  const int32_t w = image.width, h = image.height;
  if (w <= 0 || h <= 0) return true;
  if (image.data == nullptr) return false;
  const size_t n = 3 * static_cast<size_t>(w);
  if (!image.EnsureScratch(4 * n * sizeof(uint16_t) + 96)) return false;
  uint16_t* p1 = static_cast<uint16_t*>(image.scratch);
  uint16_t* p2 = p1 + n;
  uint16_t* p3 = p2 + n;
  uint16_t* p4 = p3 + n;

  // Rows are fed in order 0, 1, ..., h - 1, then the last row twice more; output row r - 2
  // is written after row r, so every row is read before it is overwritten.
  BlurFeedRow<Feed::kInit>(image.Row(0), nullptr, p1, p2, p3, p4, w);
  for (int64_t r = 1; r <= static_cast<int64_t>(h) + 1; ++r) {
    const int32_t outRow = static_cast<int32_t>(r - 2);
    if (r < h) {
      if (outRow < 0)
        BlurFeedRow<Feed::kRead>(image.Row(static_cast<int32_t>(r)), nullptr, p1, p2, p3, p4, w);
      else
        BlurFeedRow<Feed::kReadWrite>(image.Row(static_cast<int32_t>(r)), image.Row(outRow), p1, p2, p3, p4, w);
    } else if (outRow >= 0) {
      BlurFeedRow<Feed::kRepeatWrite>(nullptr, image.Row(outRow), p1, p2, p3, p4, w);
    }
    // Past the bottom with no row finished yet (h == 1, r == 1): repeating the only row
    // leaves the states unchanged.
  }
  return true;
}

bool PyramidReduce2x(TBitmap3U8& dst, const TBitmap3U8& src, bool odd) {
  const int32_t w = dst.width, h = dst.height;
  const int32_t sw = src.width, sh = src.height;
  if (w <= 0 || h <= 0) return true;
  if (&dst == &src || dst.data == nullptr || src.data == nullptr || sw <= 0 || sh <= 0) return false;
  const size_t n = 3 * static_cast<size_t>(sw);
  const size_t minScratchBytes = (static_cast<size_t>(sw) + 1) / 2 * 24 + (odd ? 120 : 96);
  // Vertical sums of one output row, then the horizontally filtered row as bytes.
  const size_t sumBytes = (n * sizeof(uint16_t) + 15) & ~static_cast<size_t>(15);
  if (!dst.EnsureScratch(std::max(minScratchBytes, sumBytes + n + 16))) return false;
  uint16_t* v = static_cast<uint16_t*>(dst.scratch);
  uint8_t* filtered = static_cast<uint8_t*>(dst.scratch) + sumBytes;

  const int32_t o = odd ? 1 : 0;
  const int64_t lastRow = sh - 1;
  // Output columns whose five taps 2x + o - 2 .. 2x + o + 2 all lie inside the source.
  const int64_t x0 = std::min<int64_t>(1, w);
  const int64_t x1 = std::max<int64_t>(x0, std::min<int64_t>(w, sw - 3 - o >= 0 ? (sw - 3 - o) / 2 + 1 : 0));

  for (int32_t y = 0; y < h; ++y) {
    const int64_t cy = 2 * static_cast<int64_t>(y) + o;
    VerticalBinomial5(src.Row(static_cast<int32_t>(Clamp64(cy - 2, lastRow))),
                      src.Row(static_cast<int32_t>(Clamp64(cy - 1, lastRow))),
                      src.Row(static_cast<int32_t>(Clamp64(cy, lastRow))),
                      src.Row(static_cast<int32_t>(Clamp64(cy + 1, lastRow))),
                      src.Row(static_cast<int32_t>(Clamp64(cy + 2, lastRow))), v, static_cast<ptrdiff_t>(n));
    uint8_t* out = dst.Row(y);
    auto clamped = [&](int64_t x) {
      for (int32_t c = 0; c < 3; ++c)
        out[3 * x + c] = static_cast<uint8_t>((Binomial5Clamped(v, 2 * x + o, c, sw) + 128u) >> 8);
    };
    for (int64_t x = 0; x < x0; ++x) clamped(x);
    if (x1 > x0) {
      HorizontalBinomial5(v, filtered, 3 * (2 * x0 + o), 3 * (2 * (x1 - 1) + o) + 3);
      TakeEverySecondPixel(filtered, out, x0, x1, o);
    }
    for (int64_t x = x1; x < w; ++x) clamped(x);
  }
  return true;
}

bool PyramidExpand2x(TBitmap3U8& dst, const TBitmap3U8& src) {
  const int32_t w = dst.width, h = dst.height;
  const int32_t sw = src.width, sh = src.height;
  if (w <= 0 || h <= 0) return true;
  if (&dst == &src || dst.data == nullptr || src.data == nullptr || sw <= 0 || sh <= 0) return false;
  const size_t n = 3 * static_cast<size_t>(sw);
  const size_t minScratchBytes = (static_cast<size_t>(sw) + (2 * static_cast<int64_t>(sw) < w ? 1 : 0)) * 24 + 48;
  // Vertical sums of one output row, then its even and odd phases as bytes.
  const size_t sumBytes = (n * sizeof(uint16_t) + 15) & ~static_cast<size_t>(15);
  const size_t phaseBytes = (n + 16) & ~static_cast<size_t>(15);
  if (!dst.EnsureScratch(std::max(minScratchBytes, sumBytes + 2 * phaseBytes))) return false;
  uint16_t* v = static_cast<uint16_t*>(dst.scratch);
  uint8_t* even = static_cast<uint8_t*>(dst.scratch) + sumBytes;
  uint8_t* odd = even + phaseBytes;

  const int64_t lastRow = sh - 1;
  // Source columns sx whose output pair 2sx, 2sx + 1 lies inside this image and whose taps
  // sx - 1 .. sx + 1 lie inside the source.
  const int64_t sx0 = std::min<int64_t>(1, w / 2);
  const int64_t sx1 = std::max<int64_t>(sx0, std::min<int64_t>(w / 2, sw - 1));

  for (int32_t y = 0; y < h; ++y) {
    const int64_t sy = y / 2;
    const bool oddRow = (y & 1) != 0;
    VerticalExpand(src.Row(static_cast<int32_t>(Clamp64(sy - 1, lastRow))),
                   src.Row(static_cast<int32_t>(Clamp64(sy, lastRow))),
                   src.Row(static_cast<int32_t>(Clamp64(sy + 1, lastRow))), v, static_cast<ptrdiff_t>(n),
                   oddRow ? 1u : 5u, 10u, oddRow ? 5u : 1u);
    uint8_t* out = dst.Row(y);
    for (int64_t X = 0; X < 2 * sx0; ++X) ExpandPixelClamped(v, out, X, sw);
    if (sx1 > sx0) {
      HorizontalExpandPhases(v, even, odd, 3 * sx0, 3 * sx1);
      InterleavePhases(even, odd, out, sx0, sx1);
    }
    for (int64_t X = 2 * sx1; X < w; ++X) ExpandPixelClamped(v, out, X, sw);
  }
  return true;
}
