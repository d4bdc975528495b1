#include "ui/TMessageBoxSink.h"

#include <wx/msgdlg.h>

int TMessageBoxSink::Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  return wxMessageBox(text, caption, style | wxCENTRE, parent);
}
