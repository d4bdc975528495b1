#include "core/seed/TSeedEqualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "core/seed/SeedImages.h"
#include "core/seed/TLocalContrast.h"

namespace {

// Mean luminance of a column band of a grey image.
double BandMean(const TBitmap3U8& img, int32_t x0, int32_t x1) {
  double sum = 0;
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = x0; x < x1; ++x) sum += img.Pixel(x, y)[1];
  return sum / (static_cast<double>(x1 - x0) * img.height);
}

}  // namespace

TEST(TSeedEqualizer, BothSwitchesOffCopiesExactly) {
  std::mt19937 rng(7);
  auto in = seedimages::Grey(61, 37, [&rng](int32_t, int32_t) { return static_cast<int32_t>(rng() & 255); });
  in->Pixel(3, 4)[0] = 1;  // not grey everywhere
  TBitmap3U8 out;
  TSeedEqualizer eq;
  ASSERT_TRUE(eq.Equalize(out, *in, false, false));
  ASSERT_EQ(out.width, in->width);
  ASSERT_EQ(out.height, in->height);
  for (int32_t y = 0; y < in->height; ++y)
    for (int32_t i = 0; i < 3 * in->width; ++i) ASSERT_EQ(out.Row(y)[i], in->Row(y)[i]);
  EXPECT_TRUE(eq.Equalize(*in, *in, false, false));  // same image: nothing to do
}

TEST(TSeedEqualizer, FlatGreyKeepsItsLevel) {
  for (int32_t level : {200, 30}) {
    auto in = seedimages::Grey(200, 150, [level](int32_t, int32_t) { return level; });
    TBitmap3U8 out;
    TSeedEqualizer eq;
    ASSERT_TRUE(eq.Equalize(out, *in, true, true));
    for (int32_t y = 0; y < out.height; ++y)
      for (int32_t x = 0; x < out.width; ++x)
        for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(out.Pixel(x, y)[k], level) << x << "," << y;
  }
}

// A grey image has flat chroma planes, which keep their level: colour equalisation leaves it as
// it was.
TEST(TSeedEqualizer, ColourOnGreyKeepsItGrey) {
  auto in = seedimages::Grey(120, 90, [](int32_t x, int32_t y) { return 60 + (x * 7 + y * 3) % 120; });
  TBitmap3U8 out;
  TSeedEqualizer eq;
  ASSERT_TRUE(eq.Equalize(out, *in, false, true));
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x)
      for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(out.Pixel(x, y)[k], in->Pixel(x, y)[k]) << x << "," << y;
}

// Mean and clipped 2.5 / 97.5 % levels of one plane.
struct TPlaneLevels {
  double mean = 0;
  int32_t low = 0, high = 0;
};

TPlaneLevels LevelsOf(const TBitmap1U8& plane) {
  TPlaneLevels l;
  double sum = 0;
  for (int32_t y = 0; y < plane.height; ++y)
    for (int32_t x = 0; x < plane.width; ++x) sum += plane.At(x, y);
  l.mean = sum / (static_cast<double>(plane.width) * plane.height);
  TLocalContrast::ClippedLevels(plane, TSeedEqualizer::kClipPerMille, &l.low, &l.high);
  return l;
}

// Y, Cb and Cr levels of an image.
void PlaneLevels(const TBitmap3U8& img, TPlaneLevels out[3]) {
  TBitmap1U8 y, cb, cr;
  ASSERT_TRUE(y.Create(img.width, img.height, 255));
  ASSERT_TRUE(cb.Create(img.width, img.height, 255));
  ASSERT_TRUE(cr.Create(img.width, img.height, 255));
  TSeedEqualizer::SplitYCbCr(img, y, cb, cr);
  out[0] = LevelsOf(y);
  out[1] = LevelsOf(cb);
  out[2] = LevelsOf(cr);
}

