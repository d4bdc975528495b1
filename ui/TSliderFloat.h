#pragma once
// A slider that keeps an exact float value: reading back after setting gives exactly what was
// set, until the user moves the thumb, whose integer position then becomes the value.
#include <wx/slider.h>

class TSliderFloat : public wxSlider {
public:
  TSliderFloat(wxWindow* parent, wxWindowID id, float value, int minimum, int maximum,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxSL_HORIZONTAL);

  float GetFloatValue();
  void SetFloatValue(float value);

private:
  float value_;
};
