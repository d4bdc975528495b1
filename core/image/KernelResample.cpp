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

// Weighted mean of an n x n block whose rows start at rows[a] + offset, with every tap inside.
// Unrolled so that the compile-time weights become immediate operands.
template <typename T, int kN>
inline void WeightedMean(const int (&weights)[kN][kN], int sum, const T* const* rows, ptrdiff_t offset, T* d) {
  Acc<T> s0 = 0, s1 = 0, s2 = 0;
#pragma GCC unroll 5
  for (int a = 0; a < kN; ++a) {
    const T* p = rows[a] + offset;
#pragma GCC unroll 5
    for (int b = 0; b < kN; ++b) {
      const Acc<T> w = static_cast<Acc<T>>(weights[a][b]);
      s0 += w * p[3 * b];
      s1 += w * p[3 * b + 1];
      s2 += w * p[3 * b + 2];
    }
  }
  d[0] = Divide<T>(s0, sum);
  d[1] = Divide<T>(s1, sum);
  d[2] = Divide<T>(s2, sum);
}

// Halving: output (x', y') of destRect is centred on absolute source (baseX + 2x', baseY + 2y').
template <typename T, typename K>
void Downsample(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect, int64_t baseX,
                int64_t baseY) {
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
        WeightedMean<T, K::kSize>(K::k, K::kSum, srcRows, 3 * (cx - kR), o);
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

// The 5 x 5 kernel folded to 3 x 3 for each parity of the output row and column; each keeps
// the full kernel sum.
template <typename K>
struct Folded {
  int w[2][2][3][3] = {};
  constexpr Folded() {
    for (int pi = 0; pi < 2; ++pi)
      for (int pj = 0; pj < 2; ++pj)
        for (int k = 0; k < 5; ++k)
          for (int q = 0; q < 5; ++q) w[pi][pj][kFold[pi][k]][kFold[pj][q]] += K::k[k][q];
  }
};
template <typename K>
constexpr Folded<K> kFolded{};

// Output pixels (i, j) of one row of parity kPi for j in [j0, j1), every tap inside: pixel j
// reads source columns j / 2 - 1 .. j / 2 + 1 of the three rows and lands at column left + j.
template <typename T, typename K, int kPi>
void UpsampleRowInterior(const T* const* rows, T* out, int64_t left, int64_t bx, int64_t j0, int64_t j1) {
  constexpr const auto& w = kFolded<K>.w[kPi];
  int64_t j = j0;
  if (j < j1 && (j & 1)) {
    WeightedMean<T, 3>(w[1], K::kSum, rows, 3 * (bx + j / 2 - 1), out + 3 * (left + j));
    ++j;
  }
  for (; j + 1 < j1; j += 2) {
    const ptrdiff_t offset = 3 * (bx + j / 2 - 1);
    T* o = out + 3 * (left + j);
    WeightedMean<T, 3>(w[0], K::kSum, rows, offset, o);
    WeightedMean<T, 3>(w[1], K::kSum, rows, offset, o + 3);
  }
  if (j < j1) WeightedMean<T, 3>(w[0], K::kSum, rows, 3 * (bx + j / 2 - 1), out + 3 * (left + j));
}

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
    T* out = dst.Row(static_cast<int32_t>(destRect.top + i));
    auto general = [&](int64_t j) {
      TapList cols;
      for (int q = 0; q < 5; ++q) {
        const int64_t c = HalfTowardZero(j + q - 2);
        if (c >= colLo && c < e) {
          cols.index[cols.count] = bx + c;
          cols.kernel[cols.count++] = q;
        }
      }
      WriteTapMean<T, K>(out + 3 * (destRect.left + j), src, rows, cols);
    };
    // From row and column 2 on, every tap reads m - 1, m or m + 1 of m = i / 2 (j / 2); the
    // columns whose taps all count are those with 2 + 2 colLo <= j < 2 e - 2.
    int64_t ja = j1, jb = j1;
    if (rows.count == 5 && i >= 2) {
      ja = std::min(j1, std::max(j0, 2 + 2 * colLo));
      jb = std::max(ja, std::min(j1, 2 * e - 2));
    }
    for (int64_t j = j0; j < ja; ++j) general(j);
    if (jb > ja) {
      const T* srcRows[3];
      for (int a = 0; a < 3; ++a) srcRows[a] = src.Row(static_cast<int32_t>(by + i / 2 - 1 + a));
      if (i & 1)
        UpsampleRowInterior<T, K, 1>(srcRows, out, destRect.left, bx, ja, jb);
      else
        UpsampleRowInterior<T, K, 0>(srcRows, out, destRect.left, bx, ja, jb);
    }
    for (int64_t j = jb; j < j1; ++j) general(j);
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