// A linear left-to-right lighting ramp over a fine texture (the texture multiplied by it) is
// removed, the texture stays, and the overall brightness stays within 3 grey levels, also when
// most of the image is a light or a dark background; colour equalisation keeps the chroma
// planes' mean and clipped levels.
TEST(TSeedEqualizer, LightRemovesRampKeepsTextureAndBrightness) {
  const int32_t w = 512, h = 256;
  std::mt19937 rng(11);
  std::vector<int32_t> noise(static_cast<size_t>(w) * h);
  for (int32_t& n : noise) n = static_cast<int32_t>(rng() % 13) - 6;
  // Dots of radius 4 on a 16-pixel lattice (20 % of the area).
  auto dot = [](int32_t x, int32_t y) {
    const int32_t dx = x % 16 - 8, dy = y % 16 - 8;
    return dx * dx + dy * dy <= 16;
  };
  struct TCase {
    const char* label;
    std::function<int32_t(int32_t, int32_t)> level;
    std::function<bool(int32_t, int32_t)> raised;  // the texture's raised pixels
    bool color;
  };
  auto checker = [](int32_t x, int32_t y) { return ((x / 2) + (y / 2)) % 2 != 0; };
  auto onDot = [&](int32_t x, int32_t y) { return !dot(x, y); };
  auto ramp = [&](int32_t x, double from, double to) { return from + (to - from) * x / w; };
  const TCase cases[] = {
      {"checker under a ramp",
       [&](int32_t x, int32_t y) { return static_cast<int32_t>((checker(x, y) ? 130 : 90) * ramp(x, 0.5, 1.5)); },
       checker, false},
      {"dark dots on white",
       [&](int32_t x, int32_t y) {
         return static_cast<int32_t>(((dot(x, y) ? 50 : 215) + noise[y * w + x]) * ramp(x, 0.85, 1.15));
       },
       onDot, false},
      {"light dots on black",
       [&](int32_t x, int32_t y) {
         return static_cast<int32_t>(((dot(x, y) ? 200 : 30) + noise[y * w + x]) * ramp(x, 0.75, 1.25));
       },
       dot, false},
      {"reddish dots on black, colour too",
       [&](int32_t x, int32_t y) {
         return static_cast<int32_t>(((dot(x, y) ? 180 : 30) + noise[y * w + x]) * ramp(x, 0.75, 1.25));
       },
       dot, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto in = seedimages::Grey(w, h, c.level);
    if (c.color)  // reddish dots under a warm tint growing from left to right
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          uint8_t* p = in->Pixel(x, y);
          const int32_t tint = 10 + 30 * x / w + (dot(x, y) ? 40 : 0);
          p[0] = static_cast<uint8_t>(std::min(255, p[0] + tint));
          p[2] = static_cast<uint8_t>(std::max(0, p[2] - tint));
        }
    TBitmap3U8 out;
    TSeedEqualizer eq;
    ASSERT_TRUE(eq.Equalize(out, *in, true, c.color));

    const double inStep = BandMean(*in, w - 128, w - 64) - BandMean(*in, 64, 128);
    const double outStep = BandMean(out, w - 128, w - 64) - BandMean(out, 64, 128);
    EXPECT_GT(inStep, 10);
    EXPECT_LT(std::abs(outStep), inStep * 0.3);

    // The texture survives in the middle of the image: raised and other pixels stay as far apart.
    auto amplitude = [&](const TBitmap3U8& img) {
      double sum[2] = {0, 0};
      int32_t count[2] = {0, 0};
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 192; x < 320; ++x) {
          const int32_t k = c.raised(x, y) ? 1 : 0;
          sum[k] += img.Pixel(x, y)[1];
          ++count[k];
        }
      return sum[1] / count[1] - sum[0] / count[0];
    };
    EXPECT_GT(amplitude(out), 0.6 * amplitude(*in));

    TPlaneLevels before[3], after[3];
    PlaneLevels(*in, before);
    PlaneLevels(out, after);
    EXPECT_NEAR(after[0].mean, before[0].mean, 3);
    for (int32_t k = 1; k < (c.color ? 3 : 1); ++k) {
      SCOPED_TRACE(k == 1 ? "Cb" : "Cr");
      EXPECT_NEAR(after[k].mean, before[k].mean, 3);
      EXPECT_NEAR(after[k].low, before[k].low, 3);
      EXPECT_NEAR(after[k].high, before[k].high, 3);
    }
  }
}

TEST(TSeedEqualizer, RefusesAnImageWithoutPixels) {
  TBitmap3U8 empty, out;
  TSeedEqualizer eq;
  EXPECT_FALSE(eq.Equalize(out, empty, true, true));
}

TEST(TSeedEqualizer, TinyImagesEqualise) {
  TSeedEqualizer eq;
  for (int32_t size : {1, 2, 3, 5}) {
    auto in = seedimages::Grey(size, size + 1, [](int32_t x, int32_t y) { return 30 * x + 20 * y; });
    TBitmap3U8 out;
    EXPECT_TRUE(eq.Equalize(out, *in, true, true)) << size;
    EXPECT_EQ(out.width, size);
    EXPECT_EQ(out.height, size + 1);
  }
}

TEST(TLocalContrast, PyramidLevelsFollowTheLongerSide) {
  struct Case {
    int32_t w, h, levels;
  } cases[] = {{1, 1, 2}, {64, 64, 3}, {512, 100, 6}, {100, 2048, 8}, {2047, 2, 7}};
  for (const Case& c : cases) EXPECT_EQ(TLocalContrast::PyramidLevels(c.w, c.h), c.levels) << c.w << "x" << c.h;
}

TEST(TLocalContrast, PyramidBlurKeepsAFlatPlaneAndSmoothsAStep) {
  TLocalContrast lc;
  for (int32_t w : {1, 3, 17, 130}) {
    TBitmap1U8 plane, blurred;
    ASSERT_TRUE(plane.Create(w, w / 2 + 1, 255));
    plane.Fill(77);
    ASSERT_TRUE(lc.PyramidBlur(blurred, plane));
    for (int32_t y = 0; y < plane.height; ++y)
      for (int32_t x = 0; x < plane.width; ++x) ASSERT_EQ(blurred.At(x, y), 77) << w;
  }
  TBitmap1U8 step, blurred;
  ASSERT_TRUE(step.Create(256, 64, 255));
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 256; ++x) step.At(x, y) = x < 128 ? 0 : 255;
  ASSERT_TRUE(lc.PyramidBlur(blurred, step));
  EXPECT_GT(blurred.At(120, 32), 20);   // light leaks across the edge
  EXPECT_LT(blurred.At(136, 32), 235);
  EXPECT_LT(blurred.At(10, 32), blurred.At(245, 32));
}

TEST(TLocalContrast, ClippedLevels) {
  TBitmap1U8 plane;
  ASSERT_TRUE(plane.Create(100, 10, 255));
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 100; ++x) plane.At(x, y) = static_cast<uint8_t>(x + 50);  // 50..149, 10 each
  int32_t low = 0, high = 0;
  TLocalContrast::ClippedLevels(plane, 25, &low, &high);  // 25 samples cut at each end
  EXPECT_EQ(low, 52);
  EXPECT_EQ(high, 147);
  TLocalContrast::ClippedLevels(plane, 0, &low, &high);
  EXPECT_EQ(low, 0);  // a zero cut is reached by the first level
  EXPECT_EQ(high, 149);
}
