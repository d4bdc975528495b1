/*
 * Builds the New Canvas dialog: two text fields inside a "Canvas Size" box, seeded with the given
 * width and height, plus OK and Cancel buttons. OK, or Enter in either field, reads both fields
 * through ParseSize and asks CheckCanvasSize to approve them. Every exit goes through Finish,
 * which records the end code and then ends the modal loop or, when the dialog is not modal, hides
 * it.
 */
#include "app/TNewCanvasDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/CanvasSizeMessages.h"
#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"

TNewCanvasDialog::TNewCanvasDialog(wxWindow* parent, uint32_t w, uint32_t h, TMessageSink& sink)
    : wxDialog(parent, wxID_ANY, "New Canvas Image", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      sink_(sink) {
  wxFont font = GetFont();
  if (font.SetFaceName("Verdana")) SetFont(font);
  wxIcon icon;
  icon.CopyFromBitmap(BitmapFromPng(kMainappPng, kMainappPngSize));
  if (icon.IsOk()) SetIcon(icon);

  // Wide enough for five digits plus 16 pixels of margin; the height stays at the default.
  const wxSize fieldSize(GetTextExtent("65535").x + 16, -1);
  auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Canvas Size");
  wxWindow* boxWindow = box->GetStaticBox();
  widthField_ = new wxTextCtrl(boxWindow, kWidthField, wxString::Format("%u", w), wxDefaultPosition, fieldSize,
                               wxTE_PROCESS_ENTER);
  heightField_ = new wxTextCtrl(boxWindow, kHeightField, wxString::Format("%u", h), wxDefaultPosition, fieldSize,
                                wxTE_PROCESS_ENTER);
  const int flags = wxALIGN_CENTER_VERTICAL | wxALL;
  box->Add(new wxStaticText(boxWindow, wxID_ANY, "Width:"), 0, flags, 4);
  box->Add(widthField_, 0, flags, 4);
  box->Add(new wxStaticText(boxWindow, wxID_ANY, "x"), 0, flags, 4);
  box->Add(new wxStaticText(boxWindow, wxID_ANY, "Height:"), 0, flags, 4);
  box->Add(heightField_, 0, flags, 4);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, kOk, "OK");
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, kCancel, "Cancel"), 0, wxALL, 4);
  ok->SetDefault();

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(box, 0, wxALL, 8);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  // Own handlers on the two numbers the toolkit treats as stock OK and Cancel, so none of its
  // default handling (validation, ending with its own codes) runs.
  Bind(wxEVT_BUTTON, &TNewCanvasDialog::OnOk, this, kOk);
  Bind(wxEVT_BUTTON, &TNewCanvasDialog::OnCancel, this, kCancel);
  // Both fields carry wxTE_PROCESS_ENTER, so Enter reaches OnEnter and is checked like OK.
  Bind(wxEVT_TEXT_ENTER, &TNewCanvasDialog::OnEnter, this, kWidthField, kHeightField);
  Bind(wxEVT_CLOSE_WINDOW, &TNewCanvasDialog::OnClose, this);
  // Escape then goes through the same Cancel handler as the button.
  SetEscapeId(kCancel);
  SetAffirmativeId(kOk);
}

// For example "300px" gives 300, "px" or "" gives 0, and "99999999999" gives 0xFFFFFFFF.
uint32_t TNewCanvasDialog::ParseSize(const wxString& text) {
  uint64_t value = 0;
  for (wxUniChar c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint32_t>(c.GetValue() - '0');
    // Checking after each digit keeps value at most 0xFFFFFFFF before the next multiply, so the
    // 64-bit sum cannot overflow.
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

void TNewCanvasDialog::Accept() {
  const uint32_t w = ParseSize(widthField_->GetValue());
  const uint32_t h = ParseSize(heightField_->GetValue());
  // On refusal the fields and the stored width and height stay unchanged and the dialog stays
  // open.
  if (!CheckCanvasSize(w, h, sink_, this)) return;
  width = w;
  height = h;
  Finish(kOk);
}

void TNewCanvasDialog::Finish(int code) {
  // Set before ending, so EndCode is right even when the dialog was never shown modally.
  endCode_ = code;
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}

void TNewCanvasDialog::OnOk(wxCommandEvent&) { Accept(); }
void TNewCanvasDialog::OnEnter(wxCommandEvent&) { Accept(); }
void TNewCanvasDialog::OnCancel(wxCommandEvent&) { Finish(kCancel); }
// The close box ends the dialog as Cancel; without Skip, the toolkit's default close handling does
// not run.
void TNewCanvasDialog::OnClose(wxCloseEvent&) { Finish(kCancel); }
