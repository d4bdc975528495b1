/*
 * Tests for TSkewSearch on synthetic bar images. Search must find the rotation within a given
 * range in degrees and report a confidence. Prepare and LineScore score one angle on their own.
 */
#include "core/seed/TSkewSearch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Horizontal bars of period 24 rotated by angle degrees (positive: rising to the right).
void Bars(TBitmap1U8& img, int32_t w, int32_t h, float angle) {
  ASSERT_TRUE(img.Create(w, h, 255));
  const float a = angle * 3.14159265f / 180.0f;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // v is the distance across the rotated bars, so its value modulo 24 sets the stripe.
      const float v = static_cast<float>(y) * std::cos(a) + static_cast<float>(x) * std::sin(a);
      // Adding 24000, a multiple of 24, keeps the fmod argument positive when x*sin is negative,
      // so m stays in 0..24 and the first 8 units are dark.
      const float m = std::fmod(v + 24000.0f, 24.0f);
      img.At(x, y) = m < 8 ? 40 : 200;
    }
}

}  // namespace

TEST(TSkewSearch, FindsTheAngleOfRotatedBars) {
  for (float angle : {0.0f, 3.0f, -2.4f, 7.5f, -11.0f}) {
    TBitmap1U8 img;
    Bars(img, 320, 256, angle);
    // The second argument is the search range, plus or minus 12 degrees.
    const TSkewResult r = TSkewSearch::Search(img, 12);
    EXPECT_NEAR(r.angle, angle, 0.25f) << angle;
    EXPECT_GT(r.confidence, 4.0f) << angle;
  }
}

TEST(TSkewSearch, BeyondTheSearchRangeIsNotFound) {
  TBitmap1U8 img;
  Bars(img, 320, 256, 13.0f);
  // The refinement may step 0.15 degrees past the range, never to the true angle.
  EXPECT_LE(std::fabs(TSkewSearch::Search(img, 12).angle), 12.15f + 1e-4f);
}

TEST(TSkewSearch, SmallOrBlankImagesGiveZero) {
  TBitmap1U8 img;
  // An image 127 pixels wide counts as too small, so it gets angle 0 and confidence 0 even though
  // it has bars.
  Bars(img, 127, 300, 5.0f);
  TSkewResult r = TSkewSearch::Search(img, 12);
  EXPECT_EQ(r.angle, 0.0f);
  EXPECT_EQ(r.confidence, 0.0f);

  ASSERT_TRUE(img.Create(200, 200, 255));
  img.Fill(90);
  r = TSkewSearch::Search(img, 12);
  EXPECT_EQ(r.angle, 0.0f);
  EXPECT_EQ(r.confidence, 0.0f);
}

TEST(TSkewSearch, LineScoreIsZeroWhenTheShearReachesTheHeight) {
  TBitmap1U8 img;
  Bars(img, 600, 128, 0.0f);
  TSkewSearch search;
  ASSERT_TRUE(search.Prepare(img));
  EXPECT_GT(search.LineScore(0.0f), 0u);
  EXPECT_EQ(search.LineScore(12.5f), 0u);  // 600 * sin(12.5) > 128 rows
  EXPECT_GT(search.LineScore(-5.0f), 0u);
}
