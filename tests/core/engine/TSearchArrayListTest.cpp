#include "core/engine/TSearchArrayList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/RandomImages.h"
#include "core/image/TBitmap3U8.h"

namespace {

struct TPyramidCase {
  int32_t width, height;
  int32_t levels;
  int32_t lastWidth, lastHeight;
};

TEST(SearchArrayPyramid, LevelCountsAndSizesFollowTheHalvingRule) {
  const TPyramidCase cases[] = {
      {100, 40, 2, 50, 20},      // the third level would be 25 x 10
      {4096, 4096, 8, 32, 32},   // capped at 8 levels
      {512, 512, 6, 16, 16},     // the last level is exactly the minimum
      {33, 100, 2, 16, 50},      // odd sizes halve with integer division
      {31, 64, 1, 31, 64},       // too narrow for a second level
  };
  for (const TPyramidCase& c : cases) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(c.width, c.height));
    image.Fill(90, 120, 30);  // uniform keeps the 4096 x 4096 case cheap
    TSearchArrayList quiet, list;
    list.diagnostics = stdout;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(quiet.buildSearchArray(&image, nullptr, 0, 0, 0.0f, 0.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // silent unless a host asks for the line
    testing::internal::CaptureStdout();
    ASSERT_TRUE(list.buildSearchArray(&image, nullptr, 0, 0, 0.0f, 0.0f));
    const std::string out = testing::internal::GetCapturedStdout();
    const SearchArray& a = list[0];
    ASSERT_EQ(static_cast<int32_t>(a.levels.size()), c.levels) << c.width << "x" << c.height;
    EXPECT_EQ(a.levels[0], &image);
    for (size_t k = 1; k < a.levels.size(); ++k) {
      EXPECT_EQ(a.levels[k]->width, a.levels[k - 1]->width / 2);
      EXPECT_EQ(a.levels[k]->height, a.levels[k - 1]->height / 2);
    }
    EXPECT_EQ(a.levels.back()->width, c.lastWidth);
    EXPECT_EQ(a.levels.back()->height, c.lastHeight);
    EXPECT_TRUE(a.maskLevels.empty());
    EXPECT_EQ(out, "SearchArray[0] Pyramid built with " + std::to_string(c.levels) + " levels, minSize: " +
                       std::to_string(c.lastWidth) + "x" + std::to_string(c.lastHeight) + "\n");
  }
}

TEST(SearchArrayPyramid, LevelsAlternateEvenAndOddReductions) {
  TBitmap3U8 image;
  testimages::MakeRandom(image, 150, 130, 0, 3);
  TSearchArrayList list;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(list.buildSearchArray(&image, nullptr, 0, 0, 0.0f, 0.0f));
  testing::internal::GetCapturedStdout();
  const SearchArray& a = list[0];
  ASSERT_EQ(a.levels.size(), 4u);
  const TBitmap3* prev = &image;
  for (size_t k = 1; k < a.levels.size(); ++k) {
    TBitmap3U8 expected;
    ASSERT_TRUE(expected.Create(prev->width / 2, prev->height / 2));
    ASSERT_TRUE((k & 1) ? expected.Reduce2xEven(*prev) : expected.Reduce2xOdd(*prev));
    EXPECT_TRUE(testimages::SameSamples(static_cast<const TBitmap3U8&>(*a.levels[k]), expected)) << "level " << k;
    prev = a.levels[k];
  }
  EXPECT_EQ(list.errorScale, 65025.0f);
}

TEST(SearchArrayPyramid, CoarseMaskPixelIsEnabledOnlyWhenEveryCoveredPixelIs) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(64, 64));
  image.Fill(0, 0, 0);
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(64, 64, 255));
  mask.Fill(255);
  mask.At(5, 7) = 254;  // anything but 255 disables
  TSearchArrayList list;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(list.buildSearchArray(&image, &mask, 0, 0, 0.0f, 0.0f));
  testing::internal::GetCapturedStdout();
  const SearchArray& a = list[0];
  ASSERT_EQ(a.maskLevels.size(), a.levels.size());
  EXPECT_EQ(a.maskLevels[0], &mask);
  EXPECT_FALSE(a.maskFull);
  for (size_t k = 0; k < a.maskLevels.size(); ++k) {
    const TBitmap1U8& m = *a.maskLevels[k];
    ASSERT_EQ(m.width, a.levels[k]->width);
    ASSERT_EQ(m.height, a.levels[k]->height);
    int32_t disabled = 0;
    for (int32_t y = 0; y < m.height; ++y)
      for (int32_t x = 0; x < m.width; ++x)
        if (m.At(x, y) != 255) {
          ++disabled;
          EXPECT_TRUE(x == (5 >> k) && y == (7 >> k)) << "level " << k;
        }
    EXPECT_EQ(disabled, 1) << "level " << k;
  }
}

