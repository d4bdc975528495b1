/*
 * Builds the frame shared by the seed dialogs. The constructor keeps the art and sets the icon. A
 * subclass then creates its image window, its optional status text and its buttons, and calls
 * Build once; Build lays out every part in one vertical sizer and then places the window. While
 * the dialog is open, Placement reads the live rectangle. EndModal snapshots that rectangle before
 * closing, so callers can still read where the dialog was after it is gone, along with the
 * auto-show selection.
 */
#include "core/seed/dialogs/TSeedDialog.h"

#include <wx/animate.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// Only the explanation text uses this id.
constexpr int kExplanationId = 5105;

}  // namespace

TSeedDialog::TSeedDialog(wxWindow* parent, const wxString& title, const TSeedDialogArt& art)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      art_(art) {
  // An invalid icon is skipped, so the window keeps whatever icon it already had.
  if (art.icon.IsOk()) SetIcon(art.icon);
}

void TSeedDialog::Build(const wxString& explanation, wxStaticText* status, wxWindow* imageWindow,
                        const wxArrayString& modes, int32_t mode, const std::vector<wxButton*>& buttons,
                        const TSeedDialogPlacement& placement) {
  wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
           wxALL, 8);
  top->Add(new wxStaticText(this, kExplanationId, explanation), 1, wxALL | wxALIGN_CENTER_VERTICAL, 8);
  // The animation is added only when it is valid, and it starts playing at once so that it runs
  // while the dialog is shown.
  if (art_.animation.IsOk()) {
    wxAnimationCtrl* animation = new wxAnimationCtrl(this, kAnimationId, art_.animation);
    animation->Play();
    top->Add(animation, 0, wxALL | wxALIGN_CENTER_VERTICAL, 8);
  }

  wxBoxSizer* modeRow = new wxBoxSizer(wxHORIZONTAL);
  reset_ = new wxButton(this, kResetId, "Reset to Detected Settings");
  modes_ = new wxChoice(this, kModeId, wxDefaultPosition, wxDefaultSize, modes);
  // An out-of-range mode falls back to the first entry: with two entries, mode 5 or -1 both select
  // 0.
  modes_->SetSelection(mode >= 0 && mode < static_cast<int32_t>(modes.size()) ? mode : 0);
  modeRow->Add(reset_, 0, wxALIGN_CENTER_VERTICAL);
  modeRow->AddStretchSpacer(1);
  modeRow->Add(new wxStaticText(this, wxID_ANY, "Automatically Show this Dialog:"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  modeRow->Add(modes_, 0, wxALIGN_CENTER_VERTICAL);

  wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  buttonRow->AddStretchSpacer(1);
  // The stretch spacer pushes the buttons to the right, in the order given; the first becomes the
  // default, so Enter triggers it.
  for (wxButton* b : buttons) buttonRow->Add(b, 0, wxLEFT, 8);
  if (!buttons.empty()) buttons.front()->SetDefault();

  // Fit honours this minimum, so the fitted dialog leaves at least 420 x 420 for the image.
  imageWindow->SetMinSize(wxSize(420, 420));
  wxBoxSizer* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 0, wxEXPAND);
  all->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  if (status) all->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  all->Add(imageWindow, 1, wxEXPAND | wxALL, 8);
  all->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  all->Add(modeRow, 0, wxEXPAND | wxALL, 8);
  all->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  all->Add(buttonRow, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(all);

  // A stored placement is used only when both sides are positive; for example, {10, 20, 0, 300}
  // centres the dialog instead.
  if (placement.width > 0 && placement.height > 0) {
    SetSize(placement.left, placement.top, placement.width, placement.height);
  } else {
    CentreOnParent();
  }
}

int32_t TSeedDialog::AutoShowMode() const {
  // Before Build there is no choice, and an empty selection (-1) also reads as mode 0.
  const int selection = modes_ ? modes_->GetSelection() : 0;
  return selection < 0 ? 0 : selection;
}

TSeedDialogPlacement TSeedDialog::Placement() const {
  // After closing, this returns the rectangle EndModal captured rather than the window's current
  // one.
  if (closed_) return closedAt_;
  const wxRect r = GetRect();
  return {r.x, r.y, r.width, r.height};
}

void TSeedDialog::EndModal(int code) {
  // Placement must run before closed_ is set, so that it reads the live rectangle instead of the
  // empty snapshot.
  closedAt_ = Placement();
  closed_ = true;
  wxDialog::EndModal(code);
}
