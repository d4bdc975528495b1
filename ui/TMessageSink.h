#pragma once
// Every message box of the editor goes through one of these, so a test can record and answer
// messages instead of blocking on a modal box.
#include <wx/defs.h>
#include <wx/string.h>

class wxWindow;

class TMessageSink {
public:
  virtual ~TMessageSink() = default;
  // Shows a message with wxMessageBox style bits (buttons and icon); returns the button chosen
  // (wxOK, wxYES, wxNO or wxCANCEL).
  virtual int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) = 0;
};
