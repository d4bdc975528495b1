/*
 * Opens a resizable dialog that renders an installed HTML help file, with a hyperlink above it and
 * a Close button below. Web and mail links clicked inside the page are handed to the browser
 * launcher, while other links are left to the HTML window.
 */
#include "ui/THelpWindow.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>

#include "ui/BrowserLaunch.h"
#include "ui/EmbeddedPictures.h"
#include "ui/ImageBridge.h"
#include "ui/Pictures.h"

namespace {

// Window identifier for the hyperlink above the page.
constexpr int kBrowserLink = 1;

}  // namespace

THelpWindow::THelpWindow(wxWindow* parent, const wxString& pagePath)
    : wxDialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER, "help"),
      pagePath_(pagePath) {
  wxIcon icon;
  icon.CopyFromBitmap(BitmapFromPng(kMainappPng, kMainappPngSize));
  if (icon.IsOk()) SetIcon(icon);
  // The page's picture is a PNG file beside it.
  EnsurePngHandler();

  auto* link = new wxHyperlinkCtrl(this, kBrowserLink, "Open this page in the web browser",
                                   wxFileName::FileNameToURL(wxFileName(pagePath_)));
  link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { OpenInBrowser(); });
  page_ = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO);
  // shown_ stays false both when the file is missing and when the HTML window fails to load it.
  shown_ = wxFileName::FileExists(pagePath_) && page_->LoadFile(wxFileName(pagePath_));
  page_->Bind(wxEVT_HTML_LINK_CLICKED, &THelpWindow::OnLink, this);
  auto* close = new wxButton(this, wxID_CLOSE, "Close");
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  // Makes Escape act as the Close button.
  SetEscapeId(wxID_CLOSE);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(link, 0, wxALL, 6);
  sizer->Add(page_, 1, wxEXPAND);
  sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizer(sizer);

  // Wide enough for the page's picture, at most most of the screen.
  const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  SetSize(std::min(760, screen.width * 9 / 10), std::min(860, screen.height * 9 / 10));
  CentreOnParent();
}

bool THelpWindow::OpenInBrowser() { return ::OpenInBrowser(wxFileName::FileNameToURL(wxFileName(pagePath_))); }

void THelpWindow::OnLink(wxHtmlLinkEvent& event) {
  // Pages of the web go to the browser; places in the help page itself stay here.
  const wxString href = event.GetLinkInfo().GetHref();
  if (href.StartsWith("http://") || href.StartsWith("https://") || href.StartsWith("mailto:")) {
    ::OpenInBrowser(href);
    return;
  }
  event.Skip();
}
