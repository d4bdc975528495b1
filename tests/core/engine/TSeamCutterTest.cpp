#include "core/engine/TSeamCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PasteFixtures.h"

using namespace pastefixtures;

namespace {

// ---- Minimum cut on hand-made error images ----

struct TCutCase {
  const char* name;
  int32_t width, height;
  std::vector<int32_t> errors;  // row-major, width x height
  TRect rect;                   // inside the error image
  bool vertical;
  std::vector<int32_t> path;    // absolute columns (vertical) or rows (horizontal)
  int32_t cost;
};

class MinimumCutTest : public ::testing::TestWithParam<TCutCase> {};

TEST_P(MinimumCutTest, FindsTheCheapestPath) {
  const TCutCase& c = GetParam();
  TBitmap1S32 errors, cumulative;
  ASSERT_TRUE(errors.Create(c.width, c.height, 0));
  ASSERT_TRUE(cumulative.Create(c.width, c.height, 0));
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x) errors.At(x, y) = c.errors[size_t(y * c.width + x)];
  std::vector<int32_t> path(c.path.size(), -99);
  EXPECT_EQ(TSeamCutter::MinimumCut(errors, cumulative, c.rect, c.vertical, path.data()), c.cost);
  EXPECT_EQ(path, c.path);
}

const int X = 50;  // an expensive pixel

