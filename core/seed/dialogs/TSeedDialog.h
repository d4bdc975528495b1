#pragma once
// Frame shared by the straighten and pattern grid dialogs: an explanation with the information
// icon and an animation, the image window between two lines, the reset button beside the
// auto-show choice, and the closing buttons. The dialog remembers where it was and which
// auto-show mode was chosen when it closed; the caller stores both.
#include <cstdint>
#include <vector>

#include <wx/animate.h>
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/icon.h>

class wxButton;
class wxChoice;
class wxStaticText;

// Pictures the dialogs show; the program supplies them. Invalid ones are left out.
struct TSeedDialogArt {
  wxIcon icon;             // the window icon
  wxAnimation animation;   // plays beside the explanation
  wxCursor cursor;         // over the image window
};

// Position and size on the screen; a zero width or height means "centre on the parent".
struct TSeedDialogPlacement {
  int32_t left = 0, top = 0, width = 0, height = 0;
};

class TSeedDialog : public wxDialog {
public:
  static constexpr int kAnimationId = 190;
  static constexpr int kImageWindowId = 210;
  static constexpr int kResetId = 220;
  static constexpr int kModeId = 230;

  // The auto-show mode chosen (the choice's selection).
  int32_t AutoShowMode() const;
  // Where the dialog was when it last closed (or now, while it is open).
  TSeedDialogPlacement Placement() const;

  wxButton* ResetButton() const { return reset_; }
  wxChoice* ModeChoice() const { return modes_; }

  void EndModal(int code) override;

protected:
  TSeedDialog(wxWindow* parent, const wxString& title, const TSeedDialogArt& art);
  // Arranges the parts around imageWindow (a child of this dialog); status (optional) goes
  // above it. The buttons are children of this dialog, in their order, the first the default.
  void Build(const wxString& explanation, wxStaticText* status, wxWindow* imageWindow, const wxArrayString& modes,
             int32_t mode, const std::vector<wxButton*>& buttons, const TSeedDialogPlacement& placement);

  TSeedDialogArt art_;

private:
  wxButton* reset_ = nullptr;
  wxChoice* modes_ = nullptr;
  TSeedDialogPlacement closedAt_;
  bool closed_ = false;
};
