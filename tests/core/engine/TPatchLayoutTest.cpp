/*
 * Checks how TPatchLayout sizes patches from the canvas, seed and working rectangle sizes, and its
 * table of blend levels and margins.
 */
#include "core/engine/TPatchLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(TPatchLayoutTest, SizesPatchesBordersAndBlendMargin) {
  struct TCase {
    int32_t canvasW, canvasH;
    uint32_t seedW, seedH;
    int32_t rectW, rectH;
    int32_t result, patch, splitLimit, border;
    uint32_t levels;
    int32_t margin;
  };
  // On success the split limit is a quarter of the patch and the border half of it, and a
  // rectangle side leaving under 4 pixels past whole patches raises the patch from 130 to 132.
  // Failing layouts return a negative code with split limit and border 4 and no blend levels.
  const TCase cases[] = {
      {1024, 1024, 512, 512, 1024, 1024, 0, 130, 32, 65, 3, 9},
      {1024, 1024, 512, 512, 260, 500, 0, 132, 33, 66, 3, 9},   // 260 mod 130 < 4
      {1024, 1024, 512, 512, 500, 391, 0, 132, 33, 66, 3, 9},   // 391 mod 130 < 4
      {256, 256, 128, 128, 256, 256, 0, 34, 8, 17, 3, 9},
      {1024, 1024, 20, 20, 1024, 1024, -5, 6, 4, 4, 0, 0},      // border 4 > half of 6
      {1024, 1024, 0, 0, 1024, 1024, -5, 4, 4, 4, 0, 0},        // mask without enabled pixel
      {1024, 10, 512, 512, 1024, 10, -6, 6, 4, 4, 0, 0},        // 6 + 2 x 4 > 10 rows
      {200, 200, 6, 600, 200, 200, -5, 4, 4, 4, 0, 0},          // 4 + 2 x 4 > 6 columns of seed
      {200, 200, 60, 600, 200, 200, 0, 16, 4, 8, 2, 5},
  };
  for (const TCase& c : cases) {
    TPatchLayout layout;
    const int32_t result = layout.compute(c.canvasW, c.canvasH, c.seedW, c.seedH, c.rectW, c.rectH, 3);
    SCOPED_TRACE(testing::Message() << c.canvasW << "x" << c.canvasH << " seed " << c.seedW << "x" << c.seedH);
    EXPECT_EQ(layout.patchSize, c.patch);
    EXPECT_EQ(layout.splitLimit, c.splitLimit);
    EXPECT_EQ(layout.border, c.border);
    EXPECT_EQ(layout.blendLevels, c.levels);
    EXPECT_EQ(layout.blendMargin, c.margin);
    EXPECT_EQ(result, c.result);
  }
}

TEST(TPatchLayoutTest, BlendLevelTable) {
  struct TCase {
    int32_t x;
    uint32_t limit, levels;
    int32_t margin;
  };
  // Levels step up at x 4, 6, 10, 65 and 101, with margins 3, 5, 9, 30 and 100; the limit caps the
  // levels, and from x 101 on they equal the limit. A limit of 0, or x of 3 or below, gives none.
  const TCase cases[] = {
      {3, 3, 0, 0},  {4, 3, 1, 3},    {5, 3, 1, 3},   {6, 3, 2, 5},     {9, 3, 2, 5},
      {10, 3, 3, 9}, {65, 3, 3, 9},   {65, 5, 4, 30}, {101, 5, 5, 100}, {101, 7, 7, 100},
      {100, 7, 4, 30}, {65, 0, 0, 0}, {0, 3, 0, 0},
  };
  for (const TCase& c : cases) {
    // Sentinels of 99 show that both outputs are written even when the result is zero.
    uint32_t levels = 99;
    int32_t margin = 99;
    TPatchLayout::BlendLevelsFor(c.x, c.limit, &levels, &margin);
    EXPECT_EQ(levels, c.levels) << "x " << c.x << " limit " << c.limit;
    EXPECT_EQ(margin, c.margin) << "x " << c.x << " limit " << c.limit;
  }
}

}  // namespace
