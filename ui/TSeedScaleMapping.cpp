/*
 * Converts between slider positions and seed scale percentages with two linear pieces that meet at
 * position 140 and 100 percent. Inputs outside the range are pinned to the ends, and the result is
 * clamped again.
 */
#include "ui/TSeedScaleMapping.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
}  // namespace

float TSeedScaleMapping::PositionToPercent(float p) {
  float percent;
  if (p < kMinPosition) {
    percent = kMinPercent;
  } else if (p > kMaxPosition) {
    percent = kMaxPercent;
  } else if (p < kMiddlePosition) {
    // 0.007142857 is 1/140, so positions 0..140 map to 40..100 percent; for example, position 35
    // gives 55 percent.
    percent = kMinPercent + p * 0.007142857f * 60.0f;
  } else {
    percent = p - kMiddlePosition + 100.0f;
  }
  return std::clamp(percent, kMinPercent, kMaxPercent);
}

float TSeedScaleMapping::PercentToPosition(float s) {
  float position;
  if (s < kMinPercent) {
    position = kMinPosition;
  } else if (s > kMaxPercent) {
    position = kMaxPosition;
  } else if (s < 100.0f) {
    // 2.3333333 is 140/60, the inverse of the left piece, so 55 percent gives position 35.
    position = (s - kMinPercent) * 2.3333333f;
  } else {
    position = s - 100.0f + kMiddlePosition;
  }
  return std::clamp(position, kMinPosition, kMaxPosition);
}

wxString TSeedScaleMapping::PercentLabel(float position) {
  return wxString::Format("%u%%", static_cast<unsigned>(Round(PositionToPercent(position))));
}

// A relative comparison, so two zeros never differ.
bool TSeedScaleMapping::Differ(float a, float b) {
  return std::fabs(a - b) > std::max(std::fabs(a), std::fabs(b)) * kEpsilon;
}

int32_t TSeedScaleMapping::Round(float value) { return static_cast<int32_t>(std::lround(value)); }
