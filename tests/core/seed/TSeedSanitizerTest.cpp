#include "core/seed/TSeedSanitizer.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TSeedSanitizer, DamagedScalesFallBackTo100) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in, out;
  } cases[] = {{100, 100}, {40, 40}, {240, 240}, {73.5f, 73.5f}, {39.9f, 39.9f}, {243.0f, 243.0f},
               {9.9f, 100}, {961.0f, 100}, {1e9f, 100}, {0, 100}, {-80, 100}, {inf, 100}, {-inf, 100}, {nan, 100}};
  for (const Case& c : cases) {
    TSeedSettings s;
    s.hScale = c.in;
    s.vScale = c.in;
    TSeedSanitizer::Sanitize(s, 100, 100);
    EXPECT_FLOAT_EQ(s.hScale, c.out) << c.in;
    EXPECT_FLOAT_EQ(s.vScale, c.out) << c.in;
  }
}

TEST(TSeedSanitizer, CornersAreClampedIntoTheSource) {
  TSeedSettings s;
  // The default corners of a new seed and of a restored seed without corner keys both mean
  // the whole image.
  const TPoint fresh[4] = {{0, 0}, {2147483647, 0}, {0, 2147483647}, {2147483647, 2147483647}};
  const TPoint restored[4] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
  const TPoint identity[4] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
  for (const TPoint* quad : {fresh, restored}) {
    for (int32_t i = 0; i < 4; ++i) s.quad[i] = s.autoQuad[i] = quad[i];
    EXPECT_TRUE(TSeedSanitizer::Sanitize(s, 640, 480));
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(s.quad[i], identity[i]);
      EXPECT_EQ(s.autoQuad[i], identity[i]);
    }
  }
  // Corners inside stay; a corner beyond the edge lands on it.
  s.quad[0] = {10, 20};
  s.quad[3] = {700, 479};
  TSeedSanitizer::Sanitize(s, 640, 480);
  EXPECT_EQ(s.quad[0], (TPoint{10, 20}));
  EXPECT_EQ(s.quad[3], (TPoint{640, 479}));
  EXPECT_FALSE(TSeedSanitizer::Sanitize(s, 640, 480));  // nothing left to change
}

TEST(TSeedSanitizer, RepeatCellAndFlipBits) {
  TSeedSettings s;
  s.repeatLeft = 10;
  s.repeatRight = std::numeric_limits<float>::quiet_NaN();
  s.repeatTop = 5;
  s.repeatBottom = 40;
  s.detectedRepeat[0] = 50;
  s.detectedRepeat[2] = 20;  // negative width
  s.flipMask = 0xFF;
  EXPECT_TRUE(TSeedSanitizer::Sanitize(s, 100, 100));
  EXPECT_EQ(s.repeatLeft, 0);
  EXPECT_EQ(s.repeatRight, 0);
  EXPECT_EQ(s.repeatTop, 0);
  EXPECT_EQ(s.repeatBottom, 0);
  EXPECT_EQ(s.detectedRepeat[0], 50);
  EXPECT_EQ(s.detectedRepeat[2], 50);  // empty, not negative
  EXPECT_EQ(s.flipMask, kFlipVertical | kFlipHorizontal | kFlipBoth);
}
