#pragma once
// Asks for the size of a new canvas. Ends with 5100 and the accepted size, or 5101.
#include <cstdint>

#include <wx/dialog.h>

class TMessageSink;
class wxTextCtrl;

class TNewCanvasDialog : public wxDialog {
public:
  static constexpr int kOk = 5100;
  static constexpr int kCancel = 5101;
  static constexpr int kWidthField = 201;
  static constexpr int kHeightField = 202;

  TNewCanvasDialog(wxWindow* parent, uint32_t width, uint32_t height, TMessageSink& sink);

  // Valid after the dialog ended with kOk.
  uint32_t width = 0;
  uint32_t height = 0;

  // Leading decimal digits of text, 0 when it starts with none; saturates far above any size.
  static uint32_t ParseSize(const wxString& text);

  // OK or Enter: accepts the fields when both sizes are within limits, else explains and stays.
  void Accept();
  wxTextCtrl* WidthField() const { return widthField_; }
  wxTextCtrl* HeightField() const { return heightField_; }
  // The code the dialog ended with (also when it was not shown modally, as in tests); 0 while open.
  int EndCode() const { return endCode_; }

private:
  void Finish(int code);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnEnter(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  TMessageSink& sink_;
  wxTextCtrl* widthField_ = nullptr;
  wxTextCtrl* heightField_ = nullptr;
  int endCode_ = 0;
};
