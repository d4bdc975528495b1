/*
 * Maps a rectangle on a wrapping image to at most four in-image pieces. Each axis is split
 * separately, and every x interval is then paired with every y interval, with rows of pieces in
 * the outer loop.
 */
#include "core/image/WrappedRect.h"

namespace {

int32_t PositiveModulo(int32_t v, int32_t m) {
  const int32_t r = v % m;
  return r < 0 ? r + m : r;
}

// Splits [lo, hi) of an axis of length n into at most two in-range intervals.
int SplitAxis(int32_t lo, int32_t hi, int32_t n, int32_t from[2], int32_t to[2], int32_t at[2]) {
  // Example with n = 10: [-3, 4) gives [7, 10) at offset 0 and [0, 4) at offset 3, and [23, 27) is
  // first shifted to [3, 7). One split is enough because SplitWrappedRect refuses any extent
  // longer than n.
  if (hi <= 0 || lo >= n) {  // wholly outside: shift by whole periods
    const int32_t shifted = PositiveModulo(lo, n);
    hi += shifted - lo;
    lo = shifted;
  }
  if (lo >= 0 && hi <= n) {
    from[0] = lo; to[0] = hi; at[0] = 0;
    return 1;
  }
  if (lo < 0) {
    from[0] = n + lo; to[0] = n; at[0] = 0;
    from[1] = 0; to[1] = hi; at[1] = -lo;
    return 2;
  }
  from[0] = lo; to[0] = n; at[0] = 0;
  from[1] = 0; to[1] = hi - n; at[1] = n - lo;
  return 2;
}

}  // namespace

TWrappedSplit SplitWrappedRect(const TRect& rect, int32_t width, int32_t height) {
  TWrappedSplit split;
  if (width <= 0 || height <= 0 || rect.IsEmpty()) return split;
  if (rect.Width() > width || rect.Height() > height) return split;

  int32_t x0[2], x1[2], xo[2], y0[2], y1[2], yo[2];
  const int nx = SplitAxis(rect.left, rect.right, width, x0, x1, xo);
  const int ny = SplitAxis(rect.top, rect.bottom, height, y0, y1, yo);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      TWrappedPiece& p = split.pieces[split.count++];
      p.rect = {x0[i], y0[j], x1[i], y1[j]};
      p.offset = {xo[i], yo[j]};
    }
  }
  return split;
}
