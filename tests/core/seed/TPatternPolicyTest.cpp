#include "core/seed/TPatternPolicy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "core/seed/SeedImages.h"
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"
#include "core/seed/TSeedStraightener.h"
#include "support/TestSupport.h"

namespace {

// A seed whose straightened image is image, its repeat cell holding the given periods.
TSeed SeedWith(std::unique_ptr<TBitmap3U8> image, float periodX, float periodY) {
  TSeed seed;
  seed.sourceImage = std::move(image);
  seed.SetIdentityQuad();
  EXPECT_TRUE(TSeedStraightener::Straighten(seed));
  TPatternDecision d;
  d.periodX = periodX;
  d.periodY = periodY;
  TPatternPolicy::ApplyCell(seed, d, seed.straightImage->width, seed.straightImage->height);
  return seed;
}

// A row of round objects every spacing pixels across a noisy background, rows of them at
// unrelated heights: a repeat across only.
std::unique_ptr<TBitmap3U8> ObjectRows(int32_t w, int32_t h, int32_t spacing) {
  std::mt19937 rng(5);
  std::vector<int32_t> noise(static_cast<size_t>(w) * h);
  for (int32_t& n : noise) n = static_cast<int32_t>(rng() % 41) - 20;
  return seedimages::Grey(w, h, [&](int32_t x, int32_t y) {
    const int32_t dx = x % spacing - spacing / 2, dy = y % 97 - 48;
    const bool object = dx * dx + dy * dy <= 15 * 15;
    return (object ? 60 : 180) + noise[static_cast<size_t>(y) * w + x];
  });
}

}  // namespace

TEST(TPatternPolicy, ParsesTheModesAndAGivenPeriod) {
  struct TCase {
    const char* text;
    bool ok;
    TPatternMode mode = TPatternMode::kAuto;  // refused texts leave these unread
    float w = 0, h = 0;
  } cases[] = {
      {"auto", true, TPatternMode::kAuto, 0, 0},         {"none", true, TPatternMode::kNone, 0, 0},
      {"detected", true, TPatternMode::kDetected, 0, 0}, {"61x0", true, TPatternMode::kGiven, 61, 0},
      {"40.5X30", true, TPatternMode::kGiven, 40.5f, 30}, {"0x0", true, TPatternMode::kGiven, 0, 0},
      {"", false}, {"Auto", false}, {"61", false}, {"61x", false}, {"x30", false}, {"-4x30", false},
      {"4x-30", false}, {"4x30x2", false}, {"1e99x3", false}, {"nanx3", false}, {" 4x3", false},
      {"1e2x3", false}, {"+4x3", false}, {"4..5x3", false}, {"4x3 ", false}, {".x3", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TPatternChoice choice;
    ASSERT_EQ(TPatternPolicy::Parse(c.text, &choice), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(choice.mode, c.mode);
    EXPECT_EQ(choice.width, c.w);
    EXPECT_EQ(choice.height, c.h);
  }
}

// A one-way period is used automatically only when its multiples repeat: objects 61 pixels
// apart pass with 61, not with a wrong 51; "detected" takes either as it is, "none" neither.
TEST(TPatternPolicy, AutoUsesAOneWayPeriodOnlyWhenItRepeats) {
  struct TCase {
    float period;
    TPatternMode mode;
    float expected;
  } cases[] = {{61, TPatternMode::kAuto, 61},     {51, TPatternMode::kAuto, 0},  {51, TPatternMode::kDetected, 51},
               {61, TPatternMode::kNone, 0},      {0, TPatternMode::kAuto, 0}};
  TPatternDetector detector;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + " mode " + std::to_string(static_cast<int>(c.mode)));
    TSeed seed = SeedWith(ObjectRows(488, 300, 61), c.period, 0);
    TPatternChoice choice;
    choice.mode = c.mode;
    const TPatternDecision d = TPatternPolicy::Decide(seed, choice, detector);
    EXPECT_FLOAT_EQ(d.periodX, c.expected) << d.reason;
    EXPECT_EQ(d.periodY, 0.0f);
    EXPECT_STREQ(d.used, c.expected > 0 ? "detected" : "none");
    EXPECT_STRNE(d.reason, "");
  }
  // The same check on the other axis.
  auto rows = seedimages::Grey(300, 488, [](int32_t x, int32_t y) { return (y % 61 < 20 ? 50 : 190) + (x * 7 % 23); });
  TSeed turned = SeedWith(std::move(rows), 0, 61);
  TPatternChoice automatic;
  EXPECT_FLOAT_EQ(TPatternPolicy::Decide(turned, automatic, detector).periodY, 61);
}

