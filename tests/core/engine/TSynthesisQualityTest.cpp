// Seams and seed masks in generated canvases from real photographs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "SynthesisFixtures.h"
#include "core/engine/TSynthesizerTestAccess.h"

namespace {

using synthesis::TRig;

constexpr uint32_t kRuns = 4;  // generations per photograph; the seam measures are their means

// A whole canvas generated with tiling both ways joins itself across the wrap as smoothly as
// neighbouring interior columns and rows join. The cells that close the wrap meet known content
// on both sides; a 242-pixel canvas with 34-pixel cells would leave them 4 pixels wide.
TEST(TSynthesisQualityTest, TilingBothWaysIsSeamlessAcrossTheWrap) {
  struct TCase {
    const char* name;
    int32_t seedSize, canvasSize;
  } cases[] = {{"stone.jpg", 128, 256}, {"water.jpg", 128, 256}, {"bricks1.jpg", 128, 256},
               {"quilt_t9.png", 128, 242}, {"stone.jpg", 128, 242}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(c.canvasSize));
    REQUIRE_TEXTURE(path, c.name);
    auto seed = synthesis::LoadResized(path, c.seedSize, c.seedSize);
    ASSERT_TRUE(seed);
    const int32_t n = c.canvasSize;
    double columns = 0, rows = 0, wrapColumns = 0, wrapRows = 0;
    for (uint32_t run = 1; run <= kRuns; ++run) {
      TRig rig;
      ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
      rig.makeCanvas(n, n);
      ASSERT_EQ(rig.generateWhole(kTilingBoth, run), kGenerateOk);
      const TBitmap3U8& im = *rig.canvas.image;
      columns += synthesis::InteriorColumnDifference(im, im.Bounds());
      rows += synthesis::InteriorRowDifference(im, im.Bounds());
      wrapColumns += synthesis::ColumnDifference(im, n - 1, 0, 0, n);
      wrapRows += synthesis::RowDifference(im, n - 1, 0, 0, n);
    }
    std::printf("%s on %d: wrap / interior columns %.2f, rows %.2f\n", c.name, n, wrapColumns / columns,
                wrapRows / rows);
    EXPECT_LE(wrapColumns, 1.2 * columns) << "interior " << columns / kRuns;
    EXPECT_LE(wrapRows, 1.2 * rows) << "interior " << rows / kRuns;
  }
}

// Mean absolute sample difference between the pixels just outside a side of r (wrapped around
// the canvas) and the first pixels inside it. Sides: 0 left, 1 top, 2 right, 3 bottom.
double EdgeStep(const TBitmap3U8& im, const TRect& r, int side) {
  const int32_t w = im.GetWidth(), h = im.GetHeight();
  switch (side) {
    case 0: return synthesis::ColumnDifference(im, (r.left - 1 + w) % w, r.left, r.top, r.bottom);
    case 1: return synthesis::RowDifference(im, (r.top - 1 + h) % h, r.top, r.left, r.right);
    case 2: return synthesis::ColumnDifference(im, r.right % w, r.right - 1, r.top, r.bottom);
    default: return synthesis::RowDifference(im, r.bottom % h, r.bottom - 1, r.left, r.right);
  }
}

