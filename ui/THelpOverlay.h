#pragma once
// Quick help: a still picture of the editor, darkened, over which the area under the pointer is
// shown at full brightness with a white frame and its explanation beside it. Any click, wheel
// turn or key ends it (the release of the keys that opened it does not).
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

// One explained area in overlay client pixels.
struct THelpOverlayArea {
  wxRect rect;
  wxString text;
  int32_t anchor = 0;
  int32_t placement = 0;
};

class THelpOverlay : public wxDialog {
public:
  static constexpr int kId = 400;
  static constexpr int kEndCode = 5100;

  // picture: the editor as it looked. areas: the explained areas, in table order.
  THelpOverlay(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
               const wxBitmap& picture, const std::vector<THelpOverlayArea>& areas);

  // Where the text box of an area hangs, by anchor code; and the box's top-left corner for a
  // text of textSize, by placement code (negative coordinates raised to 0).
  static wxPoint AnchorPoint(const wxRect& area, int32_t anchor);
  static wxPoint TextOrigin(wxPoint anchor, wxSize textSize, int32_t placement);

  // The area under a client point, -1 for none; what is shown now.
  int32_t AreaAt(wxPoint p) const;
  int32_t Hovered() const { return hovered_; }
  wxRect TextRect() const { return textRect_; }
  const wxBitmap& Darkened() const { return darkened_; }
  const wxBitmap& Picture() const { return picture_; }
  // Points the overlay at p as a pointer move would.
  void HoverAt(wxPoint p);
  // Once shown, the overlay moves so that its picture lies on the screen from `screen` on, over
  // what it shows, whatever its frame and the window manager's placement add; after that, moving
  // the overlay moves the window it explains by as much.
  void AlignPictureWith(wxPoint screen);
  bool Aligning() const { return aligning_; }

private:
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnMouseEnd(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnMove(wxMoveEvent& event);
  void OnAlignTick(wxTimerEvent& event);

  wxBitmap picture_;
  wxBitmap darkened_;
  std::vector<THelpOverlayArea> areas_;
  int32_t hovered_ = -1;
  wxRect hoveredRect_;
  wxRect textRect_;
  wxString hoveredText_;
  bool ignoreKeyUp_ = true;
  // Where the picture belongs on the screen; whether the overlay is still being put there.
  wxPoint pictureOrigin_;
  bool aligned_ = false;
  bool aligning_ = false;
  wxTimer alignTimer_;
  wxStopWatch sinceAlignStart_;
  // Where the picture was when the last correction was asked for.
  wxPoint correctedFrom_;
  long correctedAt_ = -1;
};
