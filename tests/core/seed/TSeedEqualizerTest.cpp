#include "core/seed/TSeedEqualizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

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

TEST(TSeedEqualizer, FlatGreyComesOutAt127) {
  auto in = seedimages::Grey(200, 150, [](int32_t, int32_t) { return 200; });
  TBitmap3U8 out;
  TSeedEqualizer eq;
  ASSERT_TRUE(eq.Equalize(out, *in, true, false));
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x) {
      const uint8_t* p = out.Pixel(x, y);
      ASSERT_EQ(p[0], 127);
      ASSERT_EQ(p[1], 127);
      ASSERT_EQ(p[2], 127);
    }
}

TEST(TSeedEqualizer, ColourOnGreyShiftsSlightly) {
  auto in = seedimages::Grey(120, 90, [](int32_t x, int32_t y) { return 60 + (x * 7 + y * 3) % 120; });
  TBitmap3U8 out;
  TSeedEqualizer eq;
  ASSERT_TRUE(eq.Equalize(out, *in, false, true));
  int32_t rDown = 0, gUp = 0, bDown = 0, n = 0;
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x) {
      const uint8_t* s = in->Pixel(x, y);
      const uint8_t* d = out.Pixel(x, y);
      for (int32_t k = 0; k < 3; ++k) ASSERT_LE(std::abs(d[k] - s[k]), 2);
      rDown += d[0] < s[0];
      gUp += d[1] > s[1];
      bDown += d[2] < s[2];
      ++n;
    }
  EXPECT_GT(rDown, n / 2);
  EXPECT_GT(gUp, n / 2);
  EXPECT_GT(bDown, n / 2);
}

TEST(TSeedEqualizer, LightRemovesRampAndKeepsTexture) {
  const int32_t w = 512, h = 256;
  // A left-to-right ramp of 120 levels under a fine checker of +-20 levels.
  auto in = seedimages::Grey(w, h, [w](int32_t x, int32_t y) {
    return 50 + 120 * x / w + (((x / 2) + (y / 2)) % 2 ? 20 : -20);
  });
  TBitmap3U8 out;
  TSeedEqualizer eq;
  ASSERT_TRUE(eq.Equalize(out, *in, true, false));
  const double inStep = BandMean(*in, w - 128, w - 64) - BandMean(*in, 64, 128);
  const double outStep = BandMean(out, w - 128, w - 64) - BandMean(out, 64, 128);
  EXPECT_GT(inStep, 60);
  EXPECT_LT(std::abs(outStep), inStep * 0.3);
  // The checker survives in the middle of the image.
  int32_t contrast = 0;
  for (int32_t x = 200; x < 300; x += 2) contrast += std::abs(out.Pixel(x, 128)[1] - out.Pixel(x + 2, 128)[1]);
  EXPECT_GT(contrast / 50, 15);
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
