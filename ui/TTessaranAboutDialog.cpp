/*
 * Builds the about dialog as a fitted, centred column: logo, version, description, notice, three
 * hyperlinks and an OK button. Link clicks are handled here and passed to OpenInBrowser, and both
 * OK and Escape end the dialog with kOk.
 */
#include "ui/TTessaranAboutDialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/BrowserLaunch.h"
#include "ui/WebLinks.h"

TTessaranAboutDialog::TTessaranAboutDialog(wxWindow* parent, const wxBitmap& logo, bool standalone)
    : wxDialog(parent, wxID_ANY, "About Tessaran", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  wxFont font = GetFont();
  if (font.SetFaceName("Verdana")) SetFont(font);
  auto* box = new wxBoxSizer(wxVERTICAL);
  // A logo that failed to load is left out instead of being shown empty.
  if (logo.IsOk()) box->Add(new wxStaticBitmap(this, wxID_ANY, logo), 0, wxALIGN_CENTRE_HORIZONTAL);
  box->AddSpacer(10);
  box->Add(new wxStaticText(this, wxID_ANY, wxString("Version ") + kWebLinkVersion), 0, wxALIGN_CENTRE_HORIZONTAL);
  box->AddSpacer(20);
  box->Add(new wxStaticText(this, wxID_ANY,
                            "Tessaran makes new, seamlessly tiling textures\nfrom your own photographs.",
                            wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
           0, wxALIGN_CENTRE_HORIZONTAL);
  box->AddSpacer(10);
  box->Add(new wxStaticText(this, wxID_ANY, "Published by the Tessaran developers."), 0, wxALIGN_CENTRE_HORIZONTAL);
  box->AddSpacer(20);

  wxString domain = kWebSiteAddress;
  const int scheme = domain.Find("://");
  if (scheme != wxNOT_FOUND) domain = domain.Mid(scheme + 3);
  const struct {
    wxString label, address;
  } links[] = {{"Check for Tessaran updates", BuildUpdateLink(standalone)},
               {"Tell us your suggestions", BuildSuggestionsLink()},
               {domain, BuildHomeLink()}};
  bool first = true;
  for (const auto& link : links) {
    // Puts 10 pixels between links, and none before the first one.
    if (!first) box->AddSpacer(10);
    first = false;
    auto* control = new wxHyperlinkCtrl(this, wxID_ANY, link.label, link.address);
    control->SetHoverColour(wxColour(255, 126, 0));
    box->Add(control, 0, wxALIGN_CENTRE_HORIZONTAL);
  }
  box->AddSpacer(20);
  auto* ok = new wxButton(this, kOk, "OK");
  box->Add(ok, 0, wxALIGN_CENTRE_HORIZONTAL);
  SetAffirmativeId(kOk);
  // OK serves as both the affirmative and the escape identifier, so Escape also ends the dialog
  // with kOk.
  SetEscapeId(kOk);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(box, 1, wxEXPAND | wxALL, 16);
  SetSizerAndFit(outer);
  Centre();
  ok->SetFocus();
  Bind(wxEVT_HYPERLINK, &TTessaranAboutDialog::OnLink, this);
  Bind(wxEVT_BUTTON, &TTessaranAboutDialog::OnOk, this, kOk);
}

// Not skipping marks the event as handled, which keeps the hyperlink control from opening the
// address a second time by itself.
void TTessaranAboutDialog::OnLink(wxHyperlinkEvent& event) { OpenInBrowser(event.GetURL()); }

void TTessaranAboutDialog::OnOk(wxCommandEvent&) {
  // A modeless dialog is only hidden, not destroyed.
  if (IsModal()) EndModal(kOk);
  else Hide();
}
