// The seed controls as plain values: the slider mapping, showing and reading a seed, and what
// each edit does to the controls and to the wait before the seed is prepared again.
#include <gtest/gtest.h>

#include "ui/TSeedControlValues.h"
#include "ui/TSeedScaleMapping.h"

namespace {

using M = TSeedScaleMapping;
using V = TSeedControlValues;

// The cases fix a slider of two straight pieces. Positions 0 to 140 cover 40% to 100% at 60/140
// percent per step, so 70 gives 40 + 70 × 60 / 140 = 70. Positions 140 to 280 cover 100% to 240%
// one for one, so 210 gives 170. Positions outside 0..280 are clamped to the ends.
TEST(SeedScaleMapping, PositionsAndPercentages) {
  struct Case {
    float position, percent;
  } cases[] = {{0, 40}, {70, 70}, {140, 100}, {210, 170}, {280, 240}, {-5, 40}, {300, 240}};
  for (const Case& c : cases) {
    EXPECT_NEAR(M::PositionToPercent(c.position), c.percent, 1e-4) << c.position;
    // Round is checked as well, so that the label for each case shows the same whole percent as
    // the exact value.
    EXPECT_EQ(M::Round(M::PositionToPercent(c.position)), M::Round(c.percent)) << c.position;
  }
  struct Back {
    float percent, position;
  } backs[] = {{40, 0}, {70, 70}, {100, 140}, {170, 210}, {240, 280}, {10, 0}, {500, 280}};
  // The inverse clamps too: 10% lies below the 40% floor and goes to position 0, and 500% goes to
  // position 280.
  for (const Back& b : backs) EXPECT_NEAR(M::PercentToPosition(b.percent), b.position, 1e-4) << b.percent;
  // Every whole percentage survives a trip through the slider, as the label shows it.
  for (int s = 40; s <= 240; ++s) EXPECT_EQ(M::Round(M::PositionToPercent(M::PercentToPosition(s))), s);
  // PercentLabel takes a slider position, not a percentage. Position 70 reads "70%" only because
  // the lower piece crosses 70 there, while position 210 reads "170%".
  EXPECT_EQ(M::PercentLabel(70), "70%");
  EXPECT_EQ(M::PercentLabel(210), "170%");
}

// Every switch, the flip mask and both scales are set, so the read-back test can compare each
// field. hScale 163.5 is not a whole percent, so the comparison of the scales needs a tolerance.
// Setting repeatRight gives the seed a cell, and ForSeed then enables snap.
TSeedSettings PatternSeed() {
  TSeedSettings s;
  s.hScale = 163.5f;
  s.vScale = 70;
  s.scaleLocked = false;
  s.scaleSnap = true;
  s.yBalance = false;
  s.ccBalance = true;
  // The horizontal and both-ways bits are set without the vertical one, so each checkbox is
  // checked against its own bit.
  s.flipMask = kFlipHorizontal | kFlipBoth;
  s.repeatRight = 12;
  s.needsGridPattern = true;
  return s;
}

TEST(SeedControlValues, ShowAndReadBackASeed) {
  const TSeedSettings seed = PatternSeed();
  // ForSeed maps yBalance to the light box, ccBalance to the colour box and each flipMask bit to
  // its own flip box.
  const V v = V::ForSeed(&seed);
  EXPECT_TRUE(v.enabled);
  EXPECT_TRUE(v.snapEnabled);
  EXPECT_TRUE(v.patternNeeded);
  EXPECT_FALSE(v.light);
  EXPECT_TRUE(v.color);
  EXPECT_TRUE(v.flipHorizontal);
  EXPECT_FALSE(v.flipVertical);
  EXPECT_TRUE(v.flipBoth);
  TSeedSettings back;
  // The read-back target is a separate, default TSeedSettings. The round trip must give values
  // that ChangesSeed treats as equal, so showing a seed never counts as an edit.
  v.ReadInto(back);
  EXPECT_NEAR(back.hScale, seed.hScale, 1e-4);
  EXPECT_NEAR(back.vScale, seed.vScale, 1e-4);
  EXPECT_EQ(back.scaleLocked, seed.scaleLocked);
  EXPECT_EQ(back.scaleSnap, seed.scaleSnap);
  EXPECT_EQ(back.yBalance, seed.yBalance);
  EXPECT_EQ(back.ccBalance, seed.ccBalance);
  EXPECT_EQ(back.flipMask, seed.flipMask);
  EXPECT_FALSE(V::ChangesSeed(back, seed));

  TSeedSettings plain;  // no pattern: snap unusable
  EXPECT_FALSE(V::ForSeed(&plain).snapEnabled);
}

TEST(SeedControlValues, WithoutASeedEverythingIsNeutral) {
  // Without a seed the controls are disabled, both sliders sit at the 100% position and only the
  // lock is on.
  const V v = V::ForSeed(nullptr);
  EXPECT_FALSE(v.enabled);
  EXPECT_FALSE(v.snapEnabled);
  EXPECT_EQ(M::PercentLabel(v.widthPosition), "100%");
  EXPECT_EQ(M::PercentLabel(v.heightPosition), "100%");
  EXPECT_TRUE(v.scaleLock);
  EXPECT_FALSE(v.snap || v.light || v.color || v.flipHorizontal || v.flipVertical || v.flipBoth || v.patternNeeded);
}

TEST(SeedControlValues, LockWithoutSnapMakesTheHeightFollowTheWidth) {
  TSeedSettings seed;
  seed.scaleLocked = true;
  seed.scaleSnap = false;
  V v = V::ForSeed(&seed);
  v.widthPosition = 210;
  // While locked without snap, moving the width slider (true) copies its position onto the height
  // slider and asks for the free-slide wait.
  EXPECT_EQ(v.SliderMoved(true, seed), V::kSlideDelayFreeMs);
  EXPECT_EQ(v.heightPosition, 210);
  TSeedSettings read = seed;
  v.heightPosition = 100;  // even a stray height is overruled while locked without snap
  // Under this lock, ReadInto takes both scales from the width position, and 210 gives 170% for
  // each.
  v.ReadInto(read);
  EXPECT_FLOAT_EQ(read.hScale, 170);
  EXPECT_FLOAT_EQ(read.vScale, 170);
}

// The wait is 0 when the sliders still match the seed. Otherwise it is kSlideDelaySnapMs with snap
// on and kSlideDelayFreeMs with snap off. The bool says which slider moved, and the lock test
// above passes true for the width slider.
TEST(SeedControlValues, SliderWaitDependsOnSnapAndOnAChange) {
  TSeedSettings seed;
  seed.scaleLocked = false;
  seed.scaleSnap = true;
  V v = V::ForSeed(&seed);
  EXPECT_EQ(v.SliderMoved(true, seed), 0) << "no change, no wait";
  v.heightPosition = 150;
  EXPECT_EQ(v.SliderMoved(false, seed), V::kSlideDelaySnapMs);
  // The width slider stays at 140, which is the 100% position.
  EXPECT_EQ(v.widthPosition, 140) << "unlocked sliders move alone";
  seed.scaleSnap = false;
  EXPECT_EQ(v.SliderMoved(false, seed), V::kSlideDelayFreeMs);
}

// The seed shows at position 70 (70%) and position 210 (170%). A reset puts each chosen slider
// back at 140 (100%), and the untouched one keeps its place unless the lock is on.
TEST(SeedControlValues, LabelResets) {
  TSeedSettings seed;
  seed.scaleLocked = false;
  seed.hScale = 70;
  seed.vScale = 170;
  struct Case {
    bool locked, width, height;
    float widthAfter, heightAfter;
  } cases[] = {
      {false, true, false, 140, 210},  // "Width:" alone
      {false, false, true, 70, 140},   // "Height:" alone
      {false, true, true, 140, 140},   // "Seed Scale:"
      {true, true, false, 140, 140},   // the lock extends a reset to both
      {true, false, true, 140, 140},
  };
  // Each case starts from fresh values, so a reset cannot carry over into the next case.
  for (const Case& c : cases) {
    V v = V::ForSeed(&seed);
    v.scaleLock = c.locked;
    EXPECT_EQ(v.ResetScale(c.width, c.height, seed), V::kClickDelayMs);
    EXPECT_NEAR(v.widthPosition, c.widthAfter, 1e-4);
    EXPECT_NEAR(v.heightPosition, c.heightAfter, 1e-4);
  }
  // A default seed's sliders already sit at 140.
  TSeedSettings atHundred;
  V v = V::ForSeed(&atHundred);
  EXPECT_EQ(v.ResetScale(true, true, atHundred), 0) << "nothing to reset, no wait";
}

TEST(SeedControlValues, LockClickJoinsDifferentScales) {
  TSeedSettings seed;
  seed.scaleLocked = false;
  seed.hScale = 120;
  seed.vScale = 80;
  V v = V::ForSeed(&seed);
  // Locking 120% against 80% moves both sliders to one position and writes the lock into the seed
  // as well. That is a change, so it gets the click wait.
  EXPECT_EQ(v.LockClicked(seed), V::kClickDelayMs);
  EXPECT_TRUE(v.scaleLock);
  EXPECT_TRUE(seed.scaleLocked);
  EXPECT_EQ(v.heightPosition, v.widthPosition);
  EXPECT_EQ(v.LockClicked(seed), 0) << "unlocking changes no scale";
  EXPECT_FALSE(seed.scaleLocked);
}

TEST(SeedControlValues, SnapOffWithLockShowsTheJoinedScales) {
  TSeedSettings seed;
  seed.scaleLocked = true;
  seed.scaleSnap = true;
  seed.hScale = 150;
  seed.vScale = 130;  // snapping made them differ
  seed.repeatRight = 8;
  V v = V::ForSeed(&seed);
  v.snap = false;
  // Turning snap off while locked makes the sliders show one joined scale in place of the two
  // snapped ones. That change gets a click wait even though snap was already false in the values.
  EXPECT_EQ(v.SnapClicked(seed), V::kClickDelayMs);
  EXPECT_FALSE(v.snap);
  EXPECT_EQ(v.heightPosition, v.widthPosition);
}

TEST(SeedControlValues, ClearingLabels) {
  // A default-constructed V has every balance and symmetry box off, so clearing them changes
  // nothing and returns 0.
  V v;
  EXPECT_EQ(v.ClearBalance(), 0);
  EXPECT_EQ(v.ClearSymmetry(), 0);
  v.color = true;
  v.flipVertical = true;
  EXPECT_EQ(v.ClearBalance(), V::kClickDelayMs);
  EXPECT_EQ(v.ClearSymmetry(), V::kClickDelayMs);
  EXPECT_FALSE(v.color || v.flipVertical);
}

// The scale cases show the whole-percent resolution. Adding 0.3 to 163.5 stays within what
// ChangesSeed treats as the same value, while moving 70 to 71 does not.
TEST(SeedControlValues, WhatCountsAsAChange) {
  const TSeedSettings seed = PatternSeed();
  struct Case {
    const char* what;
    void (*edit)(TSeedSettings&);
    bool changes;
  } cases[] = {
      {"a fraction of a percent", [](TSeedSettings& s) { s.hScale += 0.3f; }, false},
      {"a whole percent", [](TSeedSettings& s) { s.vScale += 1; }, true},
      {"lock", [](TSeedSettings& s) { s.scaleLocked = !s.scaleLocked; }, true},
      {"snap", [](TSeedSettings& s) { s.scaleSnap = !s.scaleSnap; }, true},
      {"symmetry", [](TSeedSettings& s) { s.flipMask ^= kFlipVertical; }, true},
      {"light", [](TSeedSettings& s) { s.yBalance = !s.yBalance; }, true},
      {"colour", [](TSeedSettings& s) { s.ccBalance = !s.ccBalance; }, true},
  };
  for (const Case& c : cases) {
    TSeedSettings edited = seed;
    c.edit(edited);
    EXPECT_EQ(V::ChangesSeed(edited, seed), c.changes) << c.what;
  }
}

}  // namespace
