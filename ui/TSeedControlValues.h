#pragma once
// What the seed controls of the editor panel show, as plain values, and how their edits change
// them: the panel copies these values to and from its widgets, and the edit operations say how
// long to wait before the selected seed is prepared again (0: do not restart the wait).
#include <cstdint>

#include "core/seed/TSeed.h"

class TSeedControlValues {
public:
  // Waits after an edit before the seed is prepared again, in milliseconds.
  static constexpr int32_t kClickDelayMs = 50;
  static constexpr int32_t kSlideDelaySnapMs = 400;
  static constexpr int32_t kSlideDelayFreeMs = 700;

  // The controls showing seed, or the neutral state without one (null).
  static TSeedControlValues ForSeed(const TSeedSettings* seed);

  // Writes the controls' values into seed: scales, lock, snap, balance switches, symmetry.
  // With the lock on and snap off the height scale takes the width scale.
  void ReadInto(TSeedSettings& seed) const;

  float WidthPercent() const;
  float HeightPercent() const;

  // Edits. seed is the selected seed; the caller does nothing when none is selected.
  int32_t BalanceClicked() const { return kClickDelayMs; }
  // A slider moved to its new position (already in widthPosition or heightPosition).
  int32_t SliderMoved(bool widthMoved, const TSeedSettings& seed);
  // Toggles the lock here and in the seed.
  int32_t LockClicked(TSeedSettings& seed);
  // The snap check changed (already in snap).
  int32_t SnapClicked(const TSeedSettings& seed);
  // The "Equalize Seed:" and "Extra Seed Symmetry:" labels clear their checks.
  int32_t ClearBalance();
  int32_t ClearSymmetry();
  // A scale label reset the width and/or the height slider to 100 percent (the lock extends a
  // reset of one slider to both).
  int32_t ResetScale(bool width, bool height, const TSeedSettings& seed);

  // Whether the sliders show other scales than the seed holds.
  bool ScalesDifferFrom(const TSeedSettings& seed) const;
  // Whether settings read from the controls (edited) change anything the seed preparation
  // uses: the rounded scales, lock, snap, symmetry or balance switches.
  static bool ChangesSeed(const TSeedSettings& edited, const TSeedSettings& seed);

  bool enabled = false;      // a seed is shown: the seed controls are usable
  bool snapEnabled = false;  // the seed has a pattern: the snap check and pattern text are usable
  bool light = false;
  bool color = false;
  float widthPosition = 140;
  float heightPosition = 140;
  bool scaleLock = true;
  bool snap = false;
  bool flipHorizontal = false;
  bool flipVertical = false;
  bool flipBoth = false;
  bool patternNeeded = false;  // the pattern button asks for attention ("Click to Edit!")
};
