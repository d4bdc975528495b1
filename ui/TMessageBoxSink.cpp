#include "ui/TMessageBoxSink.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
// after msgdlg.h, which declares its base
#include <wx/generic/msgdlgg.h>

namespace {

// Centres box on owner, kept on owner's monitor. The toolkit's own centring fell back to the
// screen's centre now and then (when it took the monitor's work area for unknown).
void CentreOn(wxWindow& box, const wxWindow* owner) {
  if (!owner) return;
  const wxRect around = owner->GetScreenRect();
  const wxSize size = box.GetSize();
  wxPoint at(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
  const int index = wxDisplay::GetFromWindow(owner);
  const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
  at.x = std::max(screen.x, std::min(at.x, screen.GetRight() + 1 - size.x));
  at.y = std::max(screen.y, std::min(at.y, screen.GetBottom() + 1 - size.y));
  box.Move(at);
}

}  // namespace

// The toolkit's own box was placed before its size was final and came out up to a hundred
// pixels beside its window's centre; this one is laid out first and then centred.
int TMessageBoxSink::Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  if (!(style & (wxOK | wxYES_NO | wxCANCEL))) style |= wxOK;
  wxWindow* owner = parent ? parent : wxTheApp->GetTopWindow();
  wxGenericMessageDialog box(owner, text, caption, style | wxCENTRE);
  const wxWindow* frame = owner ? wxGetTopLevelParent(owner) : nullptr;
  // The box makes its window when it is shown. A window manager may place a new window by its
  // own rules: once shown, the box asks again.
  box.Bind(wxEVT_SHOW, [&box, frame](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    box.CallAfter([&box, frame] {
      // The toolkit skips a move to where it believes the box already is: a step aside first.
      box.Move(box.GetPosition() + wxPoint(1, 0));
      CentreOn(box, frame);
    });
  });
  switch (box.ShowModal()) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_HELP: return wxHELP;
    default: return wxCANCEL;
  }
}
