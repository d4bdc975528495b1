#pragma once
// Seed scale sliders: positions 0..280 with 140 in the middle stand for 40..240 percent, the
// left half stretched so that 40..100 percent gets as much travel as 100..240.
#include <cstdint>

#include <wx/string.h>

class TSeedScaleMapping {
public:
  static constexpr float kMinPosition = 0;
  static constexpr float kMaxPosition = 280;
  static constexpr float kMiddlePosition = 140;
  static constexpr float kMinPercent = 40;
  static constexpr float kMaxPercent = 240;

  static float PositionToPercent(float position);
  static float PercentToPosition(float percent);
  // The percentage of a position rounded half away from zero, as the label shows it ("70%").
  static wxString PercentLabel(float position);
  // a and b differ by more than the single-precision epsilon of the larger magnitude.
  static bool Differ(float a, float b);
  // Rounded half away from zero.
  static int32_t Round(float value);
};