TEST(SearchArrayPyramid, MaskOfAnotherSizeGivesNoMaskPyramid) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(64, 64));
  image.Fill(0, 0, 0);
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(64, 63, 255));
  mask.Fill(255);
  TSearchArrayList list;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(list.buildSearchArray(&image, &mask, 0, 0, 0.0f, 0.0f));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(list[0].maskLevels.empty());
  EXPECT_EQ(list[0].levels.size(), 3u);
}

TEST(SearchArrayList, ClearEmptiesTheListAndTheNextBuildStartsAtIndexZero) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(40, 40));
  image.Fill(1, 2, 3);
  TSearchArrayList list;
  list.diagnostics = stdout;  // the line tells the index each build took
  testing::internal::CaptureStdout();
  ASSERT_TRUE(list.buildSearchArray(&image, nullptr, 0, 0, 0.0f, 0.0f));
  ASSERT_TRUE(list.buildSearchArray(&image, nullptr, 0, 1, 0.0f, 0.0f));
  list.clear();
  EXPECT_EQ(list.size(), 0u);
  list.errorScale = 0;
  ASSERT_TRUE(list.buildSearchArray(&image, nullptr, 3, 2, 4.5f, 0.0f));
  const std::string out = testing::internal::GetCapturedStdout();
  // Indices 0 and 1, then 0 again after clear.
  const size_t second = out.find('\n') + 1, third = out.find('\n', second) + 1;
  EXPECT_EQ(out.compare(0, 15, "SearchArray[0] "), 0);
  EXPECT_EQ(out.compare(second, 15, "SearchArray[1] "), 0);
  EXPECT_EQ(out.compare(third, 15, "SearchArray[0] "), 0);
  EXPECT_EQ(list.errorScale, 65025.0f);
  EXPECT_EQ(image.width, 40);  // level 0 is borrowed and survives clear
  EXPECT_EQ(list[0].seedGroup, 3);
  EXPECT_EQ(list[0].variant, 2);
  EXPECT_EQ(list[0].periodX, 4.5f);
  EXPECT_EQ(list[0].phaseX, -1);
  EXPECT_EQ(list[0].phaseY, -1);
}

TEST(SearchArrayList, ReferencePhaseFromTheMirroredVariantSetsTheWholeSeedGroup) {
  TBitmap3U8 seed, other;
  ASSERT_TRUE(seed.Create(200, 100));
  ASSERT_TRUE(other.Create(64, 64));
  seed.Fill(0, 0, 0);
  other.Fill(0, 0, 0);
  TSearchArrayList list;
  testing::internal::CaptureStdout();
  for (int32_t variant : {0, 1, 2, 4}) ASSERT_TRUE(list.buildSearchArray(&seed, nullptr, 0, variant, 20.0f, 0.0f));
  ASSERT_TRUE(list.buildSearchArray(&other, nullptr, 4, 0, 0.0f, 0.0f));
  testing::internal::GetCapturedStdout();

  list.setReferencePhase(2, 10, 20);  // the mirrored variant
  const int32_t expected[4][2] = {{190, 20}, {190, 80}, {10, 20}, {10, 80}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i].phaseX, expected[i][0]) << "variant index " << i;
    EXPECT_EQ(list[i].phaseY, expected[i][1]) << "variant index " << i;
  }
  EXPECT_EQ(list[4].phaseX, -1);  // another seed group is untouched

  list.setReferencePhase(0, 50, 50);  // the first use fixes the phase for good
  EXPECT_EQ(list[0].phaseX, 190);
  EXPECT_EQ(list[3].phaseY, 80);
}

struct TRectCase {
  const char* name;
  int32_t width, height;
  std::vector<TRect> enabled;  // rectangles set to 255 on a 0 mask
  int32_t expectW, expectH;
};

