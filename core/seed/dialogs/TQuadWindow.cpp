/*
 * Edits four straighten corners over the fitted source image and switches to a straightened
 * preview while Shift is held or the pointer is outside. UpdateView picks the mode from the Shift
 * state and inside_, and it does not switch during a drag. Relayout places both views and rebuilds
 * the preview when previewDirty_ is set and the preview is showing. Corners are stored in image
 * pixels and converted through Scale for drawing and hit tests. The key, enter, leave and idle
 * events all go to UpdateView.
 */
#include "core/seed/dialogs/TQuadWindow.h"

#include <algorithm>
#include <cstdint>

#include <wx/dcbuffer.h>
#include <wx/utils.h>

#include "core/seed/TSeedStraightener.h"
#include "core/seed/dialogs/SeedDialogDrawing.h"

namespace {

const wchar_t* const kHint = L"If the image elements are not aligned with the sides, move the 4 corner points to straighten...";

// Computes v * num / den with integer division, clamped to 0 .. hi. Example: 50 display pixels in
// a 400-pixel image shown 200 wide give 100. A zero denominator gives 0.
int32_t Scale(int64_t v, int64_t num, int64_t den, int64_t hi) {
  if (den <= 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(v * num / den, 0, hi));
}

}  // namespace

TQuadWindow::TQuadWindow(wxWindow* parent, wxWindowID id, const TBitmap3U8& image, const TPoint quad[4])
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE), image_(image) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  for (int32_t i = 0; i < 4; ++i) quad_[i] = quad[i];
  // The hint shows only while the corners sit on the image corners.
  hint_ = IsIdentity();
  // A bright image gets dark handles with light outlines, and a dark image gets the reverse.
  if (seeddialogs::AverageBrightness(image) >= 128) {
    handleFill_ = 32;
    handleOutline_ = 208;
  } else {
    handleFill_ = 208;
    handleOutline_ = 32;
  }
  Bind(wxEVT_PAINT, &TQuadWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &TQuadWindow::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &TQuadWindow::OnLeftDown, this);
  Bind(wxEVT_MOTION, &TQuadWindow::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &TQuadWindow::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TQuadWindow::OnCaptureLost, this);
  Bind(wxEVT_ENTER_WINDOW, &TQuadWindow::OnEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &TQuadWindow::OnLeave, this);
  Bind(wxEVT_KEY_DOWN, &TQuadWindow::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &TQuadWindow::OnKeyUp, this);
  Bind(wxEVT_IDLE, &TQuadWindow::OnIdle, this);
  // Starts from the real key state, so OnIdle reacts only to later changes.
  shiftSeen_ = wxGetKeyState(WXK_SHIFT);
  Relayout();
}

bool TQuadWindow::IsIdentity() const {
  const int32_t w = image_.GetWidth(), h = image_.GetHeight();
  // The corner order is top-left, top-right, bottom-left, bottom-right.
  return quad_[0] == TPoint{0, 0} && quad_[1] == TPoint{w, 0} && quad_[2] == TPoint{0, h} && quad_[3] == TPoint{w, h};
}

void TQuadWindow::SetQuad(const TPoint quad[4]) {
  for (int32_t i = 0; i < 4; ++i) quad_[i] = quad[i];
  previewDirty_ = true;
  hint_ = false;
  UpdateView(wxGetKeyState(WXK_SHIFT));
  // If UpdateView has just switched to the preview, the layout is already done. If the preview was
  // already showing, this call rebuilds it from the new corners. In edit mode the preview stays
  // dirty until it is next shown.
  if (!edit_) Relayout();
  Refresh();
}

TPoint TQuadWindow::WindowToImage(wxPoint p) const {
  return {Scale(p.x - origin_.x, image_.GetWidth(), displaySize_.x, image_.GetWidth()),
          Scale(p.y - origin_.y, image_.GetHeight(), displaySize_.y, image_.GetHeight())};
}

