/*
 * Builds the straighten dialog on TSeedDialog's frame. It copies the starting and detected
 * corners, creates the status text and a TQuadWindow over the image, and passes them to Build with
 * two auto-show modes and OK/Cancel. The quad window reports switches between edit and preview
 * through a listener that swaps the status label. Reset pushes the detected corners back into the
 * window. OK copies the window's current corners into result_ before closing.
 */
#include "core/seed/dialogs/TStraightenDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "core/seed/dialogs/TQuadWindow.h"

const wchar_t* const TStraightenDialog::kEditStatus =
    L"Original Image:  (Move mouse outside or press Shift to preview results)";
const wchar_t* const TStraightenDialog::kPreviewStatus = L"Straightened Preview:  (Move mouse inside to edit)";

TStraightenDialog::TStraightenDialog(wxWindow* parent, const TBitmap3U8& image, const TPoint quad[4],
                                     const TPoint resetQuad[4], int32_t mode, const TSeedDialogArt& art,
                                     const TSeedDialogPlacement& placement)
    : TSeedDialog(parent, "Straighten: Are the image elements aligned with the sides?", art) {
  // result_ starts as the given quad, so it still holds the starting corners if the dialog is
  // cancelled.
  for (int32_t i = 0; i < 4; ++i) {
    reset_[i] = resetQuad[i];
    result_[i] = quad[i];
  }
  status_ = new wxStaticText(this, wxID_ANY, kEditStatus);
  window_ = new TQuadWindow(this, kImageWindowId, image, quad);
  if (art_.cursor.IsOk()) window_->SetCursor(art_.cursor);
  // The listener uses status_, which must already exist when the window can first report a switch.
  window_->SetViewListener([this](bool preview) { status_->SetLabel(preview ? kPreviewStatus : kEditStatus); });

  wxArrayString modes;
  modes.Add("Don't Show Automatically");
  modes.Add("Always (On Every Seed Add)");
  // OK is listed first, so Build makes it the default button.
  Build("If the elements in the image are not aligned with the horizontal and vertical sides,\n"
        "move the 4 corner points below so that the resulting image is straightened.\n"
        "To see the straightened image, move the mouse outside the edit area or press Shift.\n"
        "Select the largest possible area, so that more pixels are available to Tessaran.",
        status_, window_, modes, mode, {new wxButton(this, wxID_OK, "OK"), new wxButton(this, wxID_CANCEL, "Cancel")},
        placement);

  // Only Reset and OK get handlers here; Cancel is left to wxDialog's standard handling.
  Bind(wxEVT_BUTTON, &TStraightenDialog::OnReset, this, kResetId);
  Bind(wxEVT_BUTTON, &TStraightenDialog::OnOk, this, wxID_OK);
  window_->SetFocus();
}

void TStraightenDialog::OnReset(wxCommandEvent&) { window_->SetQuad(reset_); }

void TStraightenDialog::OnOk(wxCommandEvent&) {
  // The corners are copied before EndModal, while the window is still in use.
  for (int32_t i = 0; i < 4; ++i) result_[i] = window_->Quad()[i];
  EndModal(wxID_OK);
}
