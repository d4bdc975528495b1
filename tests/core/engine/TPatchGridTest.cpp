/*
 * Tests the patch grid's cell order along one axis and over a whole area. ScheduledAxisCell maps
 * an issue index to a cell position and size from an axis range, a cell size, a cell count, a
 * start cell and a direction. TPatchGrid::init splits an area into columns and rows, and next
 * hands out cells until remaining reaches zero. The tests set the start and directions after init
 * and before the first next call.
 */
#include "core/engine/TPatchGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// n counts the cells including the remainder, s is the start cell and dir the direction along the
// axis.
struct TAxisCase {
  int32_t n, s, dir;
  std::vector<int32_t> order;  // cell index (position / c) in issue order; the last is the remainder
};

TEST(TPatchGridTest, AxisScheduleRunsFromTheStartCellOutwardsThenBackRemainderLast) {
  // Axis 0..230 with c = 30: seven full cells and a remainder of 20.
  const TAxisCase cases[] = {
      {8, 3, 1, {3, 4, 5, 6, 2, 1, 0, 7}},
      {8, 1, 1, {1, 2, 3, 4, 5, 6, 0, 7}},
      {8, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {8, 3, -1, {3, 4, 5, 6, 2, 1, 0, 7}},  // counted from hi: mirrored below
      {8, 0, -1, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const TAxisCase& c : cases) {
    for (int32_t k = 0; k < c.n; ++k) {
      int32_t pos, size;
      // Axis 0..230 with cell size 30: with s = 3 and dir 1, issue k = 0 lands at 90 and k = 4
      // goes back to cell 2 at 60.
      ScheduledAxisCell(0, 230, 30, c.n, c.s, c.dir, k, &pos, &size);
      const bool last = k == c.n - 1;
      EXPECT_EQ(size, last ? 20 : 30) << "dir " << c.dir << " s " << c.s << " k " << k;
      if (c.dir > 0) {
        EXPECT_EQ(pos, 30 * c.order[k]) << "s " << c.s << " k " << k;
      } else {
        // Mirror image: full cells are laid from hi, the remainder sits at lo.
        EXPECT_EQ(pos, last ? 0 : 230 - 30 * (c.order[k] + 1)) << "s " << c.s << " k " << k;
      }
    }
  }
}

// Every cell of the scheduled order is issued exactly once, the cells tile the area, and each
// cell after the first touches an earlier one along a whole edge side.
TEST(TPatchGridTest, ScheduledOrderCoversTheAreaAndGrowsFromFilledNeighbours) {
  for (int32_t columns = 1; columns <= 6; ++columns) {
    for (int32_t rows = 1; rows <= 5; ++rows) {
      for (int32_t dirX : {1, -1}) {
        for (int32_t dirY : {1, -1}) {
          for (int32_t startColumn = 0; startColumn < columns; ++startColumn) {
            const int32_t startRow = rows / 2;
            // The last column is 6 wide and the last row 3 high, so every grid has a remainder on
            // both axes; 3 columns and 2 rows give a 26 x 11 area from (5, 7).
            const TRect area{5, 7, 5 + 10 * (columns - 1) + 6, 7 + 8 * (rows - 1) + 3};
            TPatchGrid grid;
            grid.init(area, 10, 8);
            ASSERT_EQ(grid.columns, columns);
            ASSERT_EQ(grid.rows, rows);
            grid.startColumn = startColumn;
            grid.startRow = startRow;
            grid.directionX = dirX;
            grid.directionY = dirY;
            // Per pixel, the issue index of the cell that covered it, or -1 while it is uncovered.
            std::vector<int> owner(static_cast<size_t>(area.Width() * area.Height()), -1);
            TRect cell;
            int index = 0;
            while (grid.next(true, &cell)) {
              // The first cell has no earlier neighbour to touch.
              bool touches = index == 0;
              for (int32_t y = cell.top; y < cell.bottom; ++y) {
                for (int32_t x = cell.left; x < cell.right; ++x) {
                  int& o = owner[(y - area.top) * area.Width() + (x - area.left)];
                  ASSERT_EQ(o, -1) << "overlap at " << x << "," << y;
                  o = index;
                }
              }
              auto filled = [&](int32_t x, int32_t y) {
                if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return false;
                const int o = owner[(y - area.top) * area.Width() + (x - area.left)];
                return o >= 0 && o < index;
              };
              // Only one pixel per side is probed: left of and above the top-left corner, right of
              // the top-right corner, and below the bottom-left corner.
              touches = touches || filled(cell.left - 1, cell.top) || filled(cell.right, cell.top) ||
                        filled(cell.left, cell.top - 1) || filled(cell.left, cell.bottom);
              EXPECT_TRUE(touches) << "cell " << index << " at " << cell.left << "," << cell.top << " grid " << columns
                                   << "x" << rows << " dir " << dirX << "," << dirY << " start " << startColumn;
              ++index;
            }
            // All cells were issued, none remain, and no pixel of the area was left uncovered.
            EXPECT_EQ(index, columns * rows);
            EXPECT_EQ(grid.remaining, 0);
            for (int o : owner) ASSERT_GE(o, 0);
          }
        }
      }
    }
  }
}

TEST(TPatchGridTest, SubGridRasterFromTheRightShortensTheLeftmostCell) {
  TPatchGrid grid;
  // Columns are 20, 20 and 5 wide and rows 20 and 10 high; with directionX -1 each row runs
  // leftwards from x 145, the 5-wide remainder last.
  grid.init({100, 50, 145, 80}, 20, 20);  // 3 x 2 cells, 45 x 30
  grid.directionX = -1;
  grid.directionY = 1;
  const TRect expected[] = {{125, 50, 145, 70}, {105, 50, 125, 70}, {100, 50, 105, 70},
                            {125, 70, 145, 80}, {105, 70, 125, 80}, {100, 70, 105, 80}};
  TRect cell;
  for (const TRect& e : expected) {
    ASSERT_TRUE(grid.next(false, &cell));
    EXPECT_EQ(cell, e);
  }
  // After the sixth cell, next reports the grid exhausted.
  EXPECT_FALSE(grid.next(false, &cell));
}

TEST(TPatchGridTest, SubGridDirectionsFollowTheParentCell) {
  struct TCase {
    int32_t columns, startColumn, column, parentDirection;
    bool wraps;
    int32_t expected;
  };
  const TCase cases[] = {
      {8, 3, 0, 1, false, 1},   // heading towards hi
      {8, 3, 4, 1, false, -1},  // coming back towards lo
      {8, 3, 7, 1, false, 1},   // the remainder keeps the parent's direction
      {8, 3, 7, -1, false, -1},
      {8, 3, 7, 1, true, -1},   // ... unless the canvas wraps around
      {1, 1, 0, -1, false, -1},
  };
  for (const TCase& c : cases) {
    TPatchGrid parent;
    parent.init({0, 0, 10 * c.columns, 10}, 10, 10);
    parent.startColumn = c.startColumn;
    parent.column = c.column;
    parent.directionX = c.parentDirection;
    TPatchGrid sub;
    sub.init({0, 0, 10, 10}, 5, 5);
    // Column 7 of 8 is the remainder column, where wraps set to true flips the parent's direction;
    // with a single column, column 0 is the last one and keeps the parent's -1.
    sub.followParent(parent, c.wraps, false);
    EXPECT_EQ(sub.directionX, c.expected) << "column " << c.column << " of " << c.columns;
  }
}

}  // namespace
