#include "core/image/KernelResample.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

// Each output pixel is the weighted mean of the kernel taps that fall inside the source
// rectangle. Pixels away from the borders take every tap and divide by the constant kernel
// sum; the others build their list of valid rows and columns and divide by the weights of
// those taps. Rectangles are clipped to their images first, so no tap ever reads outside the
// source; an output pixel without any valid tap is left unchanged.

namespace {

struct Kernel3 {
  static constexpr int kSize = 3;
  static constexpr int kSum = 15;
  static constexpr int k[3][3] = {{1, 2, 1}, {2, 3, 2}, {1, 2, 1}};
};

struct Kernel5Smooth {
  static constexpr int kSize = 5;
  static constexpr int kSum = 331;
  static constexpr int k[5][5] = {
      {1, 4, 7, 4, 1}, {4, 20, 33, 20, 4}, {7, 33, 55, 33, 7}, {4, 20, 33, 20, 4}, {1, 4, 7, 4, 1}};
};

struct Kernel5Binomial {
  static constexpr int kSize = 5;
  static constexpr int kSum = 400;
  static constexpr int k[5][5] = {
      {1, 5, 8, 5, 1}, {5, 25, 40, 25, 5}, {8, 40, 64, 40, 8}, {5, 25, 40, 25, 5}, {1, 5, 8, 5, 1}};
};

// Accumulator: int for the integer sample types, float for float.
template <typename T>
using Acc = std::conditional_t<std::is_floating_point_v<T>, float, int32_t>;

template <typename T>
inline T Divide(Acc<T> sum, int weight) {
  if constexpr (std::is_floating_point_v<T>)
    return sum / static_cast<float>(weight);
  else
    return static_cast<T>(sum / weight);
}

TRect Intersect(const TRect& r, int32_t width, int32_t height) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

// Up to five taps along one axis: the source index and the kernel index of each.
struct TapList {
  int64_t index[5];
  int kernel[5];
  int count = 0;
};

// Weighted mean of the taps rows x cols of src (indices absolute), written to d.
template <typename T, typename K>
inline void WriteTapMean(T* d, const TBitmap3T<T>& src, const TapList& rows, const TapList& cols) {
  Acc<T> sum[3] = {0, 0, 0};
  int weight = 0;
  for (int a = 0; a < rows.count; ++a) {
    const T* row = src.Row(static_cast<int32_t>(rows.index[a]));
    for (int b = 0; b < cols.count; ++b) {
      const int wgt = K::k[rows.kernel[a]][cols.kernel[b]];
      const T* s = row + 3 * cols.index[b];
      sum[0] += static_cast<Acc<T>>(wgt) * s[0];
      sum[1] += static_cast<Acc<T>>(wgt) * s[1];
      sum[2] += static_cast<Acc<T>>(wgt) * s[2];
      weight += wgt;
    }
  }
  if (weight == 0) return;
  d[0] = Divide<T>(sum[0], weight);
  d[1] = Divide<T>(sum[1], weight);
  d[2] = Divide<T>(sum[2], weight);
}

// Halving: output (x', y') of destRect is centred on absolute source (baseX + 2x', baseY + 2y').
template <typename T, typename K>
void Downsample(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect,
                int64_t baseX, int64_t baseY) {
  constexpr int kR = K::kSize / 2;
  const TRect d = Intersect(destRect, dst.width, dst.height);
  const TRect s = Intersect(srcRect, src.width, src.height);
  if (d.IsEmpty() || s.IsEmpty()) return;

  for (int32_t y = d.top; y < d.bottom; ++y) {
    const int64_t cy = baseY + 2 * (static_cast<int64_t>(y) - destRect.top);
    TapList rows;
    for (int k = 0; k < K::kSize; ++k) {
      const int64_t r = cy - kR + k;
      if (r >= s.top && r < s.bottom) {
        rows.index[rows.count] = r;
        rows.kernel[rows.count++] = k;
      }
    }
    if (rows.count == 0) continue;
    const bool fullRows = rows.count == K::kSize;
    const T* srcRows[K::kSize];
    if (fullRows)
      for (int k = 0; k < K::kSize; ++k) srcRows[k] = src.Row(static_cast<int32_t>(rows.index[k]));

    T* out = dst.Row(y);
    for (int32_t x = d.left; x < d.right; ++x) {
      const int64_t cx = baseX + 2 * (static_cast<int64_t>(x) - destRect.left);
      T* o = out + 3 * static_cast<ptrdiff_t>(x);
      if (fullRows && cx - kR >= s.left && cx + kR < s.right) {
        Acc<T> sum[3] = {0, 0, 0};
        for (int a = 0; a < K::kSize; ++a) {
          const T* p = srcRows[a] + 3 * (cx - kR);
          for (int b = 0; b < K::kSize; ++b) {
            sum[0] += static_cast<Acc<T>>(K::k[a][b]) * p[3 * b];
            sum[1] += static_cast<Acc<T>>(K::k[a][b]) * p[3 * b + 1];
            sum[2] += static_cast<Acc<T>>(K::k[a][b]) * p[3 * b + 2];
          }
        }
        o[0] = Divide<T>(sum[0], K::kSum);
        o[1] = Divide<T>(sum[1], K::kSum);
        o[2] = Divide<T>(sum[2], K::kSum);
        continue;
      }
      TapList cols;
      for (int k = 0; k < K::kSize; ++k) {
        const int64_t c = cx - kR + k;
        if (c >= s.left && c < s.right) {
          cols.index[cols.count] = c;
          cols.kernel[cols.count++] = k;
        }
      }
      WriteTapMean<T, K>(o, src, rows, cols);
    }
  }
}

// Kernel row (column) indices folded onto the three source rows m - 1, m, m + 1 that an
// output row i = 2m + parity reads through the truncating halving.
constexpr int kFold[2][5] = {{0, 0, 1, 1, 2}, {0, 1, 1, 2, 2}};

// Truncating halving of an offset, as the tap rule defines it (-1 reads 0, -2 reads -1).
inline int64_t HalfTowardZero(int64_t v) { return v / 2; }

template <typename T, typename K>
void Upsample(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src) {
  const int64_t dw = destRect.Width(), dh = destRect.Height();
  if (dw <= 0 || dh <= 0) return;
  const int64_t bx = destRect.left / 2, by = destRect.top / 2;
  // Valid source columns relative to bx: [colLo, e); rows relative to by: [rowLo, f): half the
  // rectangle rounded up, limited to what the source holds from (bx, by) on.
  const int64_t e = std::min<int64_t>((dw + 1) / 2, src.width - bx);
  const int64_t f = std::min<int64_t>((dh + 1) / 2, src.height - by);
  const int64_t colLo = std::max<int64_t>(0, -bx), rowLo = std::max<int64_t>(0, -by);
  if (e <= colLo || f <= rowLo) return;

  // Folded 3 x 3 kernels for the four parities of (row, column); each keeps the full sum.
  int folded[2][2][3][3] = {};
  for (int pi = 0; pi < 2; ++pi)
    for (int pj = 0; pj < 2; ++pj)
      for (int k = 0; k < 5; ++k)
        for (int q = 0; q < 5; ++q) folded[pi][pj][kFold[pi][k]][kFold[pj][q]] += K::k[k][q];

  // Output rows and columns of destRect that lie inside this image.
  const int64_t i0 = std::max<int64_t>(0, -static_cast<int64_t>(destRect.top));
  const int64_t i1 = std::min<int64_t>(dh, static_cast<int64_t>(dst.height) - destRect.top);
  const int64_t j0 = std::max<int64_t>(0, -static_cast<int64_t>(destRect.left));
  const int64_t j1 = std::min<int64_t>(dw, static_cast<int64_t>(dst.width) - destRect.left);

  for (int64_t i = i0; i < i1; ++i) {
    TapList rows;
    for (int k = 0; k < 5; ++k) {
      const int64_t r = HalfTowardZero(i + k - 2);
      if (r >= rowLo && r < f) {
        rows.index[rows.count] = by + r;
        rows.kernel[rows.count++] = k;
      }
    }
    if (rows.count == 0) continue;
    // Rows from 2 on read m - 1, m, m + 1 exactly; row 1 folds differently.
    const bool fullRows = rows.count == 5 && i >= 2;
    const int pi = static_cast<int>(i & 1);
    const T* srcRows[3] = {nullptr, nullptr, nullptr};
    if (fullRows)
      for (int a = 0; a < 3; ++a) srcRows[a] = src.Row(static_cast<int32_t>(by + i / 2 - 1 + a));

    T* out = dst.Row(static_cast<int32_t>(destRect.top + i));
    for (int64_t j = j0; j < j1; ++j) {
      T* o = out + 3 * (destRect.left + j);
      const int pj = static_cast<int>(j & 1);
      if (fullRows && j >= 2 && (j - 2) / 2 >= colLo && (j + 2) / 2 < e) {
        const int (&kf)[3][3] = folded[pi][pj];
        const ptrdiff_t base = 3 * (bx + j / 2 - 1);
        Acc<T> sum[3] = {0, 0, 0};
        for (int a = 0; a < 3; ++a) {
          const T* p = srcRows[a] + base;
          for (int b = 0; b < 3; ++b) {
            sum[0] += static_cast<Acc<T>>(kf[a][b]) * p[3 * b];
            sum[1] += static_cast<Acc<T>>(kf[a][b]) * p[3 * b + 1];
            sum[2] += static_cast<Acc<T>>(kf[a][b]) * p[3 * b + 2];
          }
        }
        o[0] = Divide<T>(sum[0], K::kSum);
        o[1] = Divide<T>(sum[1], K::kSum);
        o[2] = Divide<T>(sum[2], K::kSum);
        continue;
      }
      TapList cols;
      for (int q = 0; q < 5; ++q) {
        const int64_t c = HalfTowardZero(j + q - 2);
        if (c >= colLo && c < e) {
          cols.index[cols.count] = bx + c;
          cols.kernel[cols.count++] = q;
        }
      }
      WriteTapMean<T, K>(o, src, rows, cols);
    }
  }
}

}  // namespace

