#pragma once
// Places the four straighten corners of a seed on its source image, with a preview of the
// straightened result. OK (wxID_OK) hands back the corners; Cancel changes nothing.
#include <cstdint>

#include "core/image/ImageTypes.h"
#include "core/image/TBitmap3U8.h"
#include "core/seed/dialogs/TSeedDialog.h"

class TQuadWindow;
class wxStaticText;

class TStraightenDialog : public TSeedDialog {
public:
  static const wchar_t* const kEditStatus;
  static const wchar_t* const kPreviewStatus;

  // image (not owned) outlives the dialog. quad: the corners to start from; resetQuad: the
  // automatic corners "Reset to Detected Settings" returns to. mode: straighten auto-show mode.
  TStraightenDialog(wxWindow* parent, const TBitmap3U8& image, const TPoint quad[4], const TPoint resetQuad[4],
                    int32_t mode, const TSeedDialogArt& art, const TSeedDialogPlacement& placement);

  // The corners chosen (valid after OK).
  const TPoint* Result() const { return result_; }
  TQuadWindow* QuadWindow() const { return window_; }
  wxStaticText* Status() const { return status_; }

private:
  void OnReset(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  TQuadWindow* window_ = nullptr;
  wxStaticText* status_ = nullptr;
  TPoint reset_[4];
  TPoint result_[4];
};
