#include "core/engine/TPatchTargetBuilder.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/image/TBitmap3U8.h"

namespace {

// A canvas whose pixel (x, y) is (x, y, 7), fully known except where Unknown says.
struct TTestCanvas {
  TBitmap3U8 image;
  TBitmap1U8 known;
  TTargetCanvas view;

  TTestCanvas(int32_t w, int32_t h, uint32_t tiling) {
    EXPECT_TRUE(image.Create(w, h));
    EXPECT_TRUE(known.Create(w, h, 255));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) image.SetPixel8(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
    known.Fill(255);
    view.image = &image;
    view.knownMask = &known;
    view.rect = {0, 0, w, h};
    view.tiling = tiling;
    view.width = w;
    view.height = h;
  }
  void Unknown(const TRect& r) { known.FillRect(r, 0); }
};

// (x, y) of the canvas pixel copied to (ix, iy) of the target image, read back from its code.
TPoint Source(const TPatchTarget& t, int32_t ix, int32_t iy) {
  uint8_t r, g, b;
  t.image->GetPixel8(ix, iy, r, g, b);
  return {r, g};
}

bool IsGrey(const TPatchTarget& t, int32_t ix, int32_t iy) {
  uint8_t r, g, b;
  t.image->GetPixel8(ix, iy, r, g, b);
  return r == 128 && g == 128 && b == 128;
}

TEST(BuildPatchTarget, CellSurroundedByKnownPixels) {
  TTestCanvas c(200, 200, 0);
  c.Unknown({50, 50, 80, 80});
  TPatchTarget t;
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 50, 50, 30, 30, 10, 10));
  EXPECT_EQ(t.segments.size(), 8u);
  for (int32_t f = 0; f < 8; ++f) EXPECT_TRUE(t.neighbours[f]) << f;
  EXPECT_FALSE(t.neighbours[8]);
  EXPECT_EQ(t.pixelCount, 50 * 50 - 30 * 30);
  EXPECT_EQ(t.image->width, 50);
  EXPECT_EQ(t.image->height, 50);
  EXPECT_EQ((TRect{t.patchLeft, t.patchTop, t.patchRight, t.patchBottom}), (TRect{10, 10, 40, 40}));
  EXPECT_EQ((TRect{t.minOffsetX, t.minOffsetY, t.maxOffsetX, t.maxOffsetY}), (TRect{-10, -10, 40, 40}));
  for (int32_t b : t.borders) EXPECT_EQ(b, 10);
  const std::vector<TRect> rects = {{0, 0, 50, 10}, {0, 10, 10, 40}, {40, 10, 50, 40}, {0, 40, 50, 50}};
  EXPECT_EQ(t.matchRects, rects);

  // Side boxes take the corners in; only the side strips set the pure flag.
  const TRect boxes[4] = {{-10, -10, 0, 40}, {-10, -10, 40, 0}, {30, -10, 40, 40}, {-10, 30, 40, 40}};
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_FALSE(t.sideBoxes[s].empty);
    EXPECT_EQ(t.sideBoxes[s].rect, boxes[s]) << "side " << s;
    EXPECT_TRUE(t.sideBoxes[s].pure);
  }

  // Known pixels are copies of the canvas around the cell.
  for (TPoint p : {TPoint{0, 0}, TPoint{49, 0}, TPoint{0, 49}, TPoint{49, 49}, TPoint{5, 25}, TPoint{45, 25}})
    EXPECT_EQ(Source(t, p.x, p.y), (TPoint{40 + p.x, 40 + p.y}));
  // The cell is filled from all sides: its corner gets the mean of its three outer neighbours.
  uint8_t r, g, b;
  t.image->GetPixel8(10, 10, r, g, b);
  EXPECT_EQ(r, (49 + 50 + 49) / 3);
  EXPECT_EQ(g, (50 + 49 + 49) / 3);
  EXPECT_EQ(b, 7);
  for (int32_t y = 10; y < 40; ++y)
    for (int32_t x = 10; x < 40; ++x) ASSERT_FALSE(IsGrey(t, x, y)) << x << "," << y;
}