template <typename T>
void KernelDownsample3x3(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect) {
  Downsample<T, Kernel3>(dst, destRect, src, srcRect, srcRect.left, srcRect.top);
}

template <typename T>
void KernelDownsample5x5(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect,
                         int32_t kernel, int32_t phase) {
  const int32_t p = phase != 0 ? 1 : 0;
  const int64_t baseX = static_cast<int64_t>(srcRect.left) + ((srcRect.left & 1) ^ p);
  const int64_t baseY = static_cast<int64_t>(srcRect.top) + ((srcRect.top & 1) ^ p);
  if (kernel == 0)
    Downsample<T, Kernel5Smooth>(dst, destRect, src, srcRect, baseX, baseY);
  else
    Downsample<T, Kernel5Binomial>(dst, destRect, src, srcRect, baseX, baseY);
}

template <typename T>
void KernelUpsample5x5(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, int32_t kernel) {
  if (kernel == 0)
    Upsample<T, Kernel5Smooth>(dst, destRect, src);
  else
    Upsample<T, Kernel5Binomial>(dst, destRect, src);
}

template void KernelDownsample3x3<uint8_t>(TBitmap3T<uint8_t>&, const TRect&, const TBitmap3T<uint8_t>&, const TRect&);
template void KernelDownsample3x3<int16_t>(TBitmap3T<int16_t>&, const TRect&, const TBitmap3T<int16_t>&, const TRect&);
template void KernelDownsample3x3<float>(TBitmap3T<float>&, const TRect&, const TBitmap3T<float>&, const TRect&);
template void KernelDownsample5x5<uint8_t>(TBitmap3T<uint8_t>&, const TRect&, const TBitmap3T<uint8_t>&, const TRect&,
                                           int32_t, int32_t);
template void KernelDownsample5x5<int16_t>(TBitmap3T<int16_t>&, const TRect&, const TBitmap3T<int16_t>&, const TRect&,
                                           int32_t, int32_t);
template void KernelDownsample5x5<float>(TBitmap3T<float>&, const TRect&, const TBitmap3T<float>&, const TRect&,
                                         int32_t, int32_t);
template void KernelUpsample5x5<uint8_t>(TBitmap3T<uint8_t>&, const TRect&, const TBitmap3T<uint8_t>&, int32_t);
template void KernelUpsample5x5<int16_t>(TBitmap3T<int16_t>&, const TRect&, const TBitmap3T<int16_t>&, int32_t);
template void KernelUpsample5x5<float>(TBitmap3T<float>&, const TRect&, const TBitmap3T<float>&, int32_t);
