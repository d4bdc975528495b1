#pragma once
// The help page in a window of the program's own, so that it shows without a web browser; a
// link above it opens the same page in the browser. The standalone program keeps it open beside
// the editor; a plug-in shows it modally.
#include <wx/dialog.h>

class wxHtmlLinkEvent;
class wxHtmlWindow;

class THelpWindow : public wxDialog {
public:
  static constexpr const char* kTitle = "Tessaran Help";

  THelpWindow(wxWindow* parent, const wxString& pagePath);

  // False when the page could not be read; the window then shows nothing worth keeping.
  bool PageShown() const { return shown_; }
  const wxString& PagePath() const { return pagePath_; }
  wxHtmlWindow* Page() const { return page_; }
  // The page in the default browser, as the link above it does; false when no launcher started.
  bool OpenInBrowser();

private:
  void OnLink(wxHtmlLinkEvent& event);

  wxString pagePath_;
  wxHtmlWindow* page_ = nullptr;
  bool shown_ = false;
};
