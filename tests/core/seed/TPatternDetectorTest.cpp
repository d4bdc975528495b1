#include "core/seed/TPatternDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/seed/SeedImages.h"
#include "core/seed/TSeedStraightener.h"
#include "support/TestSupport.h"

namespace {

float PeriodX(const TSeedSettings& s) { return s.repeatRight - s.repeatLeft; }
float PeriodY(const TSeedSettings& s) { return s.repeatBottom - s.repeatTop; }

}  // namespace

TEST(TPatternDetector, WorkingSizeHalvesUntilBothSidesFit) {
  struct Case {
    int32_t w, h, ww, wh;
  } cases[] = {{2048, 2048, 512, 512}, {2028, 1359, 507, 339}, {512, 4000, 512, 4000}, {1025, 600, 512, 300},
               {1, 1, 1, 1},
               // Long and narrow: bounded whatever the shorter side.
               {64, 32768, 8, 4096}, {20000, 300, 2500, 37}, {3, 32768, 1, 16384}};
  for (const Case& c : cases) {
    int32_t ww = 0, wh = 0;
    TPatternDetector::WorkingSize(c.w, c.h, &ww, &wh);
    EXPECT_EQ(ww, c.ww) << c.w << "x" << c.h;
    EXPECT_EQ(wh, c.wh) << c.w << "x" << c.h;
  }
}

TEST(TPatternDetector, SyntheticTilesGiveTheirPeriods) {
  TPatternDetector detector;
  struct Case {
    int32_t w, h, px, py;
  } cases[] = {{400, 300, 40, 30}, {1200, 800, 100, 64}};  // the second is analysed reduced
  for (const Case& c : cases) {
    auto img = seedimages::Tiles(c.w, c.h, c.px, c.py);
    TSeedSettings seed;
    float angle = 99;
    ASSERT_TRUE(detector.DetectPattern(seed, *img, &angle)) << c.w;
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_NEAR(PeriodX(seed), c.px, 1.0f) << c.w;
    EXPECT_NEAR(PeriodY(seed), c.py, 1.0f) << c.w;
    EXPECT_FALSE(seed.needsGridPattern);
    // The cell starts a whole number of periods in, near the centre, and is also the
    // detected one.
    EXPECT_NEAR(std::fmod(seed.repeatLeft, PeriodX(seed)), 0.0f, 1e-3f);
    EXPECT_GT(seed.repeatLeft, c.w / 4.0f);
    EXPECT_EQ(seed.detectedRepeat[0], seed.repeatLeft);
    EXPECT_EQ(seed.detectedRepeat[3], seed.repeatBottom);
  }
}

TEST(TPatternDetector, FeaturelessImagesHaveNoPattern) {
  TPatternDetector detector;
  struct Case {
    int32_t w, h;
  } cases[] = {{1, 1}, {2, 1}, {1, 7}, {5, 5}, {64, 48}, {300, 200}};
  for (const Case& c : cases) {
    // Uniform (what a fully masked or blank seed shows) and a smooth gradient.
    for (int32_t kind = 0; kind < 2; ++kind) {
      auto img = seedimages::Grey(c.w, c.h, [kind](int32_t x, int32_t y) { return kind ? (x + y) % 256 : 128; });
      TSeedSettings seed;
      seed.detectedRepeat[2] = 55;  // stale values are cleared
      float angle = 99;
      EXPECT_FALSE(detector.DetectPattern(seed, *img, &angle)) << c.w << "x" << c.h << " kind " << kind;
      EXPECT_TRUE(seed.needsGridPattern);
      EXPECT_EQ(PeriodX(seed), 0.0f);
      EXPECT_EQ(PeriodY(seed), 0.0f);
      EXPECT_EQ(seed.detectedRepeat[2], 0.0f);
      EXPECT_TRUE(std::isfinite(angle));
      EXPECT_LE(std::fabs(angle), TPatternDetector::kMaxSkewAngle);
    }
  }
  TBitmap3U8 empty;
  TLattice lattice;
  EXPECT_FALSE(detector.FindLattice(empty, 12, &lattice));
}

TEST(TPatternDetector, BricksGiveTheirVisibleRepeat) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  auto img = seedimages::Photo(path);
  ASSERT_TRUE(img);
  // Measured by hand on the photograph: bricks about 172 px long (joints of one course at
  // 103, 278, 452, 626, 798 px), courses 85.1 px high (mortar lines from y 78 to 1014 over
  // 11 courses), so the running bond repeats every 172 px across and every two courses down.
  TPatternDetector detector;
  TSeedSettings seed;
  float angle = 99;
  ASSERT_TRUE(detector.DetectPattern(seed, *img, &angle));
  EXPECT_FALSE(seed.needsGridPattern);
  EXPECT_NEAR(PeriodX(seed), 172.0f, 172.0f * 0.03f);
  EXPECT_NEAR(PeriodY(seed), 170.2f, 170.2f * 0.03f);
  EXPECT_LT(std::fabs(angle), 0.5f);
}

