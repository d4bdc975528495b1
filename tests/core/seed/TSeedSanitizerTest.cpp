/*
 * Tests for TSeedSanitizer, which repairs a TSeedSettings in place for a given image size and
 * returns a bit set: kScalesDropped, kQuadDropped and kCellDropped report which damaged part was
 * reset, and kChanged reports a change that drops nothing. The scale, quad and pattern-cell cases
 * are tested separately, and the quad and cell cases also check the predicates QuadDescribes and
 * CellFits. A second call on already repaired settings returns 0.
 */
#include "core/seed/TSeedSanitizer.h"
#include "core/seed/TSeedPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

TEST(TSeedSanitizer, DamagedScalesFallBackTo100) {
  // Each case gives the same value to both scales, so one input value tests both axes at once.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in, out;
  } cases[] = {{100, 100}, {40, 40}, {240, 240}, {73.5f, 73.5f}, {39.9f, 39.9f}, {243.0f, 243.0f},
               {9.9f, 100}, {961.0f, 100}, {1e9f, 100}, {0, 100}, {-80, 100}, {inf, 100}, {-inf, 100}, {nan, 100}};
  for (const Case& c : cases) {
    TSeedSettings s;
    s.hScale = c.in;
    s.vScale = c.in;
    // A NaN input is unequal even to itself, so its case expects the drop flag as well.
    const bool dropped = c.in != c.out;
    EXPECT_EQ((TSeedSanitizer::Sanitize(s, 100, 100) & TSeedSanitizer::kScalesDropped) != 0, dropped) << c.in;
    EXPECT_FLOAT_EQ(s.hScale, c.out) << c.in;
    EXPECT_FLOAT_EQ(s.vScale, c.out) << c.in;
  }
}

// Each special corner form must be rewritten to the real 640x480 corners and reported only as
// kChanged, with no drop flag.
TEST(TSeedSanitizer, FarEdgeMarkersMeanTheWholeImage) {
  TSeedSettings s;
  // The default corners of a new seed, of a restored seed without corner keys and the older
  // far-edge form stored settings may hold all mean the whole image.
  const TSeedSettings fresh = TSeedPipeline::DefaultSettings();
  // -1 stands for the far edge here, and the largest int32 value does the same in the older form.
  const TPoint restored[4] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
  const TPoint older[4] = {{0, 0}, {2147483647, 0}, {0, 2147483647}, {2147483647, 2147483647}};
  const TPoint identity[4] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
  for (const TPoint* quad : {fresh.quad, restored, older}) {
    // The same settings object is reused for each form, and quad and autoQuad are both overwritten
    // each time.
    for (int32_t i = 0; i < 4; ++i) s.quad[i] = s.autoQuad[i] = quad[i];
    EXPECT_EQ(TSeedSanitizer::Sanitize(s, 640, 480), TSeedSanitizer::kChanged);
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(s.quad[i], identity[i]);
      EXPECT_EQ(s.autoQuad[i], identity[i]);
    }
  }
  // A second pass over corners that are already real makes no change and returns 0.
  EXPECT_EQ(TSeedSanitizer::Sanitize(s, 640, 480), 0u);  // nothing left to change
}

