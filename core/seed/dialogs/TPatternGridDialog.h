#pragma once
// Confirms, corrects or rejects the repeat cell of a seed: the seed's equalised image with the
// cell and its grid, a new cell dragged with the mouse, a return to the detected cell, or "no
// pattern". Both "Use This Pattern Grid" and "Image Has No Pattern" end with wxID_OK.
#include <cstdint>

#include "core/image/TBitmap3U8.h"
#include "core/seed/dialogs/TSeedDialog.h"

class TGridSelectWindow;

class TPatternGridDialog : public TSeedDialog {
public:
  static constexpr int kNoPatternId = 240;

  // image (not owned) outlives the dialog; cells in the window's convention (a direction
  // without a period spans 0 .. extent + 1). mode: pattern grid auto-show mode.
  TPatternGridDialog(wxWindow* parent, const TBitmap3U8& image, const float cell[4], const float detected[4],
                     int32_t mode, const TSeedDialogArt& art, const TSeedDialogPlacement& placement);

  // The cell chosen (valid after wxID_OK); all zero for "Image Has No Pattern".
  const float* Result() const { return result_; }
  TGridSelectWindow* GridWindow() const { return window_; }

private:
  // "Reset to Detected Settings" is offered when a cell was detected or the working cell is
  // another than the detected one.
  void UpdateReset();
  void OnReset(wxCommandEvent& event);
  void OnUse(wxCommandEvent& event);
  void OnNoPattern(wxCommandEvent& event);

  TGridSelectWindow* window_ = nullptr;
  float detected_[4];
  bool nothingDetected_ = false;
  float result_[4];
};
