// Seams and seed masks in generated canvases from real photographs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// Chroma (blue and red difference, in levels) averaged over the k x k window around each pixel;
// the windows are clipped at the image's edges.
struct TLocalChroma {
  int32_t width = 0, height = 0;
  std::vector<float> cb, cr;

  TLocalChroma(const TBitmap3U8& im, int32_t k) : width(im.GetWidth()), height(im.GetHeight()) {
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<double> sumB(stride * (height + 1), 0.0), sumR(sumB.size(), 0.0);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = im.PixelPtr(x, y);
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        const size_t i = (y + 1) * stride + x + 1;
        sumB[i] = 0.564 * (p[2] - luma) + sumB[i - 1] + sumB[i - stride] - sumB[i - stride - 1];
        sumR[i] = 0.713 * (p[0] - luma) + sumR[i - 1] + sumR[i - stride] - sumR[i - stride - 1];
      }
    cb.resize(static_cast<size_t>(width) * height);
    cr.resize(cb.size());
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const int32_t x0 = std::max(x - k / 2, 0), x1 = std::min(x + k / 2 + 1, width);
        const int32_t y0 = std::max(y - k / 2, 0), y1 = std::min(y + k / 2 + 1, height);
        auto box = [&](const std::vector<double>& sum) {
          return sum[y1 * stride + x1] - sum[y0 * stride + x1] - sum[y1 * stride + x0] + sum[y0 * stride + x0];
        };
        const double n = static_cast<double>(x1 - x0) * (y1 - y0);
        cb[y * width + x] = static_cast<float>(box(sumB) / n);
        cr[y * width + x] = static_cast<float>(box(sumR) / n);
      }
  }
};

// The chroma plane in whole levels, marked within a radius of every colour added.
class TChromaSet {
public:
  explicit TChromaSet(int32_t radius) : radius_(radius), cells_(256 * 256, 0) {}
  void add(float cb, float cr) {
    const int32_t u = Cell(cb), v = Cell(cr);
    for (int32_t dv = -radius_; dv <= radius_; ++dv)
      for (int32_t du = -radius_; du <= radius_; ++du)
        if (du * du + dv * dv <= radius_ * radius_ && u + du >= 0 && u + du < 256 && v + dv >= 0 && v + dv < 256)
          cells_[(v + dv) * 256 + u + du] = 1;
  }
  bool has(float cb, float cr) const { return cells_[Cell(cr) * 256 + Cell(cb)] != 0; }

private:
  static int32_t Cell(float c) { return std::clamp(static_cast<int32_t>(std::lround(c)) + 128, 0, 255); }
  int32_t radius_;
  std::vector<uint8_t> cells_;
};

// A rectangle of a stone wall filled from a photograph of cobbles with moss: the band along the
// rectangle's sides, where the fill is fitted to the wall, holds no colour blob that neither the
// wall near the rectangle nor the seed has. Seams that ran outside the rectangle used to leave moss
// there, and fitting the fill to the restored wall carried "wall minus moss" in: lilac glows on the
// grey cobbles. Colours are compared as chroma averaged over 9 x 9 windows, so single pixels and
// blends of the two sides pass; an unexplained area of 12 pixels or more fails.
TEST(TSynthesisQualityTest, SelectionFillFromAnotherPhotographAddsNoColourOfItsOwn) {
  REQUIRE_TEXTURE(wallPath, "stone.jpg");
  REQUIRE_TEXTURE(seedPath, "cobblestone.jpg");
  auto wall = synthesis::LoadResized(wallPath, 800, 600);
  auto seed = synthesis::LoadResized(seedPath, 383, 383);
  ASSERT_TRUE(wall && seed);
  constexpr int32_t kWindow = 9, kRadius = 6, kBand = 48, kReach = 64, kLargestBlob = 12;
  TChromaSet seedColours(kRadius);
  const TLocalChroma seedChroma(*seed, kWindow);
  for (int32_t y = kWindow / 2; y + kWindow / 2 < seed->GetHeight(); ++y)
    for (int32_t x = kWindow / 2; x + kWindow / 2 < seed->GetWidth(); ++x)
      seedColours.add(seedChroma.cb[y * seed->GetWidth() + x], seedChroma.cr[y * seed->GetWidth() + x]);

  // The reported rectangle, the four corners and a small one in the middle.
  const TRect rects[] = {{188, 147, 465, 369}, {0, 0, 300, 250},   {520, 380, 800, 600},
                         {0, 350, 330, 600},   {560, 0, 800, 180}, {300, 200, 420, 330}};
  for (const TRect& r : rects) {
    for (uint32_t run = 1; run <= 2; ++run) {
      SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                   std::to_string(r.bottom) + " run " + std::to_string(run));
      TRig rig;
      ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
      rig.makeCanvas(800, 600);
      rig.canvas.image->CopyFrom(*wall);
      rig.canvas.mask->Fill(255);
      ASSERT_EQ(rig.generate(r, 0, run), kGenerateOk);
      const TBitmap3U8& im = *rig.canvas.image;
      const int32_t w = im.GetWidth(), h = im.GetHeight();
      const TLocalChroma chroma(im, kWindow);

      // The colours of the seed and of the wall near the rectangle (windows wholly outside it).
      TChromaSet known = seedColours;
      for (int32_t y = kWindow / 2; y + kWindow / 2 < h; ++y)
        for (int32_t x = kWindow / 2; x + kWindow / 2 < w; ++x) {
          const TRect window{x - kWindow / 2, y - kWindow / 2, x + kWindow / 2 + 1, y + kWindow / 2 + 1};
          const bool apart = window.right <= r.left || window.left >= r.right || window.bottom <= r.top ||
                             window.top >= r.bottom;
          const int32_t gap = std::max({r.left - x, x - r.right + 1, r.top - y, y - r.bottom + 1});
          if (apart && gap <= kReach) known.add(chroma.cb[y * w + x], chroma.cr[y * w + x]);
        }

      // Band pixels whose colour is unexplained, and the largest 4-connected area of them.
      std::vector<uint8_t> odd(static_cast<size_t>(w) * h, 0);
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
          int32_t depth = kBand + 1;  // to the nearest side with wall beyond it
          if (r.left > 0) depth = std::min(depth, x - r.left);
          if (r.top > 0) depth = std::min(depth, y - r.top);
          if (r.right < w) depth = std::min(depth, r.right - 1 - x);
          if (r.bottom < h) depth = std::min(depth, r.bottom - 1 - y);
          if (depth <= kBand && !known.has(chroma.cb[y * w + x], chroma.cr[y * w + x])) odd[y * w + x] = 1;
        }
      int32_t largest = 0;
      std::vector<int32_t> stack;
      for (int32_t start = 0; start < w * h; ++start) {
        if (odd[start] != 1) continue;
        int32_t area = 0;
        stack.assign(1, start);
        odd[start] = 2;
        while (!stack.empty()) {
          const int32_t i = stack.back();
          stack.pop_back();
          ++area;
          const int32_t x = i % w, y = i / w;
          const int32_t next[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                                   y + 1 < h ? i + w : -1};
          for (int32_t n : next)
            if (n >= 0 && odd[n] == 1) {
              odd[n] = 2;
              stack.push_back(n);
            }
        }
        largest = std::max(largest, area);
      }
      EXPECT_LT(largest, kLargestBlob) << "pixels of a colour neither the wall nor the seed has";
    }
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
