/*
 * Keeps a float next to the integer slider position: the thumb shows the value rounded, and the
 * stored float is returned for as long as the position still matches it.
 */
#include "ui/TSliderFloat.h"

#include <cmath>

namespace {

// Half away from zero.
int RoundedPosition(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

TSliderFloat::TSliderFloat(wxWindow* parent, wxWindowID id, float value, int minimum, int maximum,
                           const wxPoint& position, const wxSize& size, long style)
    : wxSlider(parent, id, RoundedPosition(value), minimum, maximum, position, size, style), value_(value) {}

float TSliderFloat::GetFloatValue() {
  const int position = GetValue();
  // E.g. value_ 2.4 sits at position 2 and reads back as 2.4; once the thumb is at 3, the value
  // becomes 3.0.
  if (position != RoundedPosition(value_)) value_ = static_cast<float>(position);
  return value_;
}

void TSliderFloat::SetFloatValue(float value) {
  value_ = value;
  SetValue(RoundedPosition(value));
}
