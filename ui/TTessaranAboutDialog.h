#pragma once
// The about box: logo, version, a short description, the publisher's notice and three links
// that open in the default browser.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxHyperlinkEvent;

class TTessaranAboutDialog : public wxDialog {
public:
  static constexpr int kOk = 5100;

  // `standalone` picks the update page of the standalone program or of the plug-in.
  TTessaranAboutDialog(wxWindow* parent, const wxBitmap& logo, bool standalone);

private:
  void OnLink(wxHyperlinkEvent& event);
  void OnOk(wxCommandEvent& event);
};
