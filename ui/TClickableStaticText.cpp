/*
 * Binds a left press on the label to a Notify call on its observer and shows a hand cursor over
 * it.
 */
#include "ui/TClickableStaticText.h"

TClickableStaticText::TClickableStaticText(TGenericObserver* observer, wxWindow* parent, wxWindowID id,
                                           const wxString& label, const wxPoint& position, const wxSize& size,
                                           long style)
    : wxStaticText(parent, id, label, position, size, style), observer_(observer) {
  Bind(wxEVT_LEFT_DOWN, &TClickableStaticText::OnLeftDown, this);
  SetCursor(wxCursor(wxCURSOR_HAND));
}

void TClickableStaticText::OnLeftDown(wxMouseEvent& event) {
  if (observer_) observer_->Notify(GetId(), -1, 0);
  // Skipped, so the default handling of the press still runs.
  event.Skip();
}
