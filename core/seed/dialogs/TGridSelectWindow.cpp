/*
 * Shows the fitted image with one repeat cell, its outline and the grid lines it implies, and lets
 * a left-button drag replace the cell. Relayout keeps display_, displaySize_ and origin_ in step
 * with the client size. The mouse handlers turn pointer positions into display-relative points,
 * and CellFromDrag turns those into cells in image pixels. OnPaint scales the cell back by display
 * size over image size. anchor_ at x -1 means no drag, and onCellDragged_ fires once for each
 * finished drag.
 */
#include "core/seed/dialogs/TGridSelectWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/dcbuffer.h>

#include "core/image/ImageTypes.h"
#include "core/seed/dialogs/SeedDialogDrawing.h"

namespace {

const wchar_t* const kHint = L"If this image has a pattern, click here to select its grid...";

long RoundHalfAway(float v) { return std::lround(v); }

}  // namespace

TGridSelectWindow::TGridSelectWindow(wxWindow* parent, wxWindowID id, const TBitmap3U8& image, const float cell[4])
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), image_(image) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  for (int32_t i = 0; i < 4; ++i) cell_[i] = cell[i];
  // The hint shows at the start when the given cell has no fitting period in one of the two
  // directions.
  hint_ = !CellFits(cell_, image.GetWidth(), image.GetHeight());
  // A dark image (average below 128) gets light grid lines of 208, and a bright one gets dark
  // lines of 32.
  gridGrey_ = seeddialogs::AverageBrightness(image) < 128 ? 208 : 32;
  Bind(wxEVT_PAINT, &TGridSelectWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &TGridSelectWindow::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &TGridSelectWindow::OnLeftDown, this);
  Bind(wxEVT_MOTION, &TGridSelectWindow::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &TGridSelectWindow::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TGridSelectWindow::OnCaptureLost, this);
  Relayout();
}

// A direction without a period fails here: for a 400-wide image the span 0 .. 401 rounds to 401,
// which is more than 400. A span at or below kFloatEpsilon also fails.
bool TGridSelectWindow::CellFits(const float cell[4], int32_t width, int32_t height) {
  const float w = cell[2] - cell[0], h = cell[3] - cell[1];
  return w > kFloatEpsilon && h > kFloatEpsilon && RoundHalfAway(w) <= width &&
         RoundHalfAway(h) <= height;
}

void TGridSelectWindow::SetCell(const float cell[4]) {
  for (int32_t i = 0; i < 4; ++i) cell_[i] = cell[i];
  // The hint is cleared whether or not the new cell fits.
  hint_ = false;
  Refresh();
}

void TGridSelectWindow::CellFromDrag(wxPoint a, wxPoint p, wxSize display, wxSize image, float cell[4]) {
  const int32_t dw = std::max(display.x, 1), dh = std::max(display.y, 1);
  const int32_t fullX = std::abs(p.x - a.x), fullY = std::abs(p.y - a.y);
  int32_t dx = fullX, dy = fullY;
  // A partial drag is shortened by one display pixel, while a drag of 0 or of the full display
  // size is left as it is. Example: display 200 wide, image 400, anchor 10, pointer 50 gives dx
  // 39, a scale of 2 and a cell of 20 .. 98.
  if (dx > 0 && dx < dw) --dx;
  if (dy > 0 && dy < dh) --dy;
  const float fx = static_cast<float>(image.x) / static_cast<float>(dw);
  const float fy = static_cast<float>(image.y) / static_cast<float>(dh);
  // A leftward or upward drag keeps the anchor as the right or bottom edge.
  cell[0] = static_cast<float>(p.x < a.x ? a.x - dx : a.x) * fx;
  cell[2] = static_cast<float>(p.x < a.x ? a.x : a.x + dx) * fx;
  cell[1] = static_cast<float>(p.y < a.y ? a.y - dy : a.y) * fy;
  cell[3] = static_cast<float>(p.y < a.y ? a.y : a.y + dy) * fy;
  // A drag across the whole display means no period, so the span becomes 0 .. extent + 1.
  if (fullX != 0 && fullX >= dw) {
    cell[0] = 0;
    cell[2] = static_cast<float>(image.x + 1);
  }
  if (fullY != 0 && fullY >= dh) {
    cell[1] = 0;
    cell[3] = static_cast<float>(image.y + 1);
  }
}

void TGridSelectWindow::Relayout() {
  const wxSize client = GetClientSize();
  const wxSize area(std::max(client.x - 2 * kMargin, 1), std::max(client.y - 2 * kMargin, 1));
  const wxSize fitted = seeddialogs::FitInside(image_.GetWidth(), image_.GetHeight(), area, 2);
  // The scaled bitmap is rebuilt only when the fitted size changes or no bitmap exists yet; the
  // origin is recomputed on every call.
  if (fitted != displaySize_ || !display_.IsOk()) {
    displaySize_ = fitted;
    display_ = seeddialogs::ScaledBitmap(image_, fitted.x, fitted.y);
  }
  origin_ = seeddialogs::CentreIn(area, displaySize_, kMargin);
}