wxPoint TQuadWindow::ImageToWindow(TPoint p) const {
  return {Scale(p.x, displaySize_.x, image_.GetWidth(), displaySize_.x) + origin_.x,
          Scale(p.y, displaySize_.y, image_.GetHeight(), displaySize_.y) + origin_.y};
}

void TQuadWindow::Relayout() {
  const wxSize client = GetClientSize();
  const wxSize area(std::max(client.x - 2 * kMargin, 1), std::max(client.y - 2 * kMargin, 1));
  const wxSize fitted = seeddialogs::FitInside(image_.GetWidth(), image_.GetHeight(), area, 2);
  if (fitted != displaySize_ || !display_.IsOk()) {
    displaySize_ = fitted;
    display_ = seeddialogs::ScaledBitmap(image_, fitted.x, fitted.y);
  }
  origin_ = seeddialogs::CentreIn(area, displaySize_, kMargin);

  wxSize previewSize;
  // When the preview must be rebuilt, its size follows the straightened proportions; otherwise it
  // follows the proportions of the preview already made.
  if (previewDirty_ || !preview_.HasPixels()) {
    uint32_t w = 0, h = 0;
    TSeedStraightener::StraightenedSize(quad_, TSeedStraightener::kMaxRatio, &w, &h);
    previewSize = seeddialogs::FitInside(static_cast<int32_t>(std::max<uint32_t>(w, 1)),
                                         static_cast<int32_t>(std::max<uint32_t>(h, 1)), area, 4);
  } else {
    previewSize = seeddialogs::FitInside(preview_.GetWidth(), preview_.GetHeight(), area, 4);
  }
  previewOrigin_ = seeddialogs::CentreIn(area, previewSize, kMargin);
  if (previewDirty_ && !edit_) {
    wxBusyCursor busy;
    // The flag is cleared before building, so a failed CreateReuse is not tried again until
    // previewDirty_ is set once more.
    previewDirty_ = false;
    if (preview_.CreateReuse(previewSize.x, previewSize.y, 255)) {
      // When the corners sit on the image corners, a plain resize is enough; otherwise
      // WarpBilinearRect maps the quad into the preview rectangle.
      if (IsIdentity()) {
        preview_.ResizeTo(previewSize.x, previewSize.y, image_);
      } else {
        preview_.WarpBilinearRect(preview_.Bounds(), quad_[0], quad_[1], quad_[2], quad_[3], image_);
      }
    }
    previewBitmap_ = seeddialogs::ImageBitmap(preview_);
  } else if (!edit_ && preview_.HasPixels() &&
             (previewBitmap_.GetWidth() != previewSize.x || previewBitmap_.GetHeight() != previewSize.y)) {
    previewBitmap_ = seeddialogs::ScaledBitmap(preview_, previewSize.x, previewSize.y);
  }
}

void TQuadWindow::UpdateView(bool shiftHeld) {
  // The mode is fixed during a drag, and OnLeftUp and OnCaptureLost call this again once the drag
  // ends.
  if (drag_ >= 0) return;
  if ((shiftHeld || !inside_) && edit_) {
    edit_ = false;
    // The first switch to the preview always rebuilds it.
    if (firstPreview_) {
      firstPreview_ = false;
      previewDirty_ = true;
    }
    Relayout();
    if (viewListener_) viewListener_(true);
    Refresh();
  } else if (!shiftHeld && inside_ && !edit_) {
    edit_ = true;
    if (viewListener_) viewListener_(false);
    Refresh();
  }
}

void TQuadWindow::MoveCorner(int32_t index, wxPoint window) {
  if (index < 0 || index > 3) return;
  quad_[index] = WindowToImage(window);
}

void TQuadWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  seeddialogs::FillBackground(dc, client);
  if (!edit_) {
    if (previewBitmap_.IsOk()) dc.DrawBitmap(previewBitmap_, previewOrigin_);
    return;
  }
  if (display_.IsOk()) dc.DrawBitmap(display_, origin_);
  const wxPoint c[4] = {ImageToWindow(quad_[0]), ImageToWindow(quad_[1]), ImageToWindow(quad_[2]),
                        ImageToWindow(quad_[3])};
  dc.SetPen(wxPen(wxColour(handleOutline_, handleOutline_, handleOutline_), 1));
  dc.SetBrush(wxBrush(wxColour(handleFill_, handleFill_, handleFill_)));
  for (const wxPoint& p : c) dc.DrawRectangle(p.x - kHandleSize / 2, p.y - kHandleSize / 2, kHandleSize, kHandleSize);
  // The points are reordered to top-left, top-right, bottom-right, bottom-left, so the outline
  // runs round the quad instead of crossing itself.
  const wxPoint outline[4] = {c[0], c[1], c[3], c[2]};
  seeddialogs::DrawDualOutline(dc, outline, 4);
  if (hint_) seeddialogs::DrawHint(dc, client, kHint);
}

void TQuadWindow::OnSize(wxSizeEvent& event) {
  Relayout();
  Refresh();
  event.Skip();
}

void TQuadWindow::OnLeftDown(wxMouseEvent& event) {
  if (!HasCapture()) CaptureMouse();
  hint_ = false;
  const TPoint p = WindowToImage(event.GetPosition());
  int32_t nearest = 0;
  // Finds the nearest corner by squared distance in image pixels, and on a tie the lower index
  // wins. The chosen corner jumps to the pointer at once.
  int64_t best = INT64_MAX;
  for (int32_t i = 0; i < 4; ++i) {
    const int64_t dx = static_cast<int64_t>(quad_[i].x) - p.x, dy = static_cast<int64_t>(quad_[i].y) - p.y;
    const int64_t d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  quad_[nearest] = p;
  drag_ = nearest;
  Refresh();
}

void TQuadWindow::OnMotion(wxMouseEvent& event) {
  if (drag_ < 0) return;
  MoveCorner(drag_, event.GetPosition());
  Refresh();
}

void TQuadWindow::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  if (drag_ < 0) return;
  MoveCorner(drag_, event.GetPosition());
  drag_ = -1;
  // The corners have changed, so the next preview is rebuilt, and the Shift state at release
  // decides whether the preview shows now.
  previewDirty_ = true;
  UpdateView(event.ShiftDown());
  Refresh();
}

void TQuadWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  drag_ = -1;
  // The corner keeps its position from the last motion, and the preview is still marked for
  // rebuilding.
  previewDirty_ = true;
  UpdateView(wxGetKeyState(WXK_SHIFT));
}

void TQuadWindow::OnEnter(wxMouseEvent& event) {
  inside_ = true;
  UpdateView(event.ShiftDown());
}

void TQuadWindow::OnLeave(wxMouseEvent& event) {
  inside_ = false;
  UpdateView(event.ShiftDown());
}

void TQuadWindow::OnKeyDown(wxKeyEvent& event) {
  // A key pressed while Shift is held also switches to the preview.
  if (event.GetKeyCode() == WXK_SHIFT || event.ShiftDown()) UpdateView(true);
  event.Skip();
}

void TQuadWindow::OnKeyUp(wxKeyEvent& event) {
  // The release of Shift itself still reports Shift as held.
  UpdateView(event.GetKeyCode() == WXK_SHIFT ? false : event.ShiftDown());
  event.Skip();
}

void TQuadWindow::OnIdle(wxIdleEvent& event) {
  // Shift reaches the window as key events only while it has the focus; the keyboard state
  // catches a press or release while a button has it.
  const bool shift = wxGetKeyState(WXK_SHIFT);
  if (shift != shiftSeen_) {
    shiftSeen_ = shift;
    UpdateView(shift);
  }
  event.Skip();
}
