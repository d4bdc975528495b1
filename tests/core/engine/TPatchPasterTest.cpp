#include "core/engine/TPatchPaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "PasteFixtures.h"
#include "core/image/TBitmap3Float.h"

using namespace pastefixtures;

namespace {

// ---- Blend levels and margins ----

struct TLevelCase {
  uint32_t limit;
  int32_t cellWidth, cellHeight;
  int32_t borders[4];
  uint32_t levels;
  int32_t margin;
};

class BlendLevelTest : public ::testing::TestWithParam<TLevelCase> {};

TEST_P(BlendLevelTest, FollowsTheMarginTable) {
  const TLevelCase& c = GetParam();
  const uint32_t levels = TPatchPaster::BlendLevelsFor(c.limit, c.cellWidth, c.cellHeight, c.borders);
  EXPECT_EQ(levels, c.levels);
  EXPECT_EQ(TPatchPaster::BlendMarginFor(levels), c.margin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendLevelTest,
    ::testing::Values(
        // x = min(half the smaller cell side, smaller of the larger horizontal and vertical border)
        TLevelCase{3, 130, 130, {3, 3, 0, 0}, 0, 0},     // x = 3: direct blend
        TLevelCase{3, 130, 130, {65, 0, 0, 0}, 0, 0},    // left strip only: x = 0
        TLevelCase{3, 8, 8, {65, 65, 0, 0}, 1, 3},       // x = 4 from the cell
        TLevelCase{3, 130, 130, {0, 5, 5, 0}, 1, 3},     // x = 5
        TLevelCase{3, 12, 130, {65, 0, 65, 65}, 2, 5},   // x = 6
        TLevelCase{3, 130, 130, {9, 65, 2, 1}, 2, 5},    // x = 9
        TLevelCase{3, 130, 130, {20, 7, 0, 0}, 2, 5},    // the vertical border decides
        TLevelCase{3, 130, 9, {65, 65, 65, 65}, 1, 3},   // the cell height decides (9 / 2)
        TLevelCase{3, 20, 20, {10, 10, 0, 0}, 3, 9},     // x = 10
        TLevelCase{3, 130, 130, {65, 65, 0, 0}, 3, 9},   // the usual top-level cell
        TLevelCase{5, 130, 130, {65, 65, 65, 65}, 4, 30},
        TLevelCase{9, 400, 400, {200, 200, 0, 0}, 9, 100},
        TLevelCase{0, 130, 130, {65, 65, 0, 0}, 0, 0}));

// ---- Pasting ----

// Canvas pixel at offset (ox, oy) from the cell (wrapped) set equal to the seed pixel at the
// same offset from the source, or 128 apart in every channel.
void Relate(TBitmap3U8& canvas, const TBitmap3U8& seed, TPoint cell, TPoint source, int32_t ox, int32_t oy,
            bool same) {
  const int32_t cw = canvas.GetWidth(), ch = canvas.GetHeight();
  uint8_t* out = canvas.Pixel(((cell.x + ox) % cw + cw) % cw, ((cell.y + oy) % ch + ch) % ch);
  const uint8_t* in = seed.Pixel(source.x + ox, source.y + oy);
  for (int k = 0; k < 3; ++k) out[k] = same ? in[k] : uint8_t(in[k] ^ 0x80);
}

int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

struct TScene {
  TBitmap3U8 canvas, seed, before;
  TBitmap1U8 known;
  TPatchTarget target;

  void Init(int32_t cw, int32_t ch, int32_t sw = 64, int32_t sh = 64) {
    FillNoise(canvas, cw, ch, 11);
    FillNoise(seed, sw, sh, 12);
    ASSERT_TRUE(known.Create(cw, ch, 255));
    known.Fill(255);
  }
  void Snapshot() { CopyImage(before, canvas); }
  bool Changed(int32_t x, int32_t y) const { return !SamePixel(canvas, x, y, before, x, y); }
};

// Marks the canvas pixels that the paste may write: the cell and the segments, plus, for the
// multi-resolution path, the known pixels within the margin around the target's extent.
std::vector<bool> Writable(const TScene& s, TPoint cell, int32_t margin, bool wrapMargin = true) {
  const int32_t cw = s.canvas.GetWidth(), ch = s.canvas.GetHeight();
  std::vector<bool> ok(size_t(cw * ch), false);
  auto mark = [&](const TRect& r, bool knownOnly) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        if (knownOnly && !wrapMargin && (x < 0 || y < 0 || x >= cw || y >= ch)) continue;
        const int32_t wx = Wrap(x, cw), wy = Wrap(y, ch);
        if (!knownOnly || s.known.At(wx, wy) == 255) ok[size_t(wy * cw + wx)] = true;
      }
  };
  const TPatchTarget& t = s.target;
  mark(MakeRect(cell.x, cell.y, t.CellWidth(), t.CellHeight()), false);
  for (const TTargetSegment& seg : t.segments) mark(seg.canvasRect, false);
  if (margin > 0)
    mark({cell.x + t.minOffsetX - margin, cell.y + t.minOffsetY - margin, cell.x + t.maxOffsetX + margin,
          cell.y + t.maxOffsetY + margin},
         true);
  return ok;
}

