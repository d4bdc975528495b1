#include "core/image/BilinearResize.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <utility>

// Separable form of the 5-bit bilinear weights: each needed source row is interpolated
// horizontally once into a 16-bit row (s0 (32 - fx) + s1 fx, at most 8160), and each output
// row blends the two cached rows of iy and iy + 1 vertically. The products are the same as
// in the four-tap formula, so the result is identical.

namespace {

constexpr ptrdiff_t kBlock = 16;

// Row kernels stay out of line: inlined, their restrict parameters no longer rule out
// aliasing and the vector loops are lost.
#define NOINLINE __attribute__((noinline))

// The source row widened to 16-bit samples, so that HorizontalRow can move whole pixels.
NOINLINE void WidenRow(const uint8_t* __restrict src, uint16_t* __restrict out, ptrdiff_t n) {
  auto step = [&](ptrdiff_t i) { out[i] = src[i]; };
  ptrdiff_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (ptrdiff_t k = 0; k < kBlock; ++k) step(i + k);
  for (; i < n; ++i) step(i);
}

// out pixel i = s0 (32 - fx) + s1 fx of the widened source pixels at offsets[i] and the next.
// Each pixel is handled as one 64-bit word of four 16-bit fields (the fourth masked to zero);
// no field exceeds 255 * 32, so the fields never carry into each other. Reads and writes
// reach one sample past a pixel: the widened row and out have one spare sample at the end.
void HorizontalRow(const uint16_t* wide, const int32_t* offsets, const uint8_t* fracs, uint16_t* out, int32_t width) {
  static constexpr uint16_t kMaskFields[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0};
  uint64_t mask;
  std::memcpy(&mask, kMaskFields, sizeof mask);
  for (int32_t i = 0; i < width; ++i) {
    const uint16_t* s = wide + offsets[i];
    uint64_t left, right;
    std::memcpy(&left, s, sizeof left);
    std::memcpy(&right, s + 3, sizeof right);
    const uint64_t fx = fracs[i];
    const uint64_t sum = (left & mask) * (32 - fx) + (right & mask) * fx;
    std::memcpy(out + 3 * static_cast<ptrdiff_t>(i), &sum, sizeof sum);
  }
}

// (t gy + b fy + 512) >> 10 with t, b < 8192 and gy + fy = 32, in 16-bit lanes: splitting
// t = 32 t1 + t0 (and b likewise) gives 32 A + B with A = t1 gy + b1 fy <= 8160 and
// B = t0 gy + b0 fy + 512 <= 1504, and (32 A + B) >> 10 = (A + (B >> 5)) >> 5.
NOINLINE void VerticalRow(const uint16_t* __restrict top, const uint16_t* __restrict bottom, uint8_t* __restrict out,
                          ptrdiff_t n, uint32_t fy) {
  const uint16_t wb = static_cast<uint16_t>(fy), wt = static_cast<uint16_t>(32u - fy);
  auto step = [&](ptrdiff_t i) {
    const uint16_t t = top[i], b = bottom[i];
    const uint16_t a = static_cast<uint16_t>((t >> 5) * wt + (b >> 5) * wb);
    const uint16_t c = static_cast<uint16_t>((t & 31) * wt + (b & 31) * wb + 512);
    out[i] = static_cast<uint8_t>((a + (c >> 5)) >> 5);
  };
  ptrdiff_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (ptrdiff_t k = 0; k < kBlock; ++k) step(i + k);
  for (; i < n; ++i) step(i);
}

void CopyRows(TBitmap3U8& dst, const TBitmap3U8& src) {
  const size_t rowBytes = 3 * static_cast<size_t>(src.width);
  for (int32_t y = 0; y < src.height; ++y) std::memcpy(dst.Row(y), src.Row(y), rowBytes);
}

void FillWith(TBitmap3U8& dst, const uint8_t* pixel) {
  const uint8_t r = pixel[0], g = pixel[1], b = pixel[2];
  for (int32_t y = 0; y < dst.height; ++y) {
    uint8_t* d = dst.Row(y);
    for (int32_t x = 0; x < dst.width; ++x, d += 3) {
      d[0] = r;
      d[1] = g;
      d[2] = b;
    }
  }
}

bool Resample(TBitmap3U8& dst, const TBitmap3U8& src) {
  const int32_t nw = dst.width, nh = dst.height;
  const int32_t sw = src.width, sh = src.height;
  const int64_t stepX = (static_cast<int64_t>(sw - 1) << 16) / nw;
  const int64_t stepY = (static_cast<int64_t>(sh - 1) << 16) / nh;

  // Scratch: column offsets, column weights, the widened source row, then two interpolated
  // rows; each row has a spare sample at its end.
  const size_t n = 3 * static_cast<size_t>(nw);
  const size_t sn = 3 * static_cast<size_t>(sw);
  const size_t offsetBytes = static_cast<size_t>(nw) * sizeof(int32_t);
  const size_t fracBytes = (static_cast<size_t>(nw) + 15) & ~static_cast<size_t>(15);
  if (!dst.EnsureScratch(offsetBytes + fracBytes + (sn + 1 + 2 * (n + 1)) * sizeof(uint16_t))) return false;
  uint8_t* scratch = static_cast<uint8_t*>(dst.scratch);
  int32_t* offsets = reinterpret_cast<int32_t*>(scratch);
  uint8_t* fracs = scratch + offsetBytes;
  uint16_t* wide = reinterpret_cast<uint16_t*>(fracs + fracBytes);
  uint16_t* rowA = wide + sn + 1;
  uint16_t* rowB = rowA + n + 1;
  wide[sn] = 0;
  auto interpolate = [&](int64_t iy, uint16_t* out) {
    WidenRow(src.Row(static_cast<int32_t>(iy)), wide, static_cast<ptrdiff_t>(sn));
    HorizontalRow(wide, offsets, fracs, out, nw);
  };

  int64_t X = 0;
  for (int32_t i = 0; i < nw; ++i, X += stepX) {
    offsets[i] = static_cast<int32_t>(3 * (X >> 16));
    fracs[i] = static_cast<uint8_t>((X >> 11) & 31);
  }

  // rowA holds source row cached, rowB row cached + 1; -2 means nothing cached.
  int64_t cached = -2;
  int64_t Y = 0;
  for (int32_t j = 0; j < nh; ++j, Y += stepY) {
    const int64_t iy = Y >> 16;
    if (iy == cached + 1) {
      std::swap(rowA, rowB);
      interpolate(iy + 1, rowB);
    } else if (iy != cached) {
      interpolate(iy, rowA);
      interpolate(iy + 1, rowB);
    }
    cached = iy;
    VerticalRow(rowA, rowB, dst.Row(j), static_cast<ptrdiff_t>(n), static_cast<uint32_t>((Y >> 11) & 31));
  }
  return true;
}

}  // namespace

