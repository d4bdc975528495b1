#include "core/seed/TSeedStraightener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/seed/SeedImages.h"

namespace {

TSeed SeedOf(std::unique_ptr<TBitmap3U8> image) {
  TSeed seed;
  seed.sourceImage = std::move(image);
  seed.SetIdentityQuad();
  return seed;
}

}  // namespace

TEST(TSeedStraightener, StraightenedSize) {
  struct Case {
    TPoint q[4];
    uint32_t w, h;
  } cases[] = {
      {{{100, 50}, {400, 50}, {100, 250}, {400, 250}}, 300, 200},  // axis-aligned: edges as they are
      {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0, 0},                     // collapsed: ratio 1
      {{{10, 10}, {10, 10}, {10, 90}, {10, 90}}, 80, 80},           // zero-length top edge: ratio 1
      {{{0, 0}, {1000, 0}, {0, 10}, {1000, 10}}, 1000, 200},        // thin: widened to the ratio limit 1/5
      {{{0, 0}, {10, 0}, {0, 1000}, {10, 1000}}, 200, 1000},        // tall: limit 5
  };
  for (const Case& c : cases) {
    uint32_t w = 0, h = 0;
    TSeedStraightener::StraightenedSize(c.q, TSeedStraightener::kMaxRatio, &w, &h);
    EXPECT_EQ(w, c.w) << c.q[1].x << "," << c.q[2].y;
    EXPECT_EQ(h, c.h) << c.q[1].x << "," << c.q[2].y;
  }
}

TEST(TSeedStraightener, PerspectiveCorrectsTheRatio) {
  // A floor seen from above at an angle: the far (top) edge is shorter. The straightened
  // image is taller than the plain edge lengths suggest.
  const TPoint q[4] = {{150, 0}, {450, 0}, {0, 200}, {600, 200}};
  uint32_t w = 0, h = 0;
  TSeedStraightener::StraightenedSize(q, TSeedStraightener::kMaxRatio, &w, &h);
  EXPECT_EQ(w, 600u);
  EXPECT_GT(h, 200u * 600 / 450);
}

TEST(TSeedStraightener, QuadFromSkewAngle) {
  TPoint q[4];
  TSeedStraightener::QuadFromSkewAngle(640, 480, 0.0f, q);
  const TPoint identity[4] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(q[i], identity[i]);

  for (float angle : {4.0f, -4.0f, 11.9f}) {
    TSeedStraightener::QuadFromSkewAngle(640, 480, angle, q);
    int32_t minX = 640, maxX = 0, minY = 480, maxY = 0;
    for (const TPoint& p : q) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    // Touches every border of the source.
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 640);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 480);
    // The top edge rises to the right for a positive angle, like the structure it undoes.
    if (angle > 0)
      EXPECT_LT(q[1].y, q[0].y);
    else
      EXPECT_GT(q[1].y, q[0].y);
  }
}

TEST(TSeedStraightener, IdentityQuadCopiesTheSource) {
  auto src = seedimages::Grey(37, 23, [](int32_t x, int32_t y) { return x * 5 + y * 3; });
  TSeed seed = SeedOf(std::move(src));
  ASSERT_TRUE(TSeedStraightener::Straighten(seed));
  ASSERT_EQ(seed.straightImage->width, 37);
  ASSERT_EQ(seed.straightImage->height, 23);
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t i = 0; i < 3 * 37; ++i) ASSERT_EQ(seed.straightImage->Row(y)[i], seed.sourceImage->Row(y)[i]);
}

TEST(TSeedStraightener, WarpsAQuadToItsUprightSize) {
  // Left half dark, right half light: the quad over the right half gives a light image.
  TSeed seed = SeedOf(seedimages::Grey(600, 400, [](int32_t x, int32_t) { return x < 300 ? 20 : 230; }));
  seed.quad[0] = {320, 50};
  seed.quad[1] = {580, 50};
  seed.quad[2] = {320, 250};
  seed.quad[3] = {580, 250};
  ASSERT_TRUE(TSeedStraightener::Straighten(seed));
  EXPECT_EQ(seed.straightImage->width, 260);
  EXPECT_EQ(seed.straightImage->height, 200);
  EXPECT_NEAR(seed.straightImage->Pixel(0, 0)[0], 230, 1);
  EXPECT_NEAR(seed.straightImage->Pixel(259, 199)[0], 230, 1);

  // A tiny quad is not made smaller than 32 pixels a side.
  seed.quad[1] = {330, 50};
  seed.quad[3] = {330, 250};
  seed.quad[2] = {320, 52};
  seed.quad[3] = {330, 52};
  ASSERT_TRUE(TSeedStraightener::Straighten(seed));
  EXPECT_GE(seed.straightImage->width, 32);
  EXPECT_GE(seed.straightImage->height, 32);
}

TEST(TSeedStraightener, RefusesASeedWithoutSource) {
  TSeed seed;
  EXPECT_FALSE(TSeedStraightener::Straighten(seed));
}