TEST(TPatternDetector, BricksKeepTheirRepeatAtOtherScales) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  auto photo = seedimages::Photo(path);
  ASSERT_TRUE(photo);
  // At these sizes the peak offsets first suggest a repeat of four courses; the repeat is two.
  TPatternDetector detector;
  for (int32_t size : {600, 900, 2048}) {
    TBitmap3U8 scaled;
    ASSERT_TRUE(scaled.ResizeTo(size, size, *photo));
    TSeedSettings seed;
    float angle = 99;
    ASSERT_TRUE(detector.DetectPattern(seed, scaled, &angle)) << size;
    const float scale = static_cast<float>(size) / 1024.0f;
    EXPECT_NEAR(PeriodX(seed), 172.0f * scale, 172.0f * scale * 0.03f) << size;
    EXPECT_NEAR(PeriodY(seed), 170.2f * scale, 170.2f * scale * 0.03f) << size;
    EXPECT_LT(std::fabs(angle), 0.5f) << size;
  }
}

// The herringbone paving repeats every four brick widths (682 px across and down, measured by
// hand: a shift of 682 px maps the laying pattern onto itself, one of 341 px does not). Its
// joints lie on a grid of a quarter of that, and every grid point carries an autocorrelation
// peak almost as strong as those of the repeat.
TEST(TPatternDetector, HerringbonePavingGivesItsVisibleRepeat) {
  REQUIRE_TEXTURE(path, "paving_2k.jpg");
  auto photo = seedimages::Photo(path);
  ASSERT_TRUE(photo);
  struct Case {
    const char* name;
    TRect part;     // of the photograph
    int32_t width;  // scaled to this width (and proportional height)
  } cases[] = {{"whole", MakeRect(0, 0, 2048, 2048), 2048},
               {"half size", MakeRect(0, 0, 2048, 2048), 1024},
               {"part", MakeRect(100, 400, 1600, 1100), 1600}};
  TPatternDetector detector;
  for (const Case& c : cases) {
    TBitmap3U8 part, image;
    ASSERT_TRUE(part.Create(c.part.Width(), c.part.Height()));
    part.CopyRect({0, 0}, *photo, c.part);
    const int32_t height = c.part.Height() * c.width / c.part.Width();
    ASSERT_TRUE(image.ResizeTo(c.width, height, part));
    TSeedSettings seed;
    float angle = 99;
    ASSERT_TRUE(detector.DetectPattern(seed, image, &angle)) << c.name;
    const float period = 682.0f * static_cast<float>(c.width) / static_cast<float>(c.part.Width());
    EXPECT_NEAR(PeriodX(seed), period, period * 0.03f) << c.name;
    EXPECT_NEAR(PeriodY(seed), period, period * 0.03f) << c.name;
    EXPECT_LT(std::fabs(angle), 0.5f) << c.name;
  }
}

TEST(TPatternDetector, StochasticPhotosHaveNoPattern) {
  for (const char* name : {"gravel_2k.jpg", "grass_grey.png", "quilt_t4.png", "quilt_t3.png", "water.jpg"}) {
    REQUIRE_TEXTURE(path, name);
    auto img = seedimages::Photo(path);
    ASSERT_TRUE(img) << name;
    TPatternDetector detector;
    TSeedSettings seed;
    float angle = 0;
    EXPECT_FALSE(detector.DetectPattern(seed, *img, &angle)) << name;
    EXPECT_EQ(PeriodX(seed), 0.0f) << name;
    EXPECT_EQ(PeriodY(seed), 0.0f) << name;
    EXPECT_TRUE(seed.needsGridPattern) << name;
  }
}

TEST(TPatternDetector, RotatedSeedIsFoundAndStraightened) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  auto photo = seedimages::Photo(path);
  ASSERT_TRUE(photo);
  TPatternDetector detector;
  for (float rotation : {-4.0f, 3.0f}) {
    // Rotate, then keep the middle so that no mirrored border shows.
    TBitmap3U8 rotated;
    ASSERT_TRUE(rotated.RotateBilinear(rotation, *photo));
    TSeed seed;
    seed.sourceImage = std::make_unique<TBitmap3U8>();
    ASSERT_TRUE(seed.sourceImage->Create(640, 640));
    seed.sourceImage->CopyRect({0, 0}, rotated, MakeRect(192, 192, 640, 640));

    float angle = 0;
    detector.DetectPattern(seed, *seed.sourceImage, &angle);
    EXPECT_NEAR(angle, rotation, 0.5f);

    TSeedStraightener::QuadFromSkewAngle(640, 640, angle, seed.quad);
    ASSERT_FALSE(seed.IsIdentityQuad());
    ASSERT_TRUE(TSeedStraightener::Straighten(seed));
    TLattice lattice;
    ASSERT_TRUE(detector.FindLattice(*seed.straightImage, 12, &lattice));
    EXPECT_LT(std::fabs(lattice.skewAngle), 0.5f) << rotation;
  }
}