// A rectangle generated inside known content continues it seamlessly on every side that has
// content beyond it: the step from the last pixel outside to the first inside is no larger than
// 1.2 times the step between neighbouring columns (rows) inside. Nothing outside the rectangle
// changes, not even where pasting blended into it. Canvas edges end a side unless the canvas
// wraps there; a rectangle spanning a wrapping canvas has no outside in that direction.
TEST(TSynthesisQualityTest, SubRectangleContinuesTheKnownContentAndLeavesItUnchanged) {
  struct TCase {
    const char* label;
    TRect rect;
    uint32_t tiling;
    bool sides[4];  // left, top, right, bottom have content beyond them
  };
  const TCase cases[] = {
      {"inside", {64, 72, 200, 190}, 0, {true, true, true, true}},
      {"inside, wrapping canvas", {40, 30, 210, 170}, kTilingBoth, {true, true, true, true}},
      {"at the left edge", {0, 60, 150, 200}, 0, {false, true, true, true}},
      {"at the left edge, wrapping across", {0, 60, 150, 200}, kTilingHorizontal, {true, true, true, true}},
      {"top left corner", {0, 0, 140, 130}, 0, {false, false, true, true}},
      {"top left corner, wrapping both ways", {0, 0, 140, 130}, kTilingBoth, {true, true, true, true}},
      {"bottom right corner, wrapping vertically", {120, 130, 256, 256}, kTilingVertical, {true, true, false, true}},
      {"full width, wrapping horizontally", {0, 70, 256, 190}, kTilingHorizontal, {false, true, false, true}},
  };
  constexpr uint32_t kSeedsPerCase = 3;
  static const char* const kSides[4] = {"left", "top", "right", "bottom"};
  for (const char* name : {"stone.jpg", "water.jpg", "bricks1.jpg", "cobblestone.jpg"}) {
    SCOPED_TRACE(name);
    REQUIRE_TEXTURE(path, name);
    auto photo = synthesis::LoadResized(path, 256, 256);
    ASSERT_TRUE(photo);
    // A flipped crop: the seed holds the canvas's texture but not its exact content.
    auto crop = synthesis::Crop(*photo, {64, 64, 192, 192});
    TBitmap3U8 seed;
    ASSERT_TRUE(seed.Flip(true, *crop));
    double steps[4] = {0, 0, 0, 0}, interior[4] = {0, 0, 0, 0};
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.label);
      const TRect& r = c.rect;
      for (uint32_t run = 1; run <= kSeedsPerCase; ++run) {
        TRig rig;
        ASSERT_TRUE(rig.synthesizer.addSeed(&seed, nullptr, 0, 0, 0));
        rig.makeCanvas(256, 256);
        rig.canvas.image->CopyFrom(*photo);
        rig.canvas.mask->Fill(255);
        ASSERT_EQ(rig.generate(r, c.tiling, run), kGenerateOk);
        const TBitmap3U8& im = *rig.canvas.image;
        const TSynthesizer& s = rig.synthesizer;

        EXPECT_FALSE(synthesis::SameBytes(im, *photo, r));
        for (int32_t y = 0; y < 256; ++y)
          for (int32_t x = 0; x < 256; ++x) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
            for (int k = 0; k < 3; ++k) ASSERT_EQ(im.PixelPtr(x, y)[k], photo->PixelPtr(x, y)[k]) << x << "," << y;
          }
        EXPECT_TRUE(s.KnownMask().IsUniform(s.KnownMask().Bounds(), 255));

        const double columns = synthesis::InteriorColumnDifference(im, r);
        const double rows = synthesis::InteriorRowDifference(im, r);
        for (int side = 0; side < 4; ++side) {
          if (!c.sides[side]) continue;
          steps[side] += EdgeStep(im, r, side);
          interior[side] += side % 2 == 0 ? columns : rows;
        }
      }
    }
    std::printf("%s edge step / interior step: left %.2f, top %.2f, right %.2f, bottom %.2f\n", name,
                steps[0] / interior[0], steps[1] / interior[1], steps[2] / interior[2], steps[3] / interior[3]);
    for (int side = 0; side < 4; ++side)
      EXPECT_LE(steps[side], 1.2 * interior[side])
          << kSides[side] << ": step " << steps[side] << ", interior " << interior[side];
  }
}

// The disc of bricks_hole.png is transparent and loads black. Once it is masked out, no 8 x 8
// block of the canvas is near black.
TEST(TSynthesisQualityTest, MaskedSeedPixelsAreNeverCopied) {
  REQUIRE_TEXTURE(path, "bricks_hole.png");
  auto seed = synthesis::LoadResized(path, 176, 176);
  ASSERT_TRUE(seed);
  auto nearBlack = [](const TBitmap3U8& im, int32_t x, int32_t y) {
    const uint8_t* p = im.PixelPtr(x, y);
    return p[0] <= 15 && p[1] <= 15 && p[2] <= 15;
  };
  auto blackBlocks = [&](const TBitmap3U8& im, const TBitmap1U8* skip) {
    int count = 0;
    for (int32_t y = 0; y + 8 <= im.GetHeight(); ++y) {
      for (int32_t x = 0; x + 8 <= im.GetWidth(); ++x) {
        if (skip && !skip->IsUniform(MakeRect(x, y, 8, 8), 255)) continue;
        bool all = true;
        for (int32_t dy = 0; dy < 8 && all; ++dy)
          for (int32_t dx = 0; dx < 8 && all; ++dx) all = nearBlack(im, x + dx, y + dy);
        count += all;
      }
    }
    return count;
  };
  ASSERT_GT(blackBlocks(*seed, nullptr), 1000) << "the seed's disc";

  // Disable the disc and 4 pixels around it.
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(176, 176, 255));
  mask.Fill(255);
  for (int32_t y = 0; y < 176; ++y)
    for (int32_t x = 0; x < 176; ++x)
      if (seed->PixelPtr(x, y)[0] == 0 && seed->PixelPtr(x, y)[1] == 0 && seed->PixelPtr(x, y)[2] == 0)
        mask.FillRect({std::max(x - 4, 0), std::max(y - 4, 0), std::min(x + 5, 176), std::min(y + 5, 176)}, 0);
  ASSERT_EQ(blackBlocks(*seed, &mask), 0) << "the enabled part of the seed has no dark block of its own";

  for (uint32_t randomSeed : {1u, 2u, 3u}) {
    TRig rig;
    ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), &mask, 7, 0, 0));
    rig.makeCanvas(256, 256);
    ASSERT_EQ(rig.generateWhole(kTilingBoth, randomSeed), kGenerateOk);
    EXPECT_EQ(blackBlocks(*rig.canvas.image, nullptr), 0) << "random seed " << randomSeed;
  }
}

}  // namespace
