#pragma once
// The canvas shown full screen, repeated as tiles (tiling 0 none, 1 horizontal, 2 vertical,
// 3 both). A drag shifts all copies; releasing a button, turning the wheel or releasing a key
// ends it with 5100.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class TFullScreenDialog : public wxDialog {
public:
  static constexpr int kDone = 5100;

  // `picture` is borrowed and must outlive the dialog.
  TFullScreenDialog(const wxBitmap& picture, int tiling, wxWindow* parent, wxWindowID id = wxID_ANY);
  ~TFullScreenDialog() override;

  // First position of a row or column of copies: the copies start here and repeat every
  // `picture` pixels up to `client`, shifted by `offset` (all in pixels).
  static int FirstCopy(int client, int picture, int offset);
  wxPoint Offset() const { return offset_; }

private:
  void Finish();
  void OnPaint(wxPaintEvent& event);
  void OnButtonDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnButtonUp(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  const wxBitmap& picture_;
  wxWindow* view_ = nullptr;
  int tiling_;
  wxPoint press_{-1, -1};
  wxPoint offset_{0, 0};
  bool ignoreKeyRelease_ = true;
};