TEST(BuildPatchTarget, CornerRegionsFollowTheirAdjacentSides) {
  TTestCanvas c(200, 200, 0);
  // Known: only the strip above the cell, with both upper corners.
  c.Unknown({0, 0, 200, 200});
  c.known.FillRect({40, 40, 90, 50}, 255);
  TPatchTarget t;
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 50, 50, 30, 30, 10, 10));
  const bool expected[9] = {false, true, true, true, false, false, false, false, false};
  for (int32_t f = 0; f < 9; ++f) EXPECT_EQ(t.neighbours[f], expected[f]) << f;
  EXPECT_EQ(t.matchRects, (std::vector<TRect>{{0, 0, 50, 10}}));
  EXPECT_FALSE(t.sideBoxes[kSideTop].empty);
  EXPECT_TRUE(t.sideBoxes[kSideTop].pure);
  EXPECT_FALSE(t.sideBoxes[kSideLeft].empty);  // the top-left corner touches the left side
  EXPECT_FALSE(t.sideBoxes[kSideLeft].pure);

  // A known corner alone brings nothing in.
  c.Unknown({0, 0, 200, 200});
  c.known.FillRect({40, 40, 50, 50}, 255);
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 50, 50, 30, 30, 10, 10));
  EXPECT_TRUE(t.segments.empty());
  EXPECT_EQ(t.pixelCount, 0);
  EXPECT_TRUE(t.matchRects.empty());
}

struct TWrapCase {
  const char* name;
  uint32_t tiling;
  TRect rect;          // the generated rectangle
  int32_t x, y;        // the cell (20 x 20, border 10) on a 100 x 100 canvas
  int32_t side;        // neighbour flag of the region crossing the edge
  std::vector<TRect> pieces;  // canvas rectangles of that region's segments; empty: not added
};

TEST(BuildPatchTarget, RegionsCrossingTheCanvasEdge) {
  const TWrapCase cases[] = {
      {"left edge, horizontal tiling", kTilingHorizontal, {0, 0, 100, 100}, 0, 40, 0, {{90, 40, 100, 60}}},
      {"left edge, no tiling, sub-rectangle", kTilingVertical, {0, 30, 50, 70}, 0, 40, 0, {}},
      {"straddling the left edge", kTilingHorizontal, {0, 0, 100, 100}, 5, 40, 0,
       {{95, 40, 100, 60}, {0, 40, 5, 60}}},
      {"straddling, no tiling", 0, {0, 30, 50, 70}, 5, 40, 0, {}},
      {"right edge, horizontal tiling", kTilingHorizontal | kTilingVertical, {0, 0, 100, 100}, 80, 40, 4,
       {{0, 40, 10, 60}}},
      {"top edge, vertical tiling", kTilingVertical, {0, 0, 100, 100}, 40, 0, 2, {{40, 90, 60, 100}}},
      {"bottom straddle, vertical tiling", kTilingVertical, {0, 0, 100, 100}, 40, 75, 6,
       {{40, 95, 60, 100}, {40, 0, 60, 5}}},
  };
  for (const TWrapCase& wc : cases) {
    TTestCanvas c(100, 100, wc.tiling);
    c.view.rect = wc.rect;
    c.Unknown({wc.x, wc.y, wc.x + 20, wc.y + 20});
    TPatchTarget t;
    ASSERT_TRUE(BuildPatchTarget(t, c.view, wc.x, wc.y, 20, 20, 10, 10)) << wc.name;
    const int32_t code = wc.side == 0 ? 1 : wc.side == 2 ? 2 : wc.side == 4 ? 4 : 8;
    std::vector<TRect> pieces;
    for (const TTargetSegment& s : t.segments)
      if (s.code == code) pieces.push_back(s.canvasRect);
    EXPECT_EQ(pieces, wc.pieces) << wc.name;
    EXPECT_EQ(t.neighbours[wc.side], !wc.pieces.empty()) << wc.name;
    // Every segment's pixels sit at its offset in the image.
    for (const TTargetSegment& s : t.segments) {
      const int32_t ix = s.offsetRect.left - t.minOffsetX, iy = s.offsetRect.top - t.minOffsetY;
      EXPECT_EQ(Source(t, ix, iy), s.canvasRect.TopLeft()) << wc.name;
      EXPECT_EQ(s.area, s.canvasRect.Width() * s.canvasRect.Height());
    }
  }
}

