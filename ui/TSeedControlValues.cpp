/*
 * Maps a seed's settings to control values and back, and applies each control edit to those
 * values. Each edit returns how long to wait before the seed is prepared again. Sliders hold
 * positions, which TSeedScaleMapping converts to percent, so percentages reach a seed only through
 * ReadInto. The edit methods expect the panel to have already stored the new widget state in the
 * fields. They compare against the selected seed to decide whether a wait is needed at all.
 */
#include "ui/TSeedControlValues.h"

#include <cmath>

#include "ui/TSeedScaleMapping.h"

namespace {
// A repeat side no longer than this counts as having no period in that direction.
constexpr float kEpsilon = 1.1920929e-7f;
}  // namespace

TSeedControlValues TSeedControlValues::ForSeed(const TSeedSettings* seed) {
  TSeedControlValues v;
  // Without a seed the member defaults stand: the controls are disabled and the lock is on.
  if (!seed) return v;
  v.enabled = true;
  // Snap is usable when the cell has a period in at least one direction. For example, left = right
  // = 0 with top 5 and bottom 40 gives a height of 35, so snap is enabled.
  v.snapEnabled = !(std::fabs((seed->repeatRight - seed->repeatLeft)) <= kEpsilon && std::fabs((seed->repeatBottom - seed->repeatTop)) <= kEpsilon);
  v.widthPosition = TSeedScaleMapping::PercentToPosition(seed->hScale);
  v.heightPosition = TSeedScaleMapping::PercentToPosition(seed->vScale);
  v.scaleLock = seed->scaleLocked;
  v.snap = seed->scaleSnap;
  v.light = seed->yBalance;
  v.color = seed->ccBalance;
  v.flipHorizontal = (seed->flipMask & kFlipHorizontal) != 0;
  v.flipVertical = (seed->flipMask & kFlipVertical) != 0;
  v.flipBoth = (seed->flipMask & kFlipBoth) != 0;
  v.patternNeeded = seed->needsGridPattern;
  return v;
}

void TSeedControlValues::ReadInto(TSeedSettings& seed) const {
  seed.hScale = WidthPercent();
  seed.vScale = HeightPercent();
  seed.scaleLocked = scaleLock;
  seed.scaleSnap = snap;
  // Runs after both scales are written, so for example sliders at 120 and 90 percent store 120 and
  // 120.
  if (scaleLock && !snap) seed.vScale = seed.hScale;
  seed.yBalance = light;
  seed.ccBalance = color;
  seed.flipMask = (flipHorizontal ? kFlipHorizontal : 0) | (flipVertical ? kFlipVertical : 0) | (flipBoth ? kFlipBoth : 0);
}

float TSeedControlValues::WidthPercent() const { return TSeedScaleMapping::PositionToPercent(widthPosition); }
float TSeedControlValues::HeightPercent() const { return TSeedScaleMapping::PositionToPercent(heightPosition); }

bool TSeedControlValues::ScalesDifferFrom(const TSeedSettings& seed) const {
  return TSeedScaleMapping::Differ(WidthPercent(), seed.hScale) || TSeedScaleMapping::Differ(HeightPercent(), seed.vScale);
}

int32_t TSeedControlValues::SliderMoved(bool widthMoved, const TSeedSettings& seed) {
  if (scaleLock) {
    if (widthMoved) {
      // The moved slider carries the other along, so the comparison below sees both scales.
      heightPosition = widthPosition;
    } else {
      widthPosition = heightPosition;
    }
  }
  // No wait when the positions map back to the seed's own scales. The length of the wait follows
  // the seed's snap flag, not the check's.
  if (!ScalesDifferFrom(seed)) return 0;
  return seed.scaleSnap ? kSlideDelaySnapMs : kSlideDelayFreeMs;
}

int32_t TSeedControlValues::LockClicked(TSeedSettings& seed) {
  scaleLock = !scaleLock;
  // The seed's flag is toggled rather than set from scaleLock, so each side flips from its own
  // state.
  seed.scaleLocked = !seed.scaleLocked;
  // Only locking with different rounded scales moves the height slider and needs a new
  // preparation. Unlocking, or locking equal scales, returns 0.
  if (scaleLock && TSeedScaleMapping::Round(seed.hScale) != TSeedScaleMapping::Round(seed.vScale)) {
    heightPosition = widthPosition;
    return kClickDelayMs;
  }
  return 0;
}

int32_t TSeedControlValues::SnapClicked(const TSeedSettings& seed) {
  // The selected seed stays untouched; the copy shows what it would become.
  TSeedSettings copy = seed;
  ReadInto(copy);
  // When snap is turned off, the controls are rebuilt from the copy, which with the lock on pulls
  // the height slider to the width. enabled is kept from before instead of taken from ForSeed.
  if (!snap) {
    const bool keepEnabled = enabled;
    *this = ForSeed(&copy);
    enabled = keepEnabled;
  }
  return kClickDelayMs;
}

int32_t TSeedControlValues::ClearBalance() {
  // Nothing was checked, so the label click does not restart the wait.
  if (!light && !color) return 0;
  light = color = false;
  return kClickDelayMs;
}

int32_t TSeedControlValues::ClearSymmetry() {
  if (!flipHorizontal && !flipVertical && !flipBoth) return 0;
  flipHorizontal = flipVertical = flipBoth = false;
  return kClickDelayMs;
}

int32_t TSeedControlValues::ResetScale(bool width, bool height, const TSeedSettings& seed) {
  // Slider position of 100 percent.
  const float middle = TSeedScaleMapping::PercentToPosition(100);
  if (width || scaleLock) widthPosition = middle;
  if (height || scaleLock) heightPosition = middle;
  // No wait when the seed already had these scales.
  return ScalesDifferFrom(seed) ? kClickDelayMs : 0;
}

// Scales compare after TSeedScaleMapping::Round, so differences that vanish in rounding do not
// count. The quad and the repeat cell are not compared.
bool TSeedControlValues::ChangesSeed(const TSeedSettings& edited, const TSeedSettings& seed) {
  return TSeedScaleMapping::Round(edited.hScale) != TSeedScaleMapping::Round(seed.hScale) ||
         TSeedScaleMapping::Round(edited.vScale) != TSeedScaleMapping::Round(seed.vScale) ||
         edited.scaleLocked != seed.scaleLocked || edited.scaleSnap != seed.scaleSnap ||
         edited.flipMask != seed.flipMask || edited.yBalance != seed.yBalance || edited.ccBalance != seed.ccBalance;
}
