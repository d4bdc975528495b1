/*
 * Shows a centred modal message box. When no parent is given, the box is parented to the host's
 * window, and any result other than yes, no or cancel is returned as wxOK.
 */
#include "ui/hosted/THostMessageSink.h"

#include <wx/msgdlg.h>

int THostMessageSink::Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  wxMessageDialog box(parent, text, caption, style | wxCENTRE);
  if (!parent) link_.Parent(box);
  switch (box.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    default: return wxOK;
  }
}
