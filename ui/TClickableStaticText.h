#pragma once
// A label that reports a left click to its observer as Notify(its identifier, -1, 0).
#include <wx/stattext.h>

#include "core/engine/TGenericObserver.h"

class TClickableStaticText : public wxStaticText {
public:
  TClickableStaticText(TGenericObserver* observer, wxWindow* parent, wxWindowID id, const wxString& label,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = 0);

private:
  void OnLeftDown(wxMouseEvent& event);

  TGenericObserver* observer_;
};