::testing::AssertionResult OnlyWritableChanged(const TScene& s, const std::vector<bool>& ok) {
  for (int32_t y = 0; y < s.canvas.GetHeight(); ++y)
    for (int32_t x = 0; x < s.canvas.GetWidth(); ++x)
      if (!ok[size_t(y * s.canvas.GetWidth() + x)] && s.Changed(x, y))
        return ::testing::AssertionFailure() << "canvas pixel (" << x << ", " << y << ") changed";
  return ::testing::AssertionSuccess();
}

// A cell whose only known surroundings are one strip: weights 0 on the strip's outer side of
// the cut, 0.5 on it, 1 towards the cell and 1 over all the rest; the canvas keeps its old
// pixels outside the cut and takes the seed's from the cut inwards.
class OneStripTest : public ::testing::TestWithParam<int> {};

TEST_P(OneStripTest, IsCutAlongItsCheapestPath) {
  const int flag = GetParam();
  TScene s;
  s.Init(40, 40);
  const TPoint cell{16, 16}, source{30, 20};
  const int32_t w = 8, h = 8, e = 5;
  const int32_t depth[8] = {1, 2, 2, 3, 4, 3, 2, 1};  // the cut, counted from the strip's outer edge
  // Cell-relative offset of position i along the strip at depth k.
  auto offset = [&](int32_t i, int32_t k) -> TPoint {
    switch (flag) {
      case kLeft: return {-e + k, i};
      case kRight: return {w + e - 1 - k, i};
      case kTop: return {i, -e + k};
      default: return {i, h + e - 1 - k};
    }
  };
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t k = 0; k < e; ++k) {
      const TPoint o = offset(i, k);
      Relate(s.canvas, s.seed, cell, source, o.x, o.y, k == depth[i]);
    }
  s.Snapshot();
  BuildTarget(s.target, s.canvas, cell.x, cell.y, w, h, e, {flag});
  TPatchPaster paster(nullptr);
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(source.x, source.y, w, h), s.target));

  EXPECT_EQ(paster.getBlendMargin(), 0);
  const TBitmap1Float& weights = paster.getWeights();
  const int32_t L = s.target.patchLeft, T = s.target.patchTop;
  ASSERT_EQ(weights.width * weights.height, (w + ((flag == kLeft || flag == kRight) ? e : 0)) *
                                                (h + ((flag == kTop || flag == kBottom) ? e : 0)));
  std::vector<float> expected(size_t(weights.width * weights.height), 1.0f);
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t k = 0; k < e; ++k) {
      const TPoint o = offset(i, k);
      expected[size_t((o.y + T) * weights.width + o.x + L)] = k < depth[i] ? 0.0f : (k == depth[i] ? 0.5f : 1.0f);
      const int32_t cx = cell.x + o.x, cy = cell.y + o.y;
      const bool match = k >= depth[i] ? SamePixel(s.canvas, cx, cy, s.seed, source.x + o.x, source.y + o.y)
                                       : SamePixel(s.canvas, cx, cy, s.before, cx, cy);
      EXPECT_TRUE(match) << "canvas at (" << cx << ", " << cy << ")";
    }
  for (int32_t y = 0; y < weights.height; ++y)
    for (int32_t x = 0; x < weights.width; ++x)
      ASSERT_EQ(weights.At(x, y), expected[size_t(y * weights.width + x)]) << "weight at (" << x << ", " << y << ")";
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      ASSERT_TRUE(SamePixel(s.canvas, cell.x + x, cell.y + y, s.seed, source.x + x, source.y + y));
  EXPECT_TRUE(OnlyWritableChanged(s, Writable(s, cell, 0)));
}

