#pragma once
// The plug-in's first question: add seed images from a file or the clipboard, or use the last
// seed images. Ends with 5100 and a choice, or 5101 when closed.
#include <wx/dialog.h>

class wxButton;

class TStartDialog : public wxDialog {
public:
  static constexpr int kDone = 5100;
  static constexpr int kCancel = 5101;
  static constexpr int kFromFileId = 201;
  static constexpr int kFromClipboardId = 202;
  static constexpr int kLastSeedsId = 203;
  // Choices.
  static constexpr int kChooseFile = 0;
  static constexpr int kChooseLastSeeds = 1;
  static constexpr int kChooseClipboard = 2;

  TStartDialog(wxWindow* parent, bool lastSeedsAvailable, int lastSelection);

  int Choice() const { return choice_; }
  wxButton* ClipboardButton() const { return clipboardButton_; }
  // Enables the clipboard button exactly when the clipboard holds a bitmap.
  void UpdateClipboardButton();

private:
  void OnFromFile(wxCommandEvent& event);
  void OnFromClipboard(wxCommandEvent& event);
  void OnLastSeeds(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);

  int choice_ = kChooseFile;
  wxButton* clipboardButton_ = nullptr;
};
