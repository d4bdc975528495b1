// Pasting into targets made by the real target builder, on a photograph.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PasteFixtures.h"
#include "core/engine/TPatchPaster.h"
#include "core/engine/TPatchTargetBuilder.h"
#include "support/TestSupport.h"

using namespace pastefixtures;

namespace {

int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

struct TBuiltCase {
  const char* name;
  TPoint cell;
  uint32_t tiling;
  std::vector<TRect> unknown;  // canvas rectangles marked unknown besides the cell
};

class BuiltTargetPasteTest : public ::testing::TestWithParam<TBuiltCase> {};

// The canvas is a photograph, the seed another part of it; the cell and the listed rectangles
// are unknown. After the paste only the cell, the target's segments and known pixels within
// the margin around the target may differ, wrapping only where the canvas tiles.
TEST_P(BuiltTargetPasteTest, ChangesOnlyTheCellAndItsKnownSurroundings) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  const TBuiltCase& c = GetParam();
  TBitmap3U8 photo, canvas, seed, before;
  ASSERT_EQ(photo.LoadA(path.c_str()), kLoadOk);
  ASSERT_GE(photo.GetWidth(), 320);
  ASSERT_GE(photo.GetHeight(), 160);
  const int32_t cw = 160, ch = 160, P = 34, border = 17;
  ASSERT_TRUE(canvas.Create(cw, ch));
  canvas.CopyRect({0, 0}, photo, {0, 0, cw, ch});
  ASSERT_TRUE(seed.Create(160, 160));
  seed.CopyRect({0, 0}, photo, {photo.GetWidth() - 160, photo.GetHeight() - 160, photo.GetWidth(), photo.GetHeight()});
  CopyImage(before, canvas);

  TBitmap1U8 known;
  ASSERT_TRUE(known.Create(cw, ch, 255));
  known.Fill(255);
  known.FillRect(MakeRect(c.cell.x, c.cell.y, P, P), 0);
  for (const TRect& r : c.unknown) known.FillRect(r, 0);

  TPatchTarget target;
  TTargetCanvas view;
  view.image = &canvas;
  view.knownMask = &known;
  view.rect = {0, 0, cw, ch};
  view.tiling = c.tiling;
  view.width = cw;
  view.height = ch;
  ASSERT_TRUE(BuildPatchTarget(target, view, c.cell.x, c.cell.y, P, P, border, border));
  ASSERT_TRUE(target.HasSegments());

  TPatchPaster paster(nullptr);
  paster.tiling = c.tiling;
  paster.setCanvas(&canvas, &known);
  const TPoint source{40 + border, 40 + border};
  ASSERT_TRUE(paster.paste(c.cell, seed, MakeRect(source.x, source.y, P, P), target));
  const int32_t m = paster.getBlendMargin();
  EXPECT_GT(m, 0);

  std::vector<bool> ok(size_t(cw * ch), false);
  for (int32_t y = 0; y < P; ++y)
    for (int32_t x = 0; x < P; ++x) ok[size_t(Wrap(c.cell.y + y, ch) * cw + Wrap(c.cell.x + x, cw))] = true;
  for (const TTargetSegment& s : target.segments)
    for (int32_t y = s.canvasRect.top; y < s.canvasRect.bottom; ++y)
      for (int32_t x = s.canvasRect.left; x < s.canvasRect.right; ++x) ok[size_t(y * cw + x)] = true;
  for (int32_t y = c.cell.y + target.minOffsetY - m; y < c.cell.y + target.maxOffsetY + m; ++y)
    for (int32_t x = c.cell.x + target.minOffsetX - m; x < c.cell.x + target.maxOffsetX + m; ++x) {
      if (((x < 0 || x >= cw) && !(c.tiling & 2)) || ((y < 0 || y >= ch) && !(c.tiling & 1))) continue;
      const int32_t wx = Wrap(x, cw), wy = Wrap(y, ch);
      if (known.At(wx, wy) == 255) ok[size_t(wy * cw + wx)] = true;
    }
  int32_t changedOutside = 0, changedInside = 0;
  for (int32_t y = 0; y < ch; ++y)
    for (int32_t x = 0; x < cw; ++x) {
      const bool changed = std::memcmp(canvas.Pixel(x, y), before.Pixel(x, y), 3) != 0;
      (ok[size_t(y * cw + x)] ? changedInside : changedOutside) += changed;
    }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(changedInside, P * P / 2);
  // Far inside the cell the seed block arrives unchanged in its fine detail: the cell's centre
  // differs from the seed by much less than from the old canvas.
  int64_t toSeed = 0, toOld = 0;
  for (int32_t y = P / 2 - 4; y < P / 2 + 4; ++y)
    for (int32_t x = P / 2 - 4; x < P / 2 + 4; ++x)
      for (int k = 0; k < 3; ++k) {
        const int32_t v = canvas.Pixel(Wrap(c.cell.x + x, cw), Wrap(c.cell.y + y, ch))[k];
        toSeed += std::abs(v - seed.Pixel(source.x + x, source.y + y)[k]);
        toOld += std::abs(v - before.Pixel(Wrap(c.cell.x + x, cw), Wrap(c.cell.y + y, ch))[k]);
      }
  EXPECT_LT(toSeed * 4, toOld);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltTargetPasteTest,
    ::testing::Values(
        // Raster order: everything above and to the left known.
        TBuiltCase{"top_left_known", {60, 60}, 0, {{94, 60, 160, 94}, {0, 94, 160, 160}}},
        // All around known, no tiling, next to the canvas's left edge.
        TBuiltCase{"all_around_at_edge", {10, 40}, 0, {}},
        // Tiling both ways, cell in the corner: every region wraps.
        TBuiltCase{"wrapped_corner", {0, 0}, 3, {}},
        // Tiling, with a gap in the known pixels inside the margin ring.
        TBuiltCase{"wrapped_with_gap", {126, 70}, 2, {{102, 80, 104, 82}}}),
    [](const ::testing::TestParamInfo<TBuiltCase>& info) { return std::string(info.param.name); });

}  // namespace