std::string SideName(const ::testing::TestParamInfo<int>& info) {
  return info.param == kLeft ? "left" : info.param == kTop ? "top" : info.param == kRight ? "right" : "bottom";
}

INSTANTIATE_TEST_SUITE_P(Sides, OneStripTest, ::testing::Values(kLeft, kTop, kRight, kBottom), SideName);

TEST(TPatchPaster, FloatCanvasIsCutLikeAnEightBitOne) {
  // The same scene in float samples (0 .. 1) gives the same cuts and pastes the seed's cell.
  TScene s;
  s.Init(40, 40);
  const TPoint cell{16, 16}, source{30, 20};
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 5; ++x) Relate(s.canvas, s.seed, cell, source, x - 5, y, x == 1 + (y % 3));
  TBitmap3Float canvas, seed;
  auto toFloat = [](TBitmap3Float& out, const TBitmap3U8& in) {
    ASSERT_TRUE(out.Create(in.GetWidth(), in.GetHeight()));
    for (int32_t y = 0; y < in.GetHeight(); ++y)
      for (int32_t i = 0; i < 3 * in.GetWidth(); ++i) out.Row(y)[i] = in.Row(y)[i] / 255.0f;
  };
  toFloat(canvas, s.canvas);
  toFloat(seed, s.seed);
  TPatchTarget floatTarget;
  BuildTarget(s.target, s.canvas, cell.x, cell.y, 8, 8, 5, {kLeft});
  BuildTarget(floatTarget, canvas, cell.x, cell.y, 8, 8, 5, {kLeft});
  TPatchPaster bytePaster(nullptr), floatPaster(nullptr);
  bytePaster.setCanvas(&s.canvas, &s.known);
  floatPaster.setCanvas(&canvas, &s.known);
  ASSERT_TRUE(bytePaster.paste(cell, s.seed, MakeRect(source.x, source.y, 8, 8), s.target));
  ASSERT_TRUE(floatPaster.paste(cell, seed, MakeRect(source.x, source.y, 8, 8), floatTarget));
  const TBitmap1Float& a = bytePaster.getWeights();
  const TBitmap1Float& b = floatPaster.getWeights();
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  EXPECT_EQ(a.At(1, 0), 0.5f);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t i = 0; i < 24; ++i)
      ASSERT_EQ(canvas.Row(cell.y + y)[3 * cell.x + i], seed.Row(source.y + y)[3 * source.x + i]);
}

TEST(TPatchPaster, ChoosesLevelsAndEnlargesByTheMargin) {
  TScene s;
  s.Init(80, 80);
  const TPoint cell{30, 30};
  BuildTarget(s.target, s.canvas, cell.x, cell.y, 20, 20, 10, {kTop, kLeft, kTopLeft});
  TPatchPaster paster(nullptr);
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(30, 30, 20, 20), s.target));
  EXPECT_EQ(paster.getBlendLevels(), 3u);
  EXPECT_EQ(paster.getBlendMargin(), 9);
  // Margins only on the sides that have known content.
  EXPECT_EQ(paster.getWork()->GetWidth(), 30 + 9);
  EXPECT_EQ(paster.getWork()->GetHeight(), 30 + 9);
  // The margin weights are the weights, framed by old content.
  const TBitmap1Float& mw = paster.getMarginWeights();
  EXPECT_EQ(mw.At(3, 20), 0.0f);
  EXPECT_EQ(mw.At(38, 38), 1.0f);
  EXPECT_EQ(mw.At(38, 38), paster.getWeights().At(29, 29));
}

