#pragma once
// The canvas view: zoom (up to 800 %, pixels as blocks), scroll and pan, tiled margins from the
// opposite side, the target selection, the tiling-offset drag that rolls the canvas, and the
// striped band of rows still to be generated. Only the visible part is ever composed, so a 16384 x 16384 canvas at 1:1 needs
// a client-sized bitmap, not a canvas-sized one.
#include <cstdint>
#include <limits>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "core/engine/TGenericObserver.h"
#include "core/image/ImageTypes.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"

class TCanvasWindow : public wxScrolledWindow {
public:
  static constexpr int32_t kZoomFit = -1;
  static constexpr int32_t kZoomIn = -2;
  static constexpr int32_t kZoomOut = -3;
  static constexpr int32_t kZoomOne = 65536;
  static constexpr int32_t kZoomMax = 8 * 65536;
  // Notify(id, kViewZoomed, zoom): the view zoomed by itself (Ctrl + wheel).
  static constexpr int32_t kViewZoomed = -2;
  // ZoomState bits.
  static constexpr int32_t kCanZoomIn = 8;
  static constexpr int32_t kCanZoomOut = 4;
  static constexpr int32_t kCanZoomOne = 2;
  static constexpr int32_t kCanFit = 1;
  static constexpr int32_t kNoSelection = std::numeric_limits<int32_t>::min();
  static constexpr int kTickTimerId = 2999;

  TCanvasWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer);
  ~TCanvasWindow() override;

  // The canvas pixels (not owned), or none. Resets the view's pending offset drag.
  bool SetImage(TBitmap3U8* image);
  TBitmap3U8* Image() const { return image_; }
  // Zooms about the middle of the view.
  bool SetZoom(int32_t code);
  // Zooms keeping the image point under the client point `about` where it is.
  bool SetZoomAbout(int32_t code, wxPoint about);
  int32_t Zoom() const { return zoom_; }
  int32_t FitZoom() const;
  bool FitForTiling(bool tileH, bool tileV);
  int32_t ZoomState() const;
  void SetTileFlags(bool tileH, bool tileV);
  bool TileH() const { return tileH_; }
  bool TileV() const { return tileV_; }
  // Rows [first, last) of the target already produced by a running generation; first >= last
  // means none. Returns whether the band changed.
  bool SetRefreshBand(int32_t first, int32_t last);
  void SetRefreshBandAll() { SetRefreshBand(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()); }
  // Recomposes the view (with recolour, the tile frame's grey is chosen again) and repaints.
  void RefreshDisplay(bool recolour);
  // The canvas was replaced from outside (history restore): an offset dragged since the last
  // generation start no longer applies to it.
  void CanvasRestored();

  // Whether the tiling offset was dragged since the last query. Any pending drag is first
  // rolled into the pixels, so none is ever dropped.
  bool TakeShiftChanged();
  // The same without clearing it.
  bool ShiftChanged() const { return shiftChanged_; }
  // Rolls `mask` by exactly the whole-pixel offsets the canvas pixels were rolled by since the
  // last reset (pending drag flushed first); with reset that offset becomes zero. False when
  // the roll could not get its scratch memory (mask unchanged).
  bool ApplyShiftToMask(TBitmap1U8* mask, bool reset);
  // Whole-pixel offset the pixels were rolled by since the last reset, within 0..size-1.
  TPoint AppliedShift() const { return applied_; }

  // Selection in image pixels, right and bottom exclusive; false when there is none.
  bool GetSelection(TRect& rect) const;
  void SetSelection(const TRect& rect);
  void ClearSelection();
  void SetSelectEnabled(bool on) { selectEnabled_ = on; }
  void SetShiftEnabled(bool on) { shiftEnabled_ = on; }
  void SetClickAdds(bool on) { clickAdds_ = on; }
  bool SelectEnabled() const { return selectEnabled_; }
  bool ShiftEnabled() const { return shiftEnabled_; }
  bool ClickAdds() const { return clickAdds_; }
  // A middle-button or Space + left-button drag moving the view is under way.
  bool Panning() const { return panAnchor_.x != kNoPan; }
  uint8_t FrameGrey() const { return frameGrey_; }

  // The whole canvas at the current zoom (stripes included), reduced further when a side
  // would exceed maxSide; invalid without an image.
  wxBitmap DisplayPicture(int maxSide = 8192) const;
  bool HasDisplay() const { return image_ && image_->HasPixels(); }
  // Image point under a window client point, clamped to 0..width and 0..height.
  TPoint ClientToImage(wxPoint client) const;
  // Where the picture's top-left corner lies in the scrolled area.
  wxPoint PictureOrigin() const { return wxPoint(originX_, originY_); }
  wxSize DisplaySize() const { return wxSize(displayW_, displayH_); }

private:
  struct Geometry {
    int32_t originX, originY, marginX, marginY, displayW, displayH, zoom;
  };

  void LayOut();
  void InvalidateView();
  int32_t FitZoomFor(bool tileH, bool tileV) const;
  void ChooseFrameGrey();
  // Composes the part of the scrolled area starting at (vx, vy) of the given size.
  wxImage Compose(const Geometry& g, int32_t vx, int32_t vy, int32_t width, int32_t height, bool background) const;
  bool OffsetDragStep(wxMouseEvent& event);
  bool StartPan(wxMouseEvent& event);
  void EndPan();
  bool FlushPendingShift();
  void ReleaseHeldCapture();
  void EndOffsetDrag();

  void OnPaint(wxPaintEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnMiddleDown(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnEnter(wxMouseEvent& event);
  void OnTick(wxTimerEvent& event);
  void OnSize(wxSizeEvent& event);

  TGenericObserver* observer_;
  TBitmap3U8* image_ = nullptr;
  int32_t zoom_ = 65536;
  bool tileH_ = false;
  bool tileV_ = false;
  int32_t displayW_ = 0, displayH_ = 0;
  int32_t marginX_ = 0, marginY_ = 0;
  int32_t originX_ = 0, originY_ = 0;
  TRect selection_{kNoSelection, 0, kNoSelection, 0};
  TPoint anchor_{-1, -1};
  TPoint lastSelectionPoint_{-1, -1};
  wxPoint lastDragPoint_{-999999, -999999};
  // Offset dragged but not yet rolled into the pixels, in image pixels times 65536, so that
  // fractions survive a zoom change between two ticks.
  int64_t pendingX16_ = 0, pendingY16_ = 0;
  TPoint applied_{0, 0};
  bool shiftChanged_ = false;
  int32_t bandFirst_ = std::numeric_limits<int32_t>::min();
  int32_t bandLast_ = std::numeric_limits<int32_t>::max();
  uint8_t frameGrey_ = 120;
  bool selectEnabled_ = false;
  bool shiftEnabled_ = false;
  bool clickAdds_ = false;
  static constexpr int kNoPan = -999999;
  // Pointer and scroll position where a pan started; x kNoPan when none.
  wxPoint panAnchor_{kNoPan, kNoPan};
  wxPoint panStart_;
  bool spaceHeld_ = false;
  wxCursor crossCursor_;
  wxCursor handCursor_;
  wxTimer tick_;
  // The composed visible part and what it was composed for.
  wxBitmap view_;
  bool viewValid_ = false;
  int32_t viewX_ = 0, viewY_ = 0;
  wxSize viewSize_;
};