wxPoint TGridSelectWindow::ClampToDisplay(wxPoint window) const {
  // Points may lie one pixel past the display, so a drag that starts at pixel 1 can still span the
  // full display size.
  return wxPoint(std::clamp(window.x - origin_.x, 0, displaySize_.x + 1),
                 std::clamp(window.y - origin_.y, 0, displaySize_.y + 1));
}

void TGridSelectWindow::UpdateFromPointer(wxPoint window) {
  CellFromDrag(anchor_, ClampToDisplay(window), displaySize_, wxSize(image_.GetWidth(), image_.GetHeight()), cell_);
  Refresh();
}

void TGridSelectWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  seeddialogs::FillBackground(dc, client);
  if (display_.IsOk()) dc.DrawBitmap(display_, origin_);

  // These are display pixels per image pixel on each axis, with the image size taken as at least
  // 1.
  const float f = static_cast<float>(displaySize_.x) / static_cast<float>(std::max(image_.GetWidth(), 1));
  const float g = static_cast<float>(displaySize_.y) / static_cast<float>(std::max(image_.GetHeight(), 1));
  const float x0 = cell_[0] * f, w = (cell_[2] - cell_[0]) * f;
  const float y0 = cell_[1] * g, h = (cell_[3] - cell_[1]) * g;
  // Nothing is drawn when the cell is less than one display pixel in both directions.
  if (w >= 1 || h >= 1) {
    dc.SetPen(wxPen(wxColour(gridGrey_, gridGrey_, gridGrey_), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Grid lines extend 4 pixels past the image on each side and stop at the client edge.
    const int left = std::max(origin_.x - 4, 0), right = std::min(origin_.x + displaySize_.x + 4, client.x);
    const int top = std::max(origin_.y - 4, 0), bottom = std::min(origin_.y + displaySize_.y + 4, client.y);
    if (h >= kMinGridStep) {
      // Lines start at the cell edge modulo the step, so the grid lines up with the cell. A span
      // wider than the display draws only its line at the start.
      for (float y = std::fmod(y0, h); y < displaySize_.y; y += h) {
        if (y < 0) continue;
        const int wy = origin_.y + static_cast<int>(y);
        dc.DrawLine(left, wy, right, wy);
      }
    }
    if (w >= kMinGridStep) {
      for (float x = std::fmod(x0, w); x < displaySize_.x; x += w) {
        if (x < 0) continue;
        const int wx = origin_.x + static_cast<int>(x);
        dc.DrawLine(wx, top, wx, bottom);
      }
    }
    const int cx0 = origin_.x + static_cast<int>(std::floor(x0)), cy0 = origin_.y + static_cast<int>(std::floor(y0));
    // The outline covers the pixels from the start to the end, both rounded down, inclusive.
    const int cx1 = origin_.x + static_cast<int>(std::floor(x0 + w));
    const int cy1 = origin_.y + static_cast<int>(std::floor(y0 + h));
    const wxPoint outline[4] = {{cx0, cy0}, {cx1, cy0}, {cx1, cy1}, {cx0, cy1}};
    seeddialogs::DrawDualOutline(dc, outline, 4);
  }
  if (hint_) seeddialogs::DrawHint(dc, client, kHint);
}

void TGridSelectWindow::OnSize(wxSizeEvent& event) {
  Relayout();
  Refresh();
  event.Skip();
}

void TGridSelectWindow::OnLeftDown(wxMouseEvent& event) {
  if (!HasCapture()) CaptureMouse();
  hint_ = false;
  // The clamped anchor is never negative, so it also marks the drag as active for OnMotion and
  // OnLeftUp.
  anchor_ = ClampToDisplay(event.GetPosition());
  UpdateFromPointer(event.GetPosition());
}

void TGridSelectWindow::OnMotion(wxMouseEvent& event) {
  if (anchor_.x < 0) return;
  UpdateFromPointer(event.GetPosition());
}

void TGridSelectWindow::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  // Capture is released before this check, even when no drag is active.
  if (anchor_.x < 0) return;
  UpdateFromPointer(event.GetPosition());
  anchor_ = wxPoint(-1, -1);
  // The callback runs only for a finished drag.
  if (onCellDragged_) onCellDragged_();
}

// Ends the drag without the callback, and the cell keeps its update from the last motion.
void TGridSelectWindow::OnCaptureLost(wxMouseCaptureLostEvent&) { anchor_ = wxPoint(-1, -1); }
