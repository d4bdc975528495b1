#pragma once
// The straighten dialog's editing area: the seed's source image with the four straighten
// corners, which the left mouse button drags (the nearest corner moves, kept inside the image).
// With Shift held or the pointer outside, the window shows the straightened result instead.
#include <cstdint>
#include <functional>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "core/image/ImageTypes.h"
#include "core/image/TBitmap3U8.h"

class TQuadWindow : public wxWindow {
public:
  static constexpr int32_t kMargin = 16;      // free border around the image on every side
  static constexpr int32_t kHandleSize = 10;

  // image (not owned) outlives the window; quad: top-left, top-right, bottom-left,
  // bottom-right in image pixels.
  TQuadWindow(wxWindow* parent, wxWindowID id, const TBitmap3U8& image, const TPoint quad[4]);

  // Told whenever the window switches between editing (false) and the preview (true).
  void SetViewListener(std::function<void(bool preview)> listener) { viewListener_ = std::move(listener); }

  // Puts the corners at quad (the reset): the preview is made again, the hint goes.
  void SetQuad(const TPoint quad[4]);
  const TPoint* Quad() const { return quad_; }
  bool ShowsPreview() const { return !edit_; }
  bool HintShown() const { return hint_; }
  // The straightened preview at its display size (empty until first shown).
  const TBitmap3U8& Preview() const { return preview_; }

  // Coordinates: window to image (clamped into the image, rounded down) and back.
  TPoint WindowToImage(wxPoint p) const;
  wxPoint ImageToWindow(TPoint p) const;
  wxRect DisplayRect() const { return wxRect(origin_, displaySize_); }

  // Shows the preview when shiftHeld or the pointer is outside, the edit view otherwise
  // (nothing while a corner is dragged).
  void UpdateView(bool shiftHeld);

private:
  void Relayout();
  void MakePreview();
  void MoveCorner(int32_t index, wxPoint window);
  bool IsIdentity() const;

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnEnter(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnIdle(wxIdleEvent& event);

  const TBitmap3U8& image_;
  TPoint quad_[4];
  int32_t drag_ = -1;
  bool edit_ = true;
  bool previewDirty_ = true;
  bool firstPreview_ = true;
  bool inside_ = true;
  bool hint_ = false;
  bool shiftSeen_ = false;  // Shift as the keyboard last reported it (pressed while unfocused too)
  uint8_t handleFill_ = 32, handleOutline_ = 208;
  wxBitmap display_;
  wxPoint origin_;
  wxSize displaySize_;
  TBitmap3U8 preview_;
  wxBitmap previewBitmap_;
  wxPoint previewOrigin_;
  std::function<void(bool)> viewListener_;
};