TEST(TPatchPaster, MarginTakesCanvasPiecesOnlyWhenFullyKnown) {
  // Top, left and top-left known, margin 9. The ring piece beyond the top-left corner has one
  // unknown pixel: it must come from edge replication and stay unwritten; every other ring
  // piece comes from the canvas.
  TScene s;
  s.Init(80, 80);
  const TPoint cell{30, 30};
  const int32_t e = 10, m = 9;
  s.known.At(15, 15) = 0;
  s.Snapshot();
  BuildTarget(s.target, s.canvas, cell.x, cell.y, 20, 20, e, {kTop, kLeft, kTopLeft});
  TPatchPaster paster(nullptr);
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(30, 30, 20, 20), s.target));
  ASSERT_EQ(paster.getBlendMargin(), m);

  const auto& margin = static_cast<const TBitmap3U8&>(*paster.getMarginImage());
  const auto& image = static_cast<const TBitmap3U8&>(*s.target.image);
  const int32_t ox = cell.x - e - m, oy = cell.y - e - m;  // canvas position of the margin image
  for (int32_t y = 0; y < margin.GetHeight(); ++y)
    for (int32_t x = 0; x < margin.GetWidth(); ++x) {
      const bool inTarget = x >= m && y >= m;
      const bool inCornerSquare = x < m && y < m;
      if (inTarget)
        ASSERT_TRUE(SamePixel(margin, x, y, image, x - m, y - m)) << x << "," << y;
      else if (inCornerSquare)
        ASSERT_TRUE(SamePixel(margin, x, y, image, 0, 0)) << x << "," << y;
      else
        ASSERT_TRUE(SamePixel(margin, x, y, s.before, ox + x, oy + y)) << x << "," << y;
    }
  for (int32_t y = oy; y < oy + m; ++y)
    for (int32_t x = ox; x < ox + m; ++x) ASSERT_FALSE(s.Changed(x, y)) << x << "," << y;
  // Known ring pieces are written back (the blend reaches into them).
  bool ringChanged = false;
  for (int32_t y = cell.y; y < cell.y + 20; ++y)
    for (int32_t x = ox; x < ox + m; ++x) ringChanged |= s.Changed(x, y);
  EXPECT_TRUE(ringChanged);
  EXPECT_TRUE(OnlyWritableChanged(s, Writable(s, cell, m)));
}

struct TRegionCase {
  const char* name;
  std::vector<int> flags;
  int32_t border;
  std::vector<TPoint> unknown;  // canvas pixels marked unknown
};

class PasteRegionTest : public ::testing::TestWithParam<TRegionCase> {};

TEST_P(PasteRegionTest, WritesOnlyTheCellAndItsKnownSurroundings) {
  const TRegionCase& c = GetParam();
  TScene s;
  s.Init(96, 96);
  for (const TPoint& p : c.unknown) s.known.At(p.x, p.y) = 0;
  s.Snapshot();
  const TPoint cell{36, 36};
  const TPatchTarget& t = s.target;
  BuildTarget(s.target, s.canvas, cell.x, cell.y, 24, 24, c.border, c.flags);
  TPatchPaster paster(nullptr);
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(20, 20, 24, 24), s.target));
  EXPECT_TRUE(OnlyWritableChanged(s, Writable(s, cell, paster.getBlendMargin())));
  // Some known surroundings took new content, so the blend did reach them.
  bool changed = false;
  for (const TTargetSegment& seg : t.segments)
    for (int32_t y = seg.canvasRect.top; y < seg.canvasRect.bottom; ++y)
      for (int32_t x = seg.canvasRect.left; x < seg.canvasRect.right; ++x) changed |= s.Changed(x, y);
  EXPECT_TRUE(changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteRegionTest,
    ::testing::Values(TRegionCase{"top_direct", {kTop}, 12, {}},
                      TRegionCase{"top_left_small_border", {kTop, kLeft, kTopLeft}, 3, {}},
                      TRegionCase{"top_left_no_corner", {kTop, kLeft}, 12, {{30, 30}}},
                      TRegionCase{"top_left_corner", {kTop, kLeft, kTopLeft}, 12, {{20, 40}, {40, 20}}},
                      TRegionCase{"right_bottom", {kRight, kBottom, kBottomRight}, 12, {{80, 80}}},
                      TRegionCase{"all_around", {0, 1, 2, 3, 4, 5, 6, 7}, 12, {{15, 50}, {50, 90}}}),
    [](const ::testing::TestParamInfo<TRegionCase>& info) { return std::string(info.param.name); });

