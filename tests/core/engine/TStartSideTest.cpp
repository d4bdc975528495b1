/*
 * Tests how TStartSide::choose picks the side of a rectangle whose outside strips are most fully
 * known in a canvas mask, and which cell and directions filling starts from. Each test builds a
 * 200 x 160 mask through TMaskFixture, splits the rectangle into a TPatchGrid of 32 x 32 cells,
 * then calls choose with 16, 16 and a tiling flag before reading side, start cell, directions or
 * per-side totals.
 */
#include "core/engine/TStartSide.h"

#include <gtest/gtest.h>

namespace {

// A 200 x 160 canvas mask, all unknown, with the given rectangles known.
struct TMaskFixture {
  TBitmap1U8 mask;
  explicit TMaskFixture(std::initializer_list<TRect> known) {
    EXPECT_TRUE(mask.Create(200, 160, 255));
    mask.Fill(0);
    // Known areas are 255 on the zero mask, and overlapping rectangles simply stay 255.
    for (const TRect& r : known) mask.FillRect(r, 255);
  }
};

TEST(TStartSideTest, PicksTheSideWithMostKnownContentAndStartsThere) {
  const TRect rect{60, 40, 150, 120};  // 90 x 80: 3 x 3 cells of 32 (last 26 and 16)
  struct TCase {
    const char* what;
    std::initializer_list<TRect> known;
    uint32_t tiling;
    int32_t side, startColumn, startRow, directionX, directionY;
  };
  const TCase cases[] = {
      {"known only on the right", {{150, 0, 200, 160}}, 0, TStartSide::kRight, 0, 0, -1, 1},
      {"known on the left", {{0, 0, 60, 160}}, 0, TStartSide::kLeft, 0, 0, 1, 1},
      {"known from the middle row down on the left", {{0, 72, 60, 160}}, 0, TStartSide::kLeft, 0, 1, 1, 1},
      {"known only beside the last row", {{0, 88, 60, 160}}, 0, TStartSide::kLeft, 0, 0, 1, -1},
      {"known only above the last column", {{118, 0, 200, 40}}, 0, TStartSide::kTop, 0, 0, -1, 1},
      {"known below", {{0, 120, 200, 160}}, 0, TStartSide::kBottom, 0, 0, 1, -1},
      {"equal left and right: left wins", {{0, 0, 60, 160}, {150, 0, 200, 160}}, 0, TStartSide::kLeft, 0, 0, 1, 1},
      {"top beats the shorter left", {{0, 0, 200, 40}, {0, 40, 60, 90}}, 0, TStartSide::kTop, 0, 0, 1, 1},
      {"nothing known", {}, 0, TStartSide::kNone, 0, 0, 1, 1},
  };
  // Each case gets a fresh mask, grid and TStartSide, so no earlier case can change a later
  // result.
  for (const TCase& c : cases) {
    TMaskFixture f(c.known);
    TPatchGrid grid;
    grid.init(rect, 32, 32);
    TStartSide start;
    start.choose(f.mask, rect, grid, 16, 16, c.tiling);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(start.side, c.side);
    // With no side chosen the start cell and directions are not checked.
    if (c.side == TStartSide::kNone) continue;
    EXPECT_EQ(start.startColumn, c.startColumn);
    EXPECT_EQ(start.startRow, c.startRow);
    EXPECT_EQ(start.directionX, c.directionX);
    EXPECT_EQ(start.directionY, c.directionY);
  }
}

TEST(TStartSideTest, StripsCountOnlyWhenFullyKnownAndWholeCellHigh) {
  TMaskFixture f({{0, 0, 60, 160}});
  // One unknown pixel inside the middle row's strip is enough to drop that row's strip from the
  // left total, while the other two rows still count.
  f.mask.At(50, 80) = 0;  // breaks the strip of the middle row (72..104) only
  const TRect rect{60, 40, 150, 120};
  TPatchGrid grid;
  grid.init(rect, 32, 32);
  TStartSide start;
  start.choose(f.mask, rect, grid, 16, 16, 0);
  EXPECT_EQ(start.side, TStartSide::kLeft);
  EXPECT_EQ(start.totals[TStartSide::kLeft], 16 * 32 + 16 * 32);  // rows 0 and 2 (the last, 32 high)
}

TEST(TStartSideTest, StripsBeyondTheCanvasEdgeWrapOnlyWhenTiling) {
  // The rectangle touches the left canvas edge; the right canvas edge is known.
  const TRect rect{0, 40, 100, 120};
  // The rectangle starts at x = 0, so its left strip lies off the canvas; with bit 2 set the strip
  // wraps to the rightmost columns, inside the known band from 180, while with 0 or 1 no side
  // qualifies.
  for (uint32_t tiling : {0u, 2u, 1u}) {
    TMaskFixture f({{180, 0, 200, 160}});
    TPatchGrid grid;
    grid.init(rect, 32, 32);
    TStartSide start;
    start.choose(f.mask, rect, grid, 16, 16, tiling);
    if (tiling & 2) {
      EXPECT_EQ(start.side, TStartSide::kLeft) << "tiling " << tiling;
      EXPECT_EQ(start.totals[TStartSide::kLeft], 16 * 96);  // three rows of 32
    } else {
      EXPECT_EQ(start.side, TStartSide::kNone) << "tiling " << tiling;
    }
  }
}

}  // namespace
