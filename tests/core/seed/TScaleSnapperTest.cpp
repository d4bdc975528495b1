#include "core/seed/TScaleSnapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TScaleSnapper, ReferenceSize) {
  struct Case {
    uint32_t w, h, cw, ch, rw, rh;
  } cases[] = {
      {3000, 2000, 1024, 1024, 1536, 1024},  // landscape fitted to the canvas height
      {500, 400, 1024, 1024, 500, 400},      // never enlarged
      {2000, 3000, 1024, 768, 1024, 1536},   // portrait fitted to the canvas width
      {1024, 1024, 512, 512, 512, 512},
      {0, 10, 512, 512, 0, 10},              // an empty seed stays as it is
      {1024, 1024, 12000, 40, 256, 256},     // a thin canvas keeps the seed at the least side
      {3000, 2000, 16384, 200, 384, 256},
      {2000, 3000, 40, 12000, 256, 384},     // portrait, thin the other way
      {300, 200, 12000, 40, 300, 200},       // the least side does not enlarge either
  };
  for (const Case& c : cases) {
    uint32_t rw = 0, rh = 0;
    TScaleSnapper::ReferenceSize(c.w, c.h, c.cw, c.ch, &rw, &rh);
    EXPECT_EQ(rw, c.rw) << c.w << "x" << c.h;
    EXPECT_EQ(rh, c.rh) << c.w << "x" << c.h;
  }
}

TEST(TScaleSnapper, ScaledSize) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    uint32_t rw, rh;
    float hs, vs;
    int32_t w, h;
  } cases[] = {
      {1000, 800, 100, 100, 999, 799},  // 0.01f is slightly below 0.01
      {1000, 800, 50, 240, 499, 1919},
      {3, 3, 10, 10, 1, 1},             // 0 becomes 1
      {1000, 1000, nan, -50, 1, 1},     // garbage scales give the smallest image
      {4000000000u, 10, 1e9f, 100, 2147483647, 9},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    TScaleSnapper::ScaledSize(c.rw, c.rh, c.hs, c.vs, &w, &h);
    EXPECT_EQ(w, c.w) << c.rw << " at " << c.hs;
    EXPECT_EQ(h, c.h) << c.rh << " at " << c.vs;
  }
}

TEST(TScaleSnapper, ScalesFromPatternPicksTheCheaperRepeat) {
  // Horizontal period of 100 reference pixels on a 1024-wide canvas: 11 repeats at 93.09
  // percent or 10 at 102.4 percent.
  TSeedSettings seed;
  seed.repeatLeft = 0;
  seed.repeatRight = 100;
  seed.scaleLocked = false;
  TSnappedScales s = TScaleSnapper::ScalesFromPattern(100, 100, 40, 240, seed, 500, 400, 1024, 1024);
  EXPECT_NEAR(s.hScale, 102.4f, 1e-3f);
  EXPECT_FLOAT_EQ(s.vScale, 100.0f);
  EXPECT_EQ(s.valid, TScaleSnapper::kHorizontalValid);

  // Locked: the pair closest to equal scales wins; both periods snapped.
  seed.scaleLocked = true;
  seed.repeatTop = 0;
  seed.repeatBottom = 100;
  s = TScaleSnapper::ScalesFromPattern(95, 95, 40, 240, seed, 500, 400, 1024, 1024);
  EXPECT_NEAR(s.hScale, 1024.0f / 11, 1e-3f);
  EXPECT_NEAR(s.vScale, 1024.0f / 11, 1e-3f);
  EXPECT_EQ(s.valid, TScaleSnapper::kHorizontalValid | TScaleSnapper::kVerticalValid);

  // Periods in the straightened image are converted to the reference size first: a
  // 2048-wide seed on a 1024 canvas halves its period of 200 to 100.
  seed.repeatRight = 200;
  seed.repeatBottom = 200;
  s = TScaleSnapper::ScalesFromPattern(100, 100, 40, 240, seed, 2048, 2048, 1024, 1024);
  EXPECT_NEAR(s.hScale, 102.4f, 1e-3f);

  // A period wider than the canvas: one repeat needs a small scale, outside the limits.
  seed.repeatRight = 5000;
  seed.repeatBottom = 0;
  s = TScaleSnapper::ScalesFromPattern(100, 100, 40, 240, seed, 1024, 1024, 1024, 1024);
  EXPECT_NEAR(s.hScale, 1024.0f / 5000 * 100, 1e-3f);
  EXPECT_EQ(s.valid, 0u);
}

TEST(TScaleSnapper, SnapOnlyWhenWantedAndPatterned) {
  TSeedSettings seed;
  seed.repeatRight = 100;
  seed.scaleLocked = false;
  seed.scaleSnap = false;
  EXPECT_FALSE(TScaleSnapper::SnapSeedScales(seed, 500, 400, 1024, 1024));
  EXPECT_FLOAT_EQ(seed.hScale, 100.0f);

  seed.scaleSnap = true;
  EXPECT_TRUE(TScaleSnapper::SnapSeedScales(seed, 500, 400, 1024, 1024));
  EXPECT_NEAR(seed.hScale, 102.4f, 1e-3f);
  EXPECT_FALSE(TScaleSnapper::SnapSeedScales(seed, 500, 400, 1024, 1024));  // already snapped

  TSeedSettings plain;  // no period: never snapped
  plain.hScale = 77;
  EXPECT_FALSE(TScaleSnapper::SnapSeedScales(plain, 500, 400, 1024, 1024));
  EXPECT_FLOAT_EQ(plain.hScale, 77.0f);
}

TEST(TScaleSnapper, PatternInfoText) {
  TSeedSettings s;
  EXPECT_STREQ(TScaleSnapper::PatternInfoText(nullptr), L"");
  EXPECT_STREQ(TScaleSnapper::PatternInfoText(&s), L"[no pattern]");
  s.repeatBottom = 30;
  EXPECT_STREQ(TScaleSnapper::PatternInfoText(&s), L"[height only]");
  s.repeatRight = 20;
  EXPECT_STREQ(TScaleSnapper::PatternInfoText(&s), L"");
  s.repeatBottom = 0;
  EXPECT_STREQ(TScaleSnapper::PatternInfoText(&s), L"[width only]");
}