INSTANTIATE_TEST_SUITE_P(
    Cases, MinimumCutTest,
    ::testing::Values(
        // The zero-cost diagonal, at most one column per row.
        TCutCase{"diagonal", 5, 4, {X, 0, X, X, X,  X, X, 0, X, X,  X, X, X, 0, X,  X, X, X, 0, X},
                 {0, 0, 5, 4}, true, {1, 2, 3, 3}, 0},
        // The cheapest path starts on a pixel that is not the cheapest of its row.
        TCutCase{"not greedy", 5, 3, {1, 5, 0, 5, 5,  1, 9, 9, 9, 9,  1, 9, 9, 9, 9},
                 {0, 0, 5, 3}, true, {0, 0, 0}, 3},
        // Ties end in the leftmost column and move left while going up.
        TCutCase{"flat", 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 3, 3}, true, {0, 0, 0}, 0},
        TCutCase{"tie going up", 3, 2, {0, 0, 0,  X, X, 0}, {0, 0, 3, 2}, true, {1, 2}, 0},
        // A cut steps right only to something strictly smaller.
        TCutCase{"step right", 3, 2, {4, 3, 1,  X, 0, X}, {0, 0, 3, 2}, true, {2, 1}, 1},
        // A rectangle inside a larger image reports image coordinates.
        TCutCase{"offset rect", 6, 4, {X, X, X, X, X, X,  X, X, 7, 0, 7, X,  X, X, 7, 7, 0, X,  X, X, X, X, X, X},
                 {2, 1, 5, 3}, true, {3, 4}, 0},
        // One pixel wide: straight down the only column, whatever it costs.
        TCutCase{"one column", 3, 3, {0, X, 0,  0, X, 0,  0, 1, 0}, {1, 0, 2, 3}, true, {1, 1, 1}, 2 * X + 1},
        // One row high: the middle column, whatever it costs.
        TCutCase{"one row", 5, 1, {0, 0, X, 0, 0}, {0, 0, 5, 1}, true, {2}, X},
        TCutCase{"one row even", 4, 1, {0, 0, X, 0}, {0, 0, 4, 1}, true, {2}, X},
        // Horizontal form: the transpose of the diagonal case.
        TCutCase{"horizontal", 4, 5, {X, X, X, X,  0, X, X, X,  X, 0, X, X,  X, X, 0, 0,  X, X, X, X},
                 {0, 0, 4, 5}, false, {1, 2, 3, 3}, 0},
        TCutCase{"one column horizontal", 1, 5, {0, 0, X, 0, 0}, {0, 0, 1, 5}, false, {2}, X}),
    [](const ::testing::TestParamInfo<TCutCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// ---- Weight shaping on small targets ----

// The canvas pixel at offset (ox, oy) from the cell either equals the seed pixel at the same
// offset from the source (no error), differs by 1 in one channel, or differs by 128 in all.
enum TRelation { kSame, kNear, kFar };

void Relate(TBitmap3U8& canvas, const TBitmap3U8& seed, TPoint cell, TPoint source, int32_t ox, int32_t oy,
            TRelation relation) {
  const int32_t cw = canvas.GetWidth(), ch = canvas.GetHeight();
  uint8_t* out = canvas.Pixel(((cell.x + ox) % cw + cw) % cw, ((cell.y + oy) % ch + ch) % ch);
  const uint8_t* in = seed.Pixel(source.x + ox, source.y + oy);
  for (int k = 0; k < 3; ++k) out[k] = relation == kFar ? uint8_t(in[k] ^ 0x80) : in[k];
  if (relation == kNear) out[0] ^= 1;
}

struct TShapeScene {
  TBitmap3U8 canvas, seed;
  TPatchTarget target;
  TBitmap1Float weights;
  TPoint cell{20, 20}, source{20, 20};
  int32_t w = 20, h = 20, e = 10;

  void Init() {
    FillNoise(canvas, 64, 64, 1);
    FillNoise(seed, 64, 64, 2);
  }
  // Surroundings that differ strongly from the seed except along column c and row r of the
  // target image (offsets c - e, r - e from the cell). Inside the corners the two lines are
  // only nearly equal except where they cross, so that each cut is one straight line.
  void StraightCuts(int32_t c, int32_t r) {
    for (int32_t oy = -e; oy < h + e; ++oy)
      for (int32_t ox = -e; ox < w + e; ++ox) {
        const bool onColumn = ox == c - e, onRow = oy == r - e;
        const bool inCorner = (ox < 0 || ox >= w) && (oy < 0 || oy >= h);
        TRelation rel = kFar;
        if (onColumn && onRow)
          rel = kSame;
        else if (onColumn || onRow)
          rel = inCorner ? kNear : kSame;
        Relate(canvas, seed, cell, source, ox, oy, rel);
      }
  }
  void Shape(TSeamCutter& cutter, int32_t margin) {
    ASSERT_TRUE(weights.Create(target.image->GetWidth(), target.image->GetHeight(), 1.0f));
    weights.Fill(0.0f);
    ASSERT_TRUE(cutter.cut(target, seed, {source.x, source.y}, &weights));
    cutter.shapeWeights(margin);
  }
};

// The share of new content below and right of a vertical cut at column c and a horizontal cut
// at row r: 1 inside both, the seam weight on the cuts where they bound the inside, 0 outside.
float QuarterPlane(int32_t x, int32_t y, int32_t c, int32_t r) {
  if (x > c && y > r) return 1.0f;
  if ((x == c && y >= r) || (y == r && x >= c)) return 0.5f;
  return 0.0f;
}

TEST(TSeamCutterShape, CornerJoinsTheLeftAndTopCuts) {
  // With the top-left corner known, the corner pixels follow both cuts. Without it, the
  // outer corner is filled inwards from the two cuts beside it and ends up the same.
  for (bool withCorner : {true, false}) {
    SCOPED_TRACE(withCorner ? "corner known" : "corner unknown");
    TShapeScene s;
    s.Init();
    const int32_t c = 4, r = 4;  // on the diagonal, so that the corner fill meets the cuts
    s.StraightCuts(c, r);
    if (withCorner)
      BuildTarget(s.target, s.canvas, s.cell.x, s.cell.y, s.w, s.h, s.e, {kTop, kLeft, kTopLeft});
    else
      BuildTarget(s.target, s.canvas, s.cell.x, s.cell.y, s.w, s.h, s.e, {kTop, kLeft});
    TSeamCutter cutter(nullptr);
    s.Shape(cutter, 9);
    for (int32_t y = 0; y < s.weights.height; ++y)
      for (int32_t x = 0; x < s.weights.width; ++x)
        ASSERT_EQ(s.weights.At(x, y), QuarterPlane(x, y, c, r)) << "at (" << x << ", " << y << ")";
  }
}

TEST(TSeamCutterShape, OnePixelStripsAreCutThroughTheirMiddle) {
  // Borders of one pixel: the cut runs along the strip itself, at the seam weight, whatever
  // the errors are; everything else is new content.
  TShapeScene s;
  s.Init();
  s.e = 1;
  BuildTarget(s.target, s.canvas, s.cell.x, s.cell.y, s.w, s.h, s.e, {kTop, kLeft, kTopLeft, kRight, kTopRight});
  TSeamCutter cutter(nullptr);
  s.Shape(cutter, 0);
  const int32_t W = s.weights.width, H = s.weights.height;
  ASSERT_EQ(W, s.w + 2);
  ASSERT_EQ(H, s.h + 1);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const float expected = (x == 0 || y == 0 || x == W - 1) ? 0.5f : 1.0f;
      ASSERT_EQ(s.weights.At(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  EXPECT_EQ(cutter.getPath(kSideLeft)[5], 0);
  EXPECT_EQ(cutter.getPath(kSideRight)[5], W - 1);
  EXPECT_EQ(cutter.getPath(kSideTop)[7], 0);
}

TEST(TSeamCutterShape, CornerOnlySideContinuesTheCornerCutsForTheMargin) {
  // Left strip unknown, its two corners known: the left box is cut above and below the cell
  // only, and the strip beside the cell copies the corner rows inwards for 9 rows.
  TShapeScene s;
  s.Init();
  s.h = 30;
  BuildTarget(s.target, s.canvas, s.cell.x, s.cell.y, s.w, s.h, s.e, {kTop, kBottom, kTopLeft, kBottomLeft});
  ASSERT_FALSE(s.target.sideBoxes[kSideLeft].empty);
  ASSERT_FALSE(s.target.sideBoxes[kSideLeft].pure);
  TSeamCutter cutter(nullptr);
  const int32_t m = 9;
  s.Shape(cutter, m);
  const int32_t L = s.e, T = s.e;
  const int32_t* leftPath = cutter.getPath(kSideLeft);
  for (int32_t y = 0; y < s.weights.height; ++y) {
    const bool alongCell = y >= T && y < T + s.h;
    EXPECT_EQ(leftPath[y] == -1, alongCell) << "row " << y;
  }
  for (int32_t x = 0; x < L; ++x) {
    for (int32_t y = T; y < T + m; ++y) EXPECT_EQ(s.weights.At(x, y), s.weights.At(x, T - 1)) << x << "," << y;
    for (int32_t y = T + m; y < T + s.h - m; ++y) EXPECT_EQ(s.weights.At(x, y), 1.0f) << x << "," << y;
    for (int32_t y = T + s.h - m; y < T + s.h; ++y)
      EXPECT_EQ(s.weights.At(x, y), s.weights.At(x, T + s.h)) << x << "," << y;
  }
  // The corner rows really hold a cut (old content at the outer edge, new near the cell).
  EXPECT_EQ(s.weights.At(0, T - 1), 0.0f);
  EXPECT_EQ(s.weights.At(L - 1, T - 1), 1.0f);
}

TEST(TSeamCutterShape, OuterCornerBesideAnAbsentTopContinuesTheLeftCut) {
  // Left and right strips and the top-right corner known, top strip and top-left corner not:
  // the top-left corner of the target takes the left cut upwards for the margin's 9 rows.
  TShapeScene s;
  s.Init();
  const int32_t c = 4;
  s.StraightCuts(c, 4);
  BuildTarget(s.target, s.canvas, s.cell.x, s.cell.y, s.w, s.h, s.e, {kLeft, kRight, kTopRight});
  ASSERT_FALSE(s.target.sideBoxes[kSideTop].pure);
  TSeamCutter cutter(nullptr);
  s.Shape(cutter, 9);
  const int32_t L = s.e, T = s.e;
  for (int32_t x = 0; x < L; ++x) {
    const float leftCut = x < c ? 0.0f : (x == c ? 0.5f : 1.0f);
    ASSERT_EQ(s.weights.At(x, T), leftCut) << x;
    for (int32_t y = T - 9; y < T; ++y) ASSERT_EQ(s.weights.At(x, y), leftCut) << x << "," << y;
  }
  // Above the cell, out of the margin's reach from both corners, the new content is whole.
  for (int32_t y = 0; y < T; ++y)
    for (int32_t x = L + 9; x < L + s.w - 9; ++x) ASSERT_EQ(s.weights.At(x, y), 1.0f) << x << "," << y;
}

TEST(TSeamCutterShape, ReportsMeanCostRelativeToTheSampleRange) {
  // Every surrounding pixel 128 apart in all channels: each cut costs 3 * 128^2 per pixel.
  TShapeScene s;
  s.Init();
  for (int32_t oy = -s.e; oy < s.h; ++oy)
    for (int32_t ox = -s.e; ox < s.w; ++ox) Relate(s.canvas, s.seed, s.cell, s.source, ox, oy, kFar);
  BuildTarget(s.target, s.canvas, s.cell.x, s.cell.y, s.w, s.h, s.e, {kTop, kLeft, kTopLeft});
  TSeamCutter cutter(nullptr);
  s.Shape(cutter, 0);
  EXPECT_EQ(cutter.getErrorScale(), 195075.0f);
  EXPECT_EQ(cutter.getPathCost(kSideLeft), 3 * 128 * 128 * (s.h + s.e));
  EXPECT_FLOAT_EQ(cutter.getMeanCost(), 3.0f * 128 * 128 / 195075.0f);
}

}  // namespace