// A quad that cannot be part of the photograph is dropped whole, never clamped into a
// sliver or a point.
TEST(TSeedSanitizer, QuadsThatDescribeNoPartOfTheImageAreDropped) {
  struct Case {
    const char* name;
    TPoint quad[4];
    bool kept;
  } cases[] = {
      {"inside, skewed", {{10, 20}, {600, 0}, {0, 470}, {630, 480}}, true},
      {"far markers mixed", {{0, 0}, {-1, 0}, {0, 480}, {640, 2147483647}}, true},
      {"corner beyond the edge", {{10, 20}, {600, 0}, {0, 470}, {700, 479}}, false},
      {"huge corner", {{0, 0}, {2000000000, 0}, {0, 480}, {640, 480}}, false},
      {"negative corner", {{-5, 0}, {640, 0}, {0, 480}, {640, 480}}, false},
      {"single point", {{64, 64}, {64, 64}, {64, 64}, {64, 64}}, false},
      {"sliver", {{0, 0}, {640, 0}, {0, 3}, {640, 3}}, false},
      {"corners swapped", {{640, 0}, {0, 0}, {0, 480}, {640, 480}}, false},
      {"bow tie", {{0, 0}, {640, 0}, {640, 480}, {0, 480}}, false},
      {"three in a line", {{0, 0}, {320, 0}, {0, 0}, {640, 0}}, false},
  };
  // A dropped quad is replaced by the whole 640x480 image.
  const TPoint whole[4] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
  for (const Case& c : cases) {
    TSeedSettings s;
    for (int32_t i = 0; i < 4; ++i) s.quad[i] = s.autoQuad[i] = c.quad[i];
    const uint32_t result = TSeedSanitizer::Sanitize(s, 640, 480);
    // The drop flag from Sanitize and the answer from QuadDescribes must agree for every case.
    EXPECT_EQ((result & TSeedSanitizer::kQuadDropped) == 0, c.kept) << c.name;
    EXPECT_EQ(TSeedSanitizer::QuadDescribes(c.quad, 640, 480), c.kept) << c.name;
    if (!c.kept) {
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(s.quad[i], whole[i]) << c.name;
    }
    // Whether it was kept or replaced, the quad left in s must always pass QuadDescribes.
    EXPECT_TRUE(TSeedSanitizer::QuadDescribes(s.quad, 640, 480)) << c.name;
  }
  // A tiny image allows edges as short as its sides.
  const TPoint tiny[4] = {{0, 0}, {4, 0}, {0, 3}, {4, 3}};
  // A sliver 3 pixels tall is dropped at 640x480, but the same height is accepted when the image
  // itself is only 3 tall.
  EXPECT_TRUE(TSeedSanitizer::QuadDescribes(tiny, 4, 3));
}

TEST(TSeedSanitizer, RepeatCellAndFlipBits) {
  TSeedSettings s;
  s.repeatLeft = 10;
  // One NaN edge is enough to drop the whole cell.
  s.repeatRight = std::numeric_limits<float>::quiet_NaN();
  s.repeatTop = 5;
  s.repeatBottom = 40;
  s.detectedRepeat[0] = 50;
  s.detectedRepeat[2] = 20;  // negative width
  // All flip bits are set, and only the three known flags may survive.
  s.flipMask = 0xFF;
  const TPoint whole[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  std::copy(whole, whole + 4, s.quad);
  std::copy(whole, whole + 4, s.autoQuad);
  const uint32_t result = TSeedSanitizer::Sanitize(s, 100, 100);
  EXPECT_TRUE(result & TSeedSanitizer::kCellDropped);
  // The quad is the whole image and the scales keep their defaults, so the cell is the only part
  // reported as dropped.
  EXPECT_FALSE(result & (TSeedSanitizer::kQuadDropped | TSeedSanitizer::kScalesDropped));
  EXPECT_EQ(s.repeatLeft, 0);
  EXPECT_EQ(s.repeatRight, 0);
  EXPECT_EQ(s.repeatTop, 0);
  EXPECT_EQ(s.repeatBottom, 0);
  for (float v : s.detectedRepeat) EXPECT_EQ(v, 0);
  EXPECT_EQ(s.flipMask, kFlipVertical | kFlipHorizontal | kFlipBoth);
}

// CellFits is checked against a 200x100 straightened image.
TEST(TSeedSanitizer, CellMustFitTheStraightenedImage) {
  struct Case {
    float left, top, right, bottom;
    bool fits;
  } cases[] = {
      {0, 0, 0, 0, true},          // no pattern
      {10, 20, 50, 60, true},      {0, 0, 200, 100, true},  {10, 0, 50, 0, true},  // one period only
      {0, 0, 201, 50, false},      {0, 0, 1, 50, false},    {-16777216, 0, 16777216, 50, false},
      {0, -16777216, 40, 16777216, false}, {300, 0, 340, 50, false},
  };
  for (const Case& c : cases) {
    TSeedSettings s;
    s.repeatLeft = c.left;
    s.repeatTop = c.top;
    s.repeatRight = c.right;
    s.repeatBottom = c.bottom;
    EXPECT_EQ(TSeedSanitizer::CellFits(s, 200, 100), c.fits) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}
