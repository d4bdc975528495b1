// Seams and seed masks in generated canvases from real photographs.
#include <gtest/gtest.h>

#include <algorithm>

#include "SynthesisFixtures.h"

namespace {

using synthesis::TRig;

constexpr uint32_t kRuns = 4;  // generations per photograph; the seam measures are their means

// A whole canvas generated with tiling both ways joins itself across the wrap as smoothly as
// neighbouring interior columns and rows join.
TEST(TSynthesisQualityTest, TilingBothWaysIsSeamlessAcrossTheWrap) {
  for (const char* name : {"stone.jpg", "water.jpg", "bricks1.jpg"}) {
    SCOPED_TRACE(name);
    REQUIRE_TEXTURE(path, name);
    auto seed = synthesis::LoadResized(path, 128, 128);
    ASSERT_TRUE(seed);
    double columns = 0, rows = 0, wrapColumns = 0, wrapRows = 0;
    for (uint32_t run = 1; run <= kRuns; ++run) {
      TRig rig;
      ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
      rig.makeCanvas(256, 256);
      ASSERT_EQ(rig.generateWhole(kTilingBoth, run), kGenerateOk);
      const TBitmap3U8& im = *rig.canvas.image;
      columns += synthesis::InteriorColumnDifference(im, im.Bounds());
      rows += synthesis::InteriorRowDifference(im, im.Bounds());
      wrapColumns += synthesis::ColumnDifference(im, 255, 0, 0, 256);
      wrapRows += synthesis::RowDifference(im, 255, 0, 0, 256);
    }
    EXPECT_LE(wrapColumns, 1.2 * columns) << "interior " << columns / kRuns;
    EXPECT_LE(wrapRows, 1.2 * rows) << "interior " << rows / kRuns;
  }
}

// A rectangle generated inside known content continues it on every side. Blending may touch the
// known pixels within the overlap border and blend margin around the rectangle, nothing beyond.
TEST(TSynthesisQualityTest, SubRectangleContinuesTheKnownContentOnEverySide) {
  const TRect rects[kRuns] = {{64, 72, 200, 190}, {50, 40, 210, 220}, {30, 60, 170, 230}, {80, 20, 230, 150}};
  for (const char* name : {"stone.jpg", "cobblestone.jpg"}) {
    SCOPED_TRACE(name);
    REQUIRE_TEXTURE(path, name);
    auto photo = synthesis::LoadResized(path, 256, 256);
    ASSERT_TRUE(photo);
    auto seed = synthesis::Crop(*photo, {100, 100, 228, 228});
    double columns = 0, rows = 0, edges[4] = {0, 0, 0, 0};
    for (uint32_t run = 0; run < kRuns; ++run) {
      const TRect& r = rects[run];
      TRig rig;
      ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
      rig.makeCanvas(256, 256);
      rig.canvas.image->CopyFrom(*photo);
      rig.canvas.mask->Fill(255);
      ASSERT_EQ(rig.generate(r, 0, run + 1), kGenerateOk);
      const TBitmap3U8& im = *rig.canvas.image;
      const TSynthesizer& s = rig.synthesizer;

      EXPECT_FALSE(synthesis::SameBytes(im, *photo, r));
      columns += synthesis::InteriorColumnDifference(im, r);
      rows += synthesis::InteriorRowDifference(im, r);
      edges[0] += synthesis::ColumnDifference(im, r.left - 1, r.left, r.top, r.bottom);
      edges[1] += synthesis::RowDifference(im, r.top - 1, r.top, r.left, r.right);
      edges[2] += synthesis::ColumnDifference(im, r.right - 1, r.right, r.top, r.bottom);
      edges[3] += synthesis::RowDifference(im, r.bottom - 1, r.bottom, r.left, r.right);

      const int32_t reach = static_cast<int32_t>(s.borderX) + s.blendMargin;
      const TRect near{r.left - reach, r.top - reach, r.right + reach, r.bottom + reach};
      for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
          if (x >= near.left && x < near.right && y >= near.top && y < near.bottom) continue;
          for (int k = 0; k < 3; ++k) ASSERT_EQ(im.PixelPtr(x, y)[k], photo->PixelPtr(x, y)[k]) << x << "," << y;
        }
      }
      EXPECT_TRUE(s.knownMask.IsUniform(s.knownMask.Bounds(), 255));
    }
    EXPECT_LE(edges[0], 1.2 * columns) << "left; interior " << columns / kRuns;
    EXPECT_LE(edges[1], 1.2 * rows) << "top; interior " << rows / kRuns;
    EXPECT_LE(edges[2], 1.2 * columns) << "right; interior " << columns / kRuns;
    EXPECT_LE(edges[3], 1.2 * rows) << "bottom; interior " << rows / kRuns;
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
