/*
 * Builds the start dialog: a prompt, a file button, a clipboard button and, when last seeds exist,
 * a last-seeds button. Each of these buttons records a choice in choice_ and ends the modal loop
 * with kDone. Closing the window ends it with kCancel instead, so callers should read Choice only
 * after kDone. The clipboard button's enabled state is refreshed on construction, on every
 * activation and whenever a press finds no bitmap.
 */
#include "ui/TStartDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "ui/EmbeddedPictures.h"
#include "ui/ImageBridge.h"
#include "ui/Pictures.h"

TStartDialog::TStartDialog(wxWindow* parent, bool lastSeedsAvailable, int lastSelection)
    : wxDialog(parent, wxID_ANY, "Seed Images", wxDefaultPosition, wxSize(375, 210),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  const wxBitmap icon = BitmapFromPng(kMainappPng, kMainappPngSize);
  if (icon.IsOk()) {
    wxIcon windowIcon;
    windowIcon.CopyFromBitmap(icon);
    SetIcon(windowIcon);
  }
  wxFont font = GetFont();
  if (font.SetFaceName("Verdana")) SetFont(font);

  // The escape button: hidden, it only gives Escape its meaning.
  auto* escape = new wxButton(this, kCancel, "");
  escape->Hide();
  // The dialog's standard button handling ends a modal run with the escape identifier, so Escape
  // gives kCancel, the same result as the close box.
  SetEscapeId(kCancel);

  auto* box = new wxBoxSizer(wxVERTICAL);
  box->AddSpacer(4);
  const wxString text = lastSeedsAvailable
                            ? "Would you like to start by adding new seed images\nor by using the last seed images?"
                            : "Tessaran generates new images based on seed images.\n \nPlease start by adding one "
                              "or more seed images:";
  box->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL), 0,
           wxALIGN_CENTRE_HORIZONTAL);
  box->AddSpacer(16);
  box->Add(new wxStaticLine(this), 0, wxEXPAND);
  box->AddSpacer(8);
  auto* fromFile = new wxButton(this, kFromFileId, "Add Seed Image from &File");
  // Proportion 6 on each button makes the buttons share any extra height equally, while the
  // spacers and the prompt keep their size.
  box->Add(fromFile, 6, wxEXPAND);
  box->AddSpacer(8);
  clipboardButton_ = new wxButton(this, kFromClipboardId, "Add Seed Image from &Clipboard");
  box->Add(clipboardButton_, 6, wxEXPAND);
  wxButton* lastSeeds = nullptr;
  if (lastSeedsAvailable) {
    box->AddSpacer(8);
    lastSeeds = new wxButton(this, kLastSeedsId, "Use &Last Seed Image");
    box->Add(lastSeeds, 6, wxEXPAND);
  }
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(box, 1, wxEXPAND | wxALL, 12);
  SetSizer(outer);
  // 375 x 210 at least, larger when the text and buttons need it in this system's font.
  outer->SetSizeHints(this);
  // E.g. a fitted size of 340 x 250 becomes 375 x 250.
  SetSize(wxSize(std::max(375, GetSize().x), std::max(210, GetSize().y)));
  UpdateClipboardButton();
  // Any stored choice other than kChooseFile (0), the clipboard's 2 included, puts the focus on
  // the last-seeds button when that button exists.
  if (lastSelection != 0 && lastSeeds) lastSeeds->SetFocus();
  else fromFile->SetFocus();

  Bind(wxEVT_BUTTON, &TStartDialog::OnFromFile, this, kFromFileId);
  Bind(wxEVT_BUTTON, &TStartDialog::OnFromClipboard, this, kFromClipboardId);
  Bind(wxEVT_BUTTON, &TStartDialog::OnLastSeeds, this, kLastSeedsId);
  Bind(wxEVT_CLOSE_WINDOW, &TStartDialog::OnClose, this);
  Bind(wxEVT_ACTIVATE, &TStartDialog::OnActivate, this);
}

void TStartDialog::UpdateClipboardButton() {
  const bool has = ClipboardHasBitmap();
  // Enable is called only when the state actually changes.
  if (clipboardButton_->IsEnabled() != has) clipboardButton_->Enable(has);
}

void TStartDialog::OnFromFile(wxCommandEvent&) {
  choice_ = kChooseFile;
  EndModal(kDone);
}

void TStartDialog::OnLastSeeds(wxCommandEvent&) {
  choice_ = kChooseLastSeeds;
  EndModal(kDone);
}

void TStartDialog::OnFromClipboard(wxCommandEvent&) {
  // Checks again at press time, because the clipboard may have changed since the last activation;
  // without a bitmap the dialog stays open, the button is disabled and the bell rings.
  if (ClipboardHasBitmap()) {
    choice_ = kChooseClipboard;
    EndModal(kDone);
    return;
  }
  clipboardButton_->Disable();
  wxBell();
}

void TStartDialog::OnClose(wxCloseEvent&) {
  // Neither branch destroys the window, because the handler does not skip the event and so the
  // default close handling never runs.
  if (IsModal()) EndModal(kCancel);
  else Hide();
}

void TStartDialog::OnActivate(wxActivateEvent& event) {
  // Refreshes the clipboard button each time the dialog becomes active, e.g. after the user has
  // copied an image in another program; Skip lets the default activation handling run as well.
  if (event.GetActive()) UpdateClipboardButton();
  event.Skip();
}
