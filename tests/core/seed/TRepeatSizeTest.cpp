#include "core/seed/TRepeatSize.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TRepeatSize, LatticeRepeat) {
  struct Case {
    TPoint b1, b2;
    uint32_t w, h;
  } cases[] = {
      {{30, 0}, {0, 20}, 30, 20},
      {{10, 4}, {3, 6}, 36, 72},        // lcm(4, 6) = 12: 3 x 10 + 2 x 3; lcm(10, 3) = 30: 10 x 6 + 3 x 4
      {{-10, -4}, {3, -6}, 36, 72},     // signs do not matter
      {{86, 0}, {43, 43}, 86, 86},      // running bond: two rows down
      {{0, 0}, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t w = 0, h = 0;
    TRepeatSize::LatticeRepeat(c.b1, c.b2, &w, &h);
    EXPECT_EQ(w, c.w) << c.b1.x << "," << c.b1.y << " " << c.b2.x << "," << c.b2.y;
    EXPECT_EQ(h, c.h) << c.b1.x << "," << c.b1.y << " " << c.b2.x << "," << c.b2.y;
  }
  uint32_t w = 0, h = 0;
  TRepeatSize::LatticeRepeat({2000000000, 65521}, {2000000000, 65519}, &w, &h);
  EXPECT_EQ(w, UINT32_MAX);  // saturates instead of wrapping
}

TEST(TRepeatSize, RepeatableSize) {
  struct Case {
    TPoint b1, b2;
    uint32_t w, h;
    TPoint r1, r2;
  } cases[] = {
      {{30, 0}, {0, 20}, 30, 20, {30, 0}, {0, 20}},        // safe hull at once
      {{87, 1}, {1, 43}, 87, 43, {87, 0}, {0, 43}},        // nearly axis-aligned: snapped to the axes
      {{86, 0}, {43, 43}, 86, 86, {86, 0}, {43, 43}},      // a nudge that saves little is not taken
      {{5, 0}, {0, 7}, 5, 7, {5, 0}, {0, 7}},              // short bases are taken as they are
  };
  for (const Case& c : cases) {
    const TRepeatable r = TRepeatSize::Repeatable(c.b1, c.b2);
    EXPECT_EQ(r.width, c.w) << c.b1.x << "," << c.b1.y << " " << c.b2.x << "," << c.b2.y;
    EXPECT_EQ(r.height, c.h) << c.b1.x << "," << c.b1.y << " " << c.b2.x << "," << c.b2.y;
    EXPECT_EQ(r.base1, c.r1);
    EXPECT_EQ(r.base2, c.r2);
  }
}

TEST(TRepeatSize, FromVectorsKeepsSubPixelPeriodsAndDerotates) {
  float pw = 0, ph = 0;
  // 1024 x 1024 analyses at 512: periods come back in image pixels with their fractions.
  TRepeatSize::FromVectors(170.6f, 0.0f, 0.0f, 171.2f, 0.0f, 1024, 1024, &pw, &ph);
  EXPECT_NEAR(pw, 170.6f, 0.01f);
  EXPECT_NEAR(ph, 171.2f, 0.01f);
  // Vectors of a grid rotated by 5 degrees come back axis-aligned when de-rotated.
  const float a = 5.0f * 3.14159265f / 180.0f;
  const float hx = 100 * std::cos(a), hy = -100 * std::sin(a), vx = 60 * std::sin(a), vy = 60 * std::cos(a);
  TRepeatSize::FromVectors(hx, hy, vx, vy, -5.0f, 400, 300, &pw, &ph);
  EXPECT_NEAR(pw, 100.0f, 0.5f);
  EXPECT_NEAR(ph, 60.0f, 0.5f);
  // Degenerate vectors give periods of at least one pixel.
  TRepeatSize::FromVectors(0, 0, 0, 0, 0, 50, 50, &pw, &ph);
  EXPECT_GE(pw, 1.0f);
  EXPECT_GE(ph, 1.0f);
}