bool ResizeBilinear(TBitmap3U8& dst, int32_t newWidth, int32_t newHeight, const TBitmap3U8& src) {
  if (newWidth < 0 || newHeight < 0) return false;
  if (src.data == nullptr || src.width <= 0 || src.height <= 0) return false;
  if (&dst == &src) {
    if (newWidth == src.width && newHeight == src.height) return true;
    // Resizing onto itself: resample from a copy of the pixels.
    TBitmap3U8 copy;
    if (!copy.Create(src.width, src.height, src.maxValue)) return false;
    copy.CopyFrom(src);
    return ResizeBilinear(dst, newWidth, newHeight, copy);
  }
  if (!dst.CreateReuse(newWidth, newHeight, src.maxValue, 0)) return false;
  if (newWidth == 0 || newHeight == 0) return true;

  if (newWidth == src.width && newHeight == src.height) {
    CopyRows(dst, src);
    return true;
  }
  if (src.width < 2 || src.height < 2) {
    FillWith(dst, src.Row(0));
    return true;
  }
  return Resample(dst, src);
}

bool ResizeBilinearFloat(TBitmap3Float& dst, int32_t newWidth, int32_t newHeight, const TBitmap3Float& src) {
  if (newWidth < 0 || newHeight < 0) return false;
  if (src.data == nullptr || src.width <= 0 || src.height <= 0 || &dst == &src) return false;
  if (!dst.CreateReuse(newWidth, newHeight, src.maxValue, 0)) return false;
  if (newWidth == 0 || newHeight == 0) return true;
  const int32_t sw = src.width, sh = src.height;
  if (newWidth == sw && newHeight == sh) {
    dst.CopyFrom(src);
    return true;
  }
  const int64_t stepX = sw < 2 ? 0 : (static_cast<int64_t>(sw - 1) << 16) / newWidth;
  const int64_t stepY = sh < 2 ? 0 : (static_cast<int64_t>(sh - 1) << 16) / newHeight;
  int64_t Y = 0;
  for (int32_t j = 0; j < newHeight; ++j, Y += stepY) {
    const int32_t iy = static_cast<int32_t>(Y >> 16);
    const float fy = static_cast<float>((Y >> 11) & 31) / 32.0f;
    const float* top = src.Row(iy);
    const float* bottom = src.Row(std::min(iy + 1, sh - 1));
    float* out = dst.Row(j);
    int64_t X = 0;
    for (int32_t i = 0; i < newWidth; ++i, X += stepX, out += 3) {
      const int32_t ix = static_cast<int32_t>(X >> 16);
      const int32_t ix1 = std::min(ix + 1, sw - 1);
      const float fx = static_cast<float>((X >> 11) & 31) / 32.0f;
      for (int c = 0; c < 3; ++c) {
        const float t = top[3 * ix + c] * (1.0f - fx) + top[3 * ix1 + c] * fx;
        const float b = bottom[3 * ix + c] * (1.0f - fx) + bottom[3 * ix1 + c] * fx;
        out[c] = t * (1.0f - fy) + b * fy;
      }
    }
  }
  return true;
}