TEST(TPatchPaster, WrapsAroundTheCanvasEdges) {
  // Cell at the left edge of a canvas that wraps: its left strip lies at the right edge.
  TScene s;
  s.Init(48, 40);
  const TPoint cell{0, 12}, source{20, 20};
  const int32_t w = 16, h = 16, e = 3;
  const int32_t path[4] = {0, 1, 2, 1};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < e; ++x) Relate(s.canvas, s.seed, cell, source, x - e, y, x == path[y % 4]);
  s.Snapshot();
  BuildTarget(s.target, s.canvas, cell.x, cell.y, w, h, e, {kLeft});
  ASSERT_EQ(s.target.segments[0].canvasRect, (TRect{45, 12, 48, 28}));
  TPatchPaster paster(nullptr);
  paster.tiling = 3;
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(source.x, source.y, w, h), s.target));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < e; ++x) {
      const int32_t cx = 45 + x, cy = cell.y + y;
      const bool match = x >= path[y % 4] ? SamePixel(s.canvas, cx, cy, s.seed, source.x - e + x, source.y + y)
                                          : SamePixel(s.canvas, cx, cy, s.before, cx, cy);
      EXPECT_TRUE(match) << "canvas at (" << cx << ", " << cy << ")";
    }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      ASSERT_TRUE(SamePixel(s.canvas, x, cell.y + y, s.seed, source.x + x, source.y + y));
  EXPECT_TRUE(OnlyWritableChanged(s, Writable(s, cell, 0)));
}

TEST(TPatchPaster, MarginCrossesACanvasEdgeOnlyWhenTheCanvasWraps) {
  // The left strip ends at the canvas's left edge; its 9-pixel margin lies beyond it. Only a
  // horizontally wrapping canvas supplies (and receives) those pixels from its right edge.
  for (uint32_t tiling : {0u, 2u}) {
    SCOPED_TRACE(tiling);
    TScene s;
    s.Init(80, 80);
    s.Snapshot();
    const TPoint cell{10, 30};
    BuildTarget(s.target, s.canvas, cell.x, cell.y, 20, 20, 10, {kTop, kLeft, kTopLeft});
    TPatchPaster paster(nullptr);
    paster.tiling = tiling;
    paster.setCanvas(&s.canvas, &s.known);
    ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(30, 30, 20, 20), s.target));
    ASSERT_EQ(paster.getBlendMargin(), 9);
    const auto& margin = static_cast<const TBitmap3U8&>(*paster.getMarginImage());
    const auto& image = static_cast<const TBitmap3U8&>(*s.target.image);
    bool fromRightEdge = true, replicated = true, rightEdgeChanged = false;
    for (int32_t y = 9 + 10; y < 9 + 30; ++y)  // beside the left strip
      for (int32_t x = 0; x < 9; ++x) {
        fromRightEdge &= SamePixel(margin, x, y, s.before, 71 + x, cell.y - 10 + y - 9);
        replicated &= SamePixel(margin, x, y, image, 0, y - 9);
        rightEdgeChanged |= s.Changed(71 + x, cell.y - 10 + y - 9);
      }
    EXPECT_EQ(fromRightEdge, tiling != 0);
    EXPECT_EQ(replicated, tiling == 0);
    EXPECT_EQ(rightEdgeChanged, tiling != 0);
    if (tiling == 0) {
      EXPECT_TRUE(OnlyWritableChanged(s, Writable(s, cell, 9, false)));
    }
  }
}

