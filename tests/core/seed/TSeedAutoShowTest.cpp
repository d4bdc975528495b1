/*
 * Checks the auto-show rules for a seed: its straighten and pattern-grid dialogs open on first
 * selection depending on the mode and on whether detection asked for a grid. After both calls the
 * seed counts both dialogs as shown whatever the mode, so selecting it again opens nothing, and a
 * null seed never opens anything.
 */
#include "core/seed/TSeedAutoShow.h"

#include <gtest/gtest.h>

namespace {

TEST(TSeedAutoShow, DialogsOpenOncePerSeedByMode) {
  struct Case {
    int32_t mode;
    bool needsGrid;
    bool straighten, grid;  // opened the first time
  } cases[] = {
      {0, true, false, false}, {1, false, true, false}, {1, true, true, true},
      {2, false, false, true}, {2, true, false, true},  {7, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " needsGrid " << c.needsGrid);
    TSeedSettings seed;
    seed.needsGridPattern = c.needsGrid;
    EXPECT_EQ(TSeedAutoShow::Straighten(&seed, c.mode), c.straighten);
    EXPECT_EQ(TSeedAutoShow::PatternGrid(&seed, c.mode), c.grid);
    EXPECT_TRUE(seed.straightenShown);
    EXPECT_TRUE(seed.gridShown);
    // Selecting the seed again opens nothing.
    EXPECT_FALSE(TSeedAutoShow::Straighten(&seed, c.mode));
    EXPECT_FALSE(TSeedAutoShow::PatternGrid(&seed, c.mode));
  }
  EXPECT_FALSE(TSeedAutoShow::Straighten(nullptr, 1));
  EXPECT_FALSE(TSeedAutoShow::PatternGrid(nullptr, 2));
}

}  // namespace