// The autocorrelation of stripes is a ridge along them: its peaks lie anywhere on it and some
// lattice across them passed the lattice check, giving a period along the stripes that does
// not exist. Auto takes no period along the stripes, at most one across them (a multiple of
// theirs); a true grid keeps both.
TEST(TPatternPolicy, AutoTakesNoPeriodAlongStripes) {
  struct TCase {
    const char* name;
    int32_t width, period;
    bool vertical, texture;
    uint32_t seed;
  } cases[] = {
      {"vertical stripes", 200, 14, true, false, 1},         {"vertical stripes", 256, 20, true, false, 3},
      {"horizontal stripes", 256, 19, false, false, 1},      {"horizontal stripes", 256, 20, false, false, 3},
      {"vertical textured stripes", 256, 20, true, true, 2}, {"horizontal textured stripes", 256, 20, false, true, 3},
      {"vertical textured stripes", 200, 14, true, true, 2},
  };
  TSeedSet seeds;
  TSeedPipeline pipeline(seeds);
  pipeline.SetCanvasSize(1024, 1024);
  TPatternDetector detector;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + " every " + std::to_string(c.period));
    TSeed seed;
    seed.sourceImage = seedimages::Stripes(c.width, c.width * 3 / 4, c.period, c.vertical, 6, c.texture, c.seed);
    ASSERT_TRUE(pipeline.Analyse(seed));
    const TPatternDecision d = TPatternPolicy::Decide(seed, TPatternChoice{}, detector);
    const float along = c.vertical ? d.periodY : d.periodX, across = c.vertical ? d.periodX : d.periodY;
    EXPECT_EQ(along, 0.0f) << d.reason;
    if (across > 0) {
      const float repeats = across / static_cast<float>(c.period);
      EXPECT_NEAR(repeats, std::round(repeats), 0.03f * std::round(repeats)) << across;
      EXPECT_GE(std::round(repeats), 1.0f);
    }
  }
  TSeed grid;
  grid.sourceImage = seedimages::Tiles(256, 192, 30, 20);
  ASSERT_TRUE(pipeline.Analyse(grid));
  const TPatternDecision d = TPatternPolicy::Decide(grid, TPatternChoice{}, detector);
  EXPECT_STREQ(d.used, "detected") << d.reason;
  EXPECT_NEAR(d.periodX, 30.0f, 1.0f);
  EXPECT_NEAR(d.periodY, 20.0f, 1.0f);
}

// A given period is in the photograph's pixels and follows the straightening into the cell.
TEST(TPatternPolicy, GivenPeriodFollowsTheStraightenedSize) {
  TSeed seed;
  seed.sourceImage = seedimages::Grey(600, 400, [](int32_t x, int32_t y) { return (x * 3 + y) % 256; });
  seed.quad[0] = {100, 50};
  seed.quad[1] = {400, 50};
  seed.quad[2] = {100, 250};
  seed.quad[3] = {400, 250};
  ASSERT_TRUE(TSeedStraightener::Straighten(seed));  // 300 x 200
  TPatternChoice choice;
  ASSERT_TRUE(TPatternPolicy::Parse("30x0", &choice));
  TPatternDetector detector;
  const TPatternDecision d = TPatternPolicy::Decide(seed, choice, detector);
  EXPECT_STREQ(d.used, "given");
  EXPECT_FLOAT_EQ(d.periodX, 30.0f * 300 / 600);
  EXPECT_EQ(d.periodY, 0.0f);
  TPatternPolicy::ApplyCell(seed, d, seed.straightImage->width, seed.straightImage->height);
  EXPECT_FLOAT_EQ(seed.PeriodX(), 15.0f);
  EXPECT_EQ(seed.PeriodY(), 0.0f);
  EXPECT_FLOAT_EQ(seed.repeatLeft, 150.0f);  // 20 periods fit: the cell starts 10 in
}

// Photographs with a verified two-way pattern keep it.
TEST(TPatternPolicy, BrickAndPavingPhotographsKeepTheirPattern) {
  for (const char* name : {"bricks1.jpg", "paving_2k.jpg"}) {
    SCOPED_TRACE(name);
    REQUIRE_TEXTURE(path, name);
    TSeedSet seeds;
    TSeedPipeline pipeline(seeds);
    pipeline.SetCanvasSize(1024, 1024);
    TSeed seed;
    seed.sourceImage = seedimages::Photo(path);
    ASSERT_TRUE(seed.sourceImage);
    ASSERT_TRUE(pipeline.Analyse(seed));
    TPatternDetector detector;
    const TPatternDecision d = TPatternPolicy::Decide(seed, TPatternChoice{}, detector);
    EXPECT_STREQ(d.used, "detected") << d.reason;
    EXPECT_GT(d.periodX, 100.0f);
    EXPECT_GT(d.periodY, 100.0f);
  }
}
