/*
 * Builds a TSeedDialog around a TGridSelectWindow and tracks three cells: detected_ for the reset,
 * the window's working cell, and result_. result_ starts as the given cell and is replaced only on
 * the way to wxID_OK. The enabled state of the reset button is recomputed at the start, after each
 * reset and after each finished drag.
 */
#include "core/seed/dialogs/TPatternGridDialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>

#include "core/seed/dialogs/TGridSelectWindow.h"

TPatternGridDialog::TPatternGridDialog(wxWindow* parent, const TBitmap3U8& image, const float cell[4],
                                       const float detected[4], int32_t mode, const TSeedDialogArt& art,
                                       const TSeedDialogPlacement& placement)
    : TSeedDialog(parent, "Pattern Grid: Do you see a pattern in this image?", art) {
  for (int32_t i = 0; i < 4; ++i) {
    detected_[i] = detected[i];
    result_[i] = cell[i];
  }
  window_ = new TGridSelectWindow(this, kImageWindowId, image, cell);
  if (art_.cursor.IsOk()) window_->SetCursor(art_.cursor);

  wxArrayString modes;
  modes.Add("Don't Show Automatically");
  modes.Add("Only If Pattern Not Detected");
  modes.Add("Always (On Seed Add and Straighten)");
  wxButton* use = new wxButton(this, wxID_OK, "Use This Pattern Grid");
  wxButton* none = new wxButton(this, kNoPatternId, "Image Has No Pattern");
  wxButton* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  Build("If this image has a pattern that Tessaran has not detected, select the grid that best covers\n"
        "the repeated elements in the image, so that each grid cell includes one of these elements.\n"
        "However, if the image does not have regular repeated elements, please make sure to click\n"
        "the \"Image Has No Pattern\" button at the bottom.",
        nullptr, window_, modes, mode, {use, none, cancel}, placement);

  // Nothing detected: the detected cell spans more than the image both ways.
  nothingDetected_ = std::lround(detected[2] - detected[0]) > image.GetWidth() &&
                     std::lround(detected[3] - detected[1]) > image.GetHeight();
  // This reads nothingDetected_, so it runs only after that is set.
  UpdateReset();
  window_->SetOnCellDragged([this] { UpdateReset(); });

  Bind(wxEVT_BUTTON, &TPatternGridDialog::OnReset, this, kResetId);
  Bind(wxEVT_BUTTON, &TPatternGridDialog::OnUse, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TPatternGridDialog::OnNoPattern, this, kNoPatternId);
}

void TPatternGridDialog::UpdateReset() {
  const float* cell = window_->Cell();
  // The float comparison is exact, and a reset copies detected_ as it is, so the cells match right
  // after a reset.
  const bool detectedShown = std::equal(cell, cell + 4, detected_);
  // The button is disabled only when nothing was detected and the window shows that all-spanning
  // cell.
  ResetButton()->Enable(!nothingDetected_ || !detectedShown);
}

void TPatternGridDialog::OnReset(wxCommandEvent&) {
  window_->SetCell(detected_);
  UpdateReset();
}

void TPatternGridDialog::OnUse(wxCommandEvent&) {
  for (int32_t i = 0; i < 4; ++i) result_[i] = window_->Cell()[i];
  EndModal(wxID_OK);
}

void TPatternGridDialog::OnNoPattern(wxCommandEvent&) {
  // All zeros tell the caller there is no pattern, under the same wxID_OK as a chosen cell.
  for (float& v : result_) v = 0;
  EndModal(wxID_OK);
}
