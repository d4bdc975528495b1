#include "ui/hosted/TMainDialog.h"

#include <wx/icon.h>
#include <wx/sizer.h>

#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"

wxBEGIN_EVENT_TABLE(TMainDialog, wxDialog)
  EVT_CLOSE(TMainDialog::OnClose)
  EVT_CHAR_HOOK(TMainDialog::OnCharHook)
wxEND_EVENT_TABLE()

TMainDialog::TMainDialog(TCanvasImage& canvas, wxWindow* parent, const wxPoint& position, const wxSize& size,
                         const TContentFactory& makeContent)
    : wxDialog(parent, wxID_ANY, "Tessaran", position, size, wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER,
               "dialog") {
  const wxBitmap icon = BitmapFromPng(kMainappPng, kMainappPngSize);
  if (icon.IsOk()) {
    wxIcon mainapp;
    mainapp.CopyFromBitmap(icon);
    SetIcon(mainapp);
  }
  content_ = makeContent(this, canvas, GetClientSize());
  if (content_) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content_->Window(), 1, wxEXPAND);
    SetSizer(sizer);
  }
}

void TMainDialog::OnClose(wxCloseEvent&) {
  // The same path as the Cancel button: the content saves its settings and the standard button
  // handling ends the modal loop. End it here only when nothing did.
  if (content_) {
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(content_->Window());
    content_->Window()->GetEventHandler()->ProcessEvent(cancel);
  }
  if (IsModal()) EndModal(wxID_CANCEL);
}

void TMainDialog::OnCharHook(wxKeyEvent& event) {
  if (content_ && content_->HandleHelpKey(event)) return;
  event.Skip();
}