TEST(LargestEnabledRect, BestRectangles) {
  const TRectCase cases[] = {
      {"all enabled", 10, 10, {{0, 0, 10, 10}}, 10, 10},
      {"nothing enabled", 8, 8, {}, 0, 0},
      {"a 30 x 500 strip", 300, 500, {{100, 0, 130, 500}}, 30, 500},
      // The 4 x 2 block below the first row is found although no rectangle grown from a
      // top-left corner reaches it.
      {"ragged top edge", 4, 3, {{0, 0, 1, 3}, {1, 1, 4, 3}}, 4, 2},
      // Elongated shapes score their side difference on top of the area.
      {"1 x 4 beats 2 x 2", 6, 6, {{0, 0, 2, 2}, {4, 0, 5, 4}}, 1, 4},
      {"two full-width bands", 5, 10, {{0, 0, 5, 2}, {0, 3, 5, 10}}, 5, 7},
  };
  for (const TRectCase& c : cases) {
    TBitmap1U8 mask;
    ASSERT_TRUE(mask.Create(c.width, c.height, 255));
    mask.Fill(0);
    for (const TRect& r : c.enabled) mask.FillRect(r, 255);
    int32_t w = -1, h = -1;
    ASSERT_TRUE(largestEnabledRect(mask, &w, &h)) << c.name;
    EXPECT_EQ(w, c.expectW) << c.name;
    EXPECT_EQ(h, c.expectH) << c.name;
  }
}

// A straightened seed's mask: the excluded band's edge is slanted. Excluding the top or the
// bottom quarter must leave about the same rectangle.
TEST(LargestEnabledRect, SlantedBandsAtTopAndBottomAreAlike) {
  const int32_t size = 400;
  for (bool top : {true, false}) {
    TBitmap1U8 mask;
    ASSERT_TRUE(mask.Create(size, size, 255));
    mask.Fill(255);
    for (int32_t x = 0; x < size; ++x) {
      const int32_t edge = size / 4 + x / 20;  // falls 20 rows across the width
      if (top)
        mask.FillRect({x, 0, x + 1, edge}, 0);
      else
        mask.FillRect({x, size - edge, x + 1, size}, 0);
    }
    int32_t w = -1, h = -1;
    ASSERT_TRUE(largestEnabledRect(mask, &w, &h));
    EXPECT_EQ(w, size) << (top ? "top" : "bottom");
    EXPECT_EQ(h, size - size / 4 - (size - 1) / 20) << (top ? "top" : "bottom");
  }
}

TEST(LargestEnabledRect, ValuesBelow255AreDisabled) {
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(6, 6, 255));
  mask.Fill(254);
  int32_t w = -1, h = -1;
  ASSERT_TRUE(largestEnabledRect(mask, &w, &h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

}  // namespace

// Which axis one-way locks run along, and which of them leave a window too few positions of
// one phase: a 184 x 124 seed and a 64-pixel window have 121 positions across, so a period of
// 51 leaves 3 of one phase, one of 38 leaves 4.
TEST(SearchArrayList, OneWayLocksAndCrowdedLocks) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(184, 124));
  image.Fill(1, 2, 3);
  struct TCase {
    float periods[2][2];  // two arrays' (x, y) periods
    int32_t axis;
    bool dropped[2];
  } cases[] = {
      {{{51, 0}, {0, 0}}, TSearchArrayList::kLockRows, {true, false}},
      {{{38, 0}, {38, 0}}, TSearchArrayList::kLockRows, {false, false}},
      {{{0, 21}, {0, 0}}, TSearchArrayList::kLockColumns, {true, false}},  // 61 rows: 3 of one phase
      {{{0, 20}, {0, 0}}, TSearchArrayList::kLockColumns, {false, false}},  // 4
      {{{51, 0}, {0, 21}}, TSearchArrayList::kLockGlobal, {true, true}},   // mixed directions
      {{{51, 40}, {0, 0}}, TSearchArrayList::kLockGlobal, {false, false}},  // a lattice is never dropped
      {{{0, 0}, {0, 0}}, TSearchArrayList::kLockGlobal, {false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.periods[0][0] << "," << c.periods[0][1] << " / " << c.periods[1][0] << ","
                                    << c.periods[1][1]);
    TSearchArrayList list;
    for (int32_t i = 0; i < 2; ++i)
      ASSERT_TRUE(list.buildSearchArray(&image, nullptr, i, 0, c.periods[i][0], c.periods[i][1]));
    EXPECT_EQ(list.oneWayAxis(), c.axis);
    list.dropCrowdedLocks(64);
    EXPECT_EQ(list[0].lockDropped, c.dropped[0]);
    EXPECT_EQ(list[1].lockDropped, c.dropped[1]);
  }
}