TEST(BuildPatchTarget, FullWidthRectangleWithoutTilingCutsTheBorderAtTheEdge) {
  TTestCanvas c(100, 100, kTilingVertical);
  c.Unknown({3, 40, 23, 60});
  TPatchTarget t;
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 3, 40, 20, 20, 10, 10));
  EXPECT_TRUE(t.neighbours[0]);
  EXPECT_EQ(t.minOffsetX, -3);
  EXPECT_EQ(t.borders[0], 3);
  EXPECT_EQ(t.borders[2], 10);
}

TEST(BuildPatchTarget, WrappedPiecesOfAnIncompleteSideAreTrimmed) {
  // Cell at x = 5 with horizontal tiling: the left side is cut into a far piece (wrapped from
  // the right edge) and a near one. With the bottom-left corner unknown the far column does
  // not span the outer box, so it goes.
  for (bool bottomLeftKnown : {true, false}) {
    TTestCanvas c(100, 100, kTilingHorizontal);
    c.view.rect = {0, 30, 100, 80};
    c.Unknown({5, 40, 25, 60});
    if (!bottomLeftKnown) {
      c.Unknown({95, 60, 100, 70});
      c.Unknown({0, 60, 5, 70});
    }
    TPatchTarget t;
    ASSERT_TRUE(BuildPatchTarget(t, c.view, 5, 40, 20, 20, 10, 10));
    EXPECT_TRUE(t.neighbours[0]);
    EXPECT_EQ(t.neighbours[7], bottomLeftKnown);
    EXPECT_EQ(t.minOffsetX, bottomLeftKnown ? -10 : -5);
    int32_t far = 0;
    for (const TTargetSegment& s : t.segments) far += s.offsetRect.right <= -5;
    EXPECT_EQ(far, bottomLeftKnown ? 3 : 0);
    EXPECT_EQ(t.image->width, (bottomLeftKnown ? 10 : 5) + 20 + 10);
    int32_t count = 0;
    for (const TTargetSegment& s : t.segments) count += s.area;
    EXPECT_EQ(t.pixelCount, count);
  }
}

TEST(BuildPatchTarget, UnknownPartsAreFilledFromTheKnownSides) {
  TTestCanvas c(200, 200, 0);
  c.Unknown({0, 0, 200, 200});
  // Only the strip left of the cell: every row continues its last known pixel.
  c.known.FillRect({45, 50, 50, 60}, 255);
  TPatchTarget t;
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 50, 50, 10, 10, 5, 5));
  ASSERT_EQ(t.image->width, 15);
  ASSERT_EQ(t.image->height, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 5; x < 15; ++x) ASSERT_EQ(Source(t, x, y), (TPoint{49, 50 + y})) << x << "," << y;

  // Left and top known, their corner not: the corner stays grey.
  c.Unknown({0, 0, 200, 200});
  c.known.FillRect({45, 50, 50, 60}, 255);
  c.known.FillRect({50, 45, 60, 50}, 255);
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 50, 50, 10, 10, 5, 5));
  EXPECT_FALSE(t.neighbours[1]);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_TRUE(IsGrey(t, x, y));

  // Left and right known, top absent but the top-right corner known: the top-left corner is
  // filled upwards from the left strip's first row.
  c.Unknown({0, 0, 200, 200});
  c.known.FillRect({45, 50, 50, 60}, 255);
  c.known.FillRect({60, 45, 65, 60}, 255);
  ASSERT_TRUE(BuildPatchTarget(t, c.view, 50, 50, 10, 10, 5, 5));
  ASSERT_TRUE(t.neighbours[0] && t.neighbours[3] && t.neighbours[4] && !t.neighbours[2] && !t.neighbours[1]);
  ASSERT_EQ(t.borders[1], 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(Source(t, x, y), (TPoint{45 + x, 50})) << x << "," << y;
}

}  // namespace
