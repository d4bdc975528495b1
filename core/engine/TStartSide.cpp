/*
 * Picks the side where a sub-rectangle's top-level walk begins. choose cuts one border-wide strip
 * per grid row just outside the left and right edges and one per grid column outside the top and
 * bottom. It adds the area of each wholly known strip to that side's total. The first known strip
 * on a side fixes that side's start cell and walking directions. The side with the largest total
 * then copies its start into the public fields.
 */
#include "core/engine/TStartSide.h"

#include <algorithm>

#include "core/engine/TPatchTargetBuilder.h"  // kTilingHorizontal, kTilingVertical

namespace {

struct TSideStart {
  int32_t startColumn, startRow, directionX, directionY;
};

// Extent of cell i of n along an axis: full cells, the last one the c pixels ending at hi (not before lo).
void CellExtent(int32_t lo, int32_t hi, int32_t c, int32_t n, int32_t i, int32_t* from, int32_t* to) {
  // Every cell but the last starts at lo + c * i; the last is pinned to end at hi, so a short
  // remainder overlaps its neighbour. Example: lo 0, hi 100, c 30, n 4 gives 0-30, 30-60, 60-90
  // and 70-100.
  if (i < n - 1) {
    *from = lo + c * i;
    *to = *from + c;
  } else {
    *from = std::max(hi - c, lo);
    *to = hi;
  }
}

bool StripKnown(const TBitmap1U8& knownMask, const TRect& strip) {
  if (strip.IsEmpty()) return false;
  // A strip wider or taller than the mask never counts, and the wrapped test is not made for it.
  if (strip.Width() > knownMask.width || strip.Height() > knownMask.height) return false;
  return knownMask.IsUniformWrapped(strip, 255);
}

}  // namespace

void TStartSide::choose(const TBitmap1U8& knownMask, const TRect& rect, const TPatchGrid& grid, int32_t borderX,
                        int32_t borderY, uint32_t tiling) {
  const bool wrapX = (tiling & kTilingHorizontal) != 0;
  const bool wrapY = (tiling & kTilingVertical) != 0;
  const int32_t width = knownMask.width;
  const int32_t height = knownMask.height;
  TSideStart starts[4] = {};
  bool found[4] = {false, false, false, false};
  for (int64_t& t : totals) t = 0;

  // Left and right: one strip per grid row.
  const int32_t leftFrom = wrapX ? rect.left - borderX : std::max(rect.left - borderX, 0);
  const int32_t rightTo = wrapX ? rect.right + borderX : std::min(rect.right + borderX, width);
  for (int32_t r = 0; r < grid.rows; ++r) {
    int32_t y0, y1;
    CellExtent(rect.top, rect.bottom, grid.cellHeight, grid.rows, r, &y0, &y1);
    const bool lastRow = r == grid.rows - 1;
    const TRect strips[2] = {{leftFrom, y0, rect.left, y1}, {rect.right, y0, rightTo, y1}};
    const int32_t sides[2] = {kLeft, kRight};
    for (int i = 0; i < 2; ++i) {
      if (!StripKnown(knownMask, strips[i])) continue;
      const int32_t s = sides[i];
      totals[s] += static_cast<int64_t>(strips[i].Width()) * strips[i].Height();
      if (!found[s]) {
        found[s] = true;
        // startColumn is 0, with directionX 1 from the left and -1 from the right. startRow is the
        // first row with a known strip, except that the last row gives row 0 with directionY -1.
        starts[s] = {0, lastRow ? 0 : r, s == kLeft ? 1 : -1, lastRow ? -1 : 1};
      }
    }
  }

  // Top and bottom: one strip per grid column.
  const int32_t topFrom = wrapY ? rect.top - borderY : std::max(rect.top - borderY, 0);
  const int32_t bottomTo = wrapY ? rect.bottom + borderY : std::min(rect.bottom + borderY, height);
  for (int32_t c = 0; c < grid.columns; ++c) {
    int32_t x0, x1;
    CellExtent(rect.left, rect.right, grid.cellWidth, grid.columns, c, &x0, &x1);
    const bool lastColumn = c == grid.columns - 1;
    const TRect strips[2] = {{x0, topFrom, x1, rect.top}, {x0, rect.bottom, x1, bottomTo}};
    const int32_t sides[2] = {kTop, kBottom};
    for (int i = 0; i < 2; ++i) {
      if (!StripKnown(knownMask, strips[i])) continue;
      const int32_t s = sides[i];
      totals[s] += static_cast<int64_t>(strips[i].Width()) * strips[i].Height();
      if (!found[s]) {
        found[s] = true;
        starts[s] = {lastColumn ? 0 : c, 0, lastColumn ? -1 : 1, s == kTop ? 1 : -1};
      }
    }
  }

  side = kNone;
  int64_t best = 0;
  // Strict > keeps the earlier side on ties, and a total of 0 never wins, so side stays kNone when
  // no strip is known.
  for (int32_t s : {kLeft, kTop, kRight, kBottom}) {
    if (totals[s] > best) {
      best = totals[s];
      side = s;
    }
  }
  if (side == kNone) return;
  startColumn = starts[side].startColumn;
  startRow = starts[side].startRow;
  directionX = starts[side].directionX;
  directionY = starts[side].directionY;
}
