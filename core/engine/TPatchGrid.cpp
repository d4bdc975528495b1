/*
 * Cuts a rectangle into equal cells, with one cell per axis possibly narrower, and issues them one
 * by one through next. The order is either scheduled from a start cell along each axis or plain
 * raster order along the grid's directions. init resets the counters, and followParent sets a
 * sub-grid's directions from its parent's current cell. The column counter advances fastest and
 * moves to the next row after the last column.
 */
#include "core/engine/TPatchGrid.h"

#include <algorithm>

void ScheduledAxisCell(int32_t lo, int32_t hi, int32_t c, int32_t n, int32_t s, int32_t dir, int32_t k, int32_t* pos,
                       int32_t* size) {
  if (k == n - 1) {
    *size = hi - lo - c * (n - 1);
    *pos = dir > 0 ? lo + c * (n - 1) : lo;
    return;
  }
  *size = c;
  // For example, with lo 0, hi 10, c 3, n 4 and s 1, dir +1 issues 3, 6, 0 and then the 1-wide
  // remainder at 9, while dir -1 issues 4, 1, 7 and then the remainder at 0.
  if (dir > 0)
    *pos = s + k < n - 1 ? lo + c * (s + k) : lo + c * (n - 2 - k);
  else
    *pos = s + k < n - 1 ? hi - c * (s + k + 1) : hi - c * (n - 1 - k);
}

namespace {

int32_t CeilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

// Sub-grid direction along one axis from the parent grid's current cell.
int32_t FollowAxis(int32_t start, int32_t index, int32_t count, int32_t parentDirection, bool wraps) {
  // Away from the parent's last counter, or on a tiling axis, the direction is +1 while start +
  // index < count - 1 (the test ScheduledAxisCell uses for its first run) and -1 after that.
  if (index != count - 1 || wraps) return start + index < count - 1 ? 1 : -1;
  return parentDirection;
}

// Plain raster position along one axis; a cell running past lo is moved to lo and shortened.
void RasterAxisCell(int32_t lo, int32_t hi, int32_t c, int32_t index, int32_t dir, int32_t* pos, int32_t* size) {
  *size = c;
  if (dir >= 1) {
    *pos = lo + c * index;
  } else {
    *pos = hi - (index + 1) * c;
    // For example, lo 0, hi 10, c 3 and index 3 give -2, so the cell shrinks to 1 wide at 0.
    if (*pos < lo) {
      *size -= lo - *pos;
      *pos = lo;
    }
  }
}

}  // namespace

void TPatchGrid::init(const TRect& area, int32_t cw, int32_t ch) {
  left = area.left;
  top = area.top;
  right = area.right;
  bottom = area.bottom;
  cellWidth = cw;
  cellHeight = ch;
  startColumn = 0;
  startRow = 0;
  columns = CeilDiv(right - left, cw);
  rows = CeilDiv(bottom - top, ch);
  // Starting at -1 makes the first next issue column 0 of row 0.
  column = -1;
  row = 0;
  remaining = columns * rows;
  directionX = 1;
  directionY = 1;
}

void TPatchGrid::followParent(const TPatchGrid& parent, bool wrapX, bool wrapY) {
  directionX = FollowAxis(parent.startColumn, parent.column, parent.columns, parent.directionX, wrapX);
  directionY = FollowAxis(parent.startRow, parent.row, parent.rows, parent.directionY, wrapY);
}

void TPatchGrid::scheduledRow(int32_t k, int32_t* y, int32_t* height) const {
  ScheduledAxisCell(top, bottom, cellHeight, rows, startRow, directionY, k, y, height);
}

bool TPatchGrid::next(bool scheduled, TRect* cell) {
  if (remaining <= 0) return false;
  ++column;
  if (column >= columns) {
    column = 0;
    ++row;
  }
  int32_t x, y, w, h;
  if (scheduled) {
    ScheduledAxisCell(left, right, cellWidth, columns, startColumn, directionX, column, &x, &w);
    ScheduledAxisCell(top, bottom, cellHeight, rows, startRow, directionY, row, &y, &h);
  } else {
    RasterAxisCell(left, right, cellWidth, column, directionX, &x, &w);
    RasterAxisCell(top, bottom, cellHeight, row, directionY, &y, &h);
  }
  w = std::min(w, right - x);
  h = std::min(h, bottom - y);
  *cell = MakeRect(x, y, w, h);
  --remaining;
  return true;
}
