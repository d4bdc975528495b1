/*
 * Checks that TSeed::ScaledPeriods gives zero for both periods when there are no images, and
 * otherwise scales the cell size by each axis's size ratio.
 */
#include "core/seed/TSeed.h"

#include <gtest/gtest.h>

namespace {

TEST(TSeed, ScaledPeriodsMapThePatternCellFromStraightenedToScaledPixels) {
  TSeed seed;
  float px = -1, py = -1;
  seed.ScaledPeriods(&px, &py);  // no images
  EXPECT_EQ(px, 0.0f);
  EXPECT_EQ(py, 0.0f);
  seed.straightImage = std::make_unique<TBitmap3U8>();
  ASSERT_TRUE(seed.straightImage->Create(300, 200));
  seed.scaledImage = std::make_unique<TBitmap3U8>();
  ASSERT_TRUE(seed.scaledImage->Create(150, 50));
  seed.repeatLeft = 12;
  seed.repeatRight = 72;
  seed.repeatTop = 5;
  seed.repeatBottom = 45;
  // The width 72-12=60 times 150/300 gives 30, and the height 45-5=40 times 50/200 gives 10.
  seed.ScaledPeriods(&px, &py);
  EXPECT_FLOAT_EQ(px, 30.0f);
  EXPECT_FLOAT_EQ(py, 10.0f);
}

}  // namespace