TEST(TPatchPaster, SurroundingsCopiedFromTheSeedReproduceIt) {
  // When the canvas around the cell (margin included) already holds the seed's own
  // surroundings of the block, old and new content agree and the paste reproduces the seed,
  // whatever the cuts: a misplaced source, margin or write-back shows up at once.
  for (int32_t e : {3, 12}) {
    SCOPED_TRACE(e);
    TScene s;
    s.Init(96, 96, 80, 80);
    const TPoint cell{36, 36}, source{28, 28};
    const int32_t reach = e + 9;
    for (int32_t oy = -reach; oy < 24 + reach; ++oy)
      for (int32_t ox = -reach; ox < 24 + reach; ++ox) Relate(s.canvas, s.seed, cell, source, ox, oy, true);
    BuildTarget(s.target, s.canvas, cell.x, cell.y, 24, 24, e, {kTop, kLeft, kTopLeft, kRight, kTopRight});
    // The cell area of the target, too, holds what the seed has there.
    s.target.image->CopyRect({e, e}, s.canvas, MakeRect(cell.x, cell.y, 24, 24));
    TPatchPaster paster(nullptr);
    paster.setCanvas(&s.canvas, &s.known);
    ASSERT_TRUE(paster.paste(cell, s.seed, MakeRect(source.x, source.y, 24, 24), s.target));
    EXPECT_EQ(paster.getBlendMargin() > 0, e == 12);
    // The direct blend is exact (weights 0, 0.5 and 1); the pyramid blend truncates its
    // fractional blends of equal images and may lose 1.
    const int32_t tolerance = e == 12 ? 1 : 0;
    for (int32_t oy = -reach; oy < 24 + reach; ++oy)
      for (int32_t ox = -reach; ox < 24 + reach; ++ox)
        for (int k = 0; k < 3; ++k)
          ASSERT_LE(std::abs(s.canvas.Pixel(cell.x + ox, cell.y + oy)[k] - s.seed.Pixel(source.x + ox, source.y + oy)[k]),
                    tolerance)
              << ox << "," << oy;
  }
}

TEST(TPatchPaster, TargetWithoutSegmentsCopiesTheBlock) {
  TScene s;
  s.Init(40, 40);
  s.Snapshot();
  BuildTarget(s.target, s.canvas, 8, 8, 10, 10, 4, {});
  TPatchPaster paster(nullptr);
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste({8, 8}, s.seed, MakeRect(5, 6, 10, 10), s.target));
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool inCell = x >= 8 && x < 18 && y >= 8 && y < 18;
      ASSERT_TRUE(inCell ? SamePixel(s.canvas, x, y, s.seed, x - 3, y - 2) : !s.Changed(x, y)) << x << "," << y;
    }
}

TEST(TPatchPaster, RefusesMismatchedArgumentsWithoutWriting) {
  TScene s;
  s.Init(40, 40);
  s.Snapshot();
  BuildTarget(s.target, s.canvas, 10, 10, 10, 10, 4, {kTop});
  TPatchPaster paster(nullptr);
  EXPECT_FALSE(paster.paste({10, 10}, s.seed, MakeRect(5, 5, 10, 10), s.target));  // no canvas
  paster.setCanvas(&s.canvas, &s.known);
  EXPECT_FALSE(paster.paste({10, 10}, s.seed, MakeRect(5, 5, 9, 10), s.target));  // not the cell size
  EXPECT_TRUE(OnlyWritableChanged(s, std::vector<bool>(40 * 40, false)));
  EXPECT_TRUE(paster.paste({10, 10}, s.seed, MakeRect(5, 5, 10, 10), s.target));
}

TEST(TPatchPaster, ReusesItsBuffersFromPasteToPaste) {
  TScene s;
  s.Init(96, 96);
  BuildTarget(s.target, s.canvas, 36, 36, 24, 24, 12, {kTop, kLeft, kTopLeft});
  TPatchPaster paster(nullptr);
  paster.setCanvas(&s.canvas, &s.known);
  ASSERT_TRUE(paster.paste({36, 36}, s.seed, MakeRect(20, 20, 24, 24), s.target));
  const void* buffers[6] = {paster.getWork()->data, paster.getMarginImage()->data, paster.getWeights().data,
                            paster.getMarginWeights().data, paster.getCutter().getErrors().data,
                            paster.getCutter().getCumulative().data};
  // A smaller cell next, then the first again: nothing is reallocated.
  BuildTarget(s.target, s.canvas, 36, 36, 16, 16, 8, {kTop, kLeft, kTopLeft});
  ASSERT_TRUE(paster.paste({36, 36}, s.seed, MakeRect(20, 20, 16, 16), s.target));
  BuildTarget(s.target, s.canvas, 36, 36, 24, 24, 12, {kTop, kLeft, kTopLeft});
  ASSERT_TRUE(paster.paste({36, 36}, s.seed, MakeRect(20, 20, 24, 24), s.target));
  const void* again[6] = {paster.getWork()->data, paster.getMarginImage()->data, paster.getWeights().data,
                          paster.getMarginWeights().data, paster.getCutter().getErrors().data,
                          paster.getCutter().getCumulative().data};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(buffers[i], again[i]) << "buffer " << i;
}

}  // namespace
