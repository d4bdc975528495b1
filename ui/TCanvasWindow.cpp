/*
 * A scrolled view of a TBitmap3U8 the window does not own. Zoom is fixed-point (65536 is 1:1), and
 * tiling shows wrapped margins a sixth of the picture wide on the tiled sides. It also handles a
 * rubber-band selection, panning with the middle button or space and drag, and offset drags that
 * roll the pixels of a tiled image. LayOut derives the display size, margins and origin; Compose
 * turns them into pixels, and OnPaint caches that view until it is invalidated, scrolled or
 * resized. A 100 ms timer applies drag offsets and auto-scrolls toward the selection point.
 */
#include "ui/TCanvasWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <wx/dcbuffer.h>

#include "ui/Pictures.h"

namespace {

// A sentinel outside any real mouse position, marking that no offset drag step has been taken yet.
constexpr int32_t kNoPoint = -999999;

// A remainder that is never negative: Mod(-3, 10) is 7, where -3 % 10 gives -3.
int32_t Mod(int64_t v, int32_t n) { return static_cast<int32_t>(((v % n) + n) % n); }

// Converts image pixels to display pixels at a fixed-point zoom, truncating toward zero; 300 at
// zoom 98304 (1.5x) gives 450.
int32_t Scale(int64_t v, int32_t zoom) { return static_cast<int32_t>(v * zoom / 65536); }

// Background row colour: grey (46, 46, 46) at the top, black at half height, grey at the bottom.
uint8_t GradientGrey(int32_t row, int32_t height) {
  // At least 1, so a height of 0 or 1 cannot divide by zero. With height 200, row 0 gives 46, row
  // 100 gives 0 and row 199 gives 45.
  const int32_t half = std::max(1, height / 2);
  const int32_t distance = std::abs(row - half);
  return static_cast<uint8_t>(std::min(46, 46 * distance / half));
}

}  // namespace

TCanvasWindow::TCanvasWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer)
    : observer_(observer), tick_(this, kTickTimerId) {
  // The paint handler fills the whole client area, so no background erase is needed.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
  // A rate of 1 makes scroll units equal pixels, so Scroll and GetViewStart take the pixel
  // positions used throughout.
  SetScrollRate(1, 1);
  crossCursor_ = CrosshairCursor();
  handCursor_ = OpenHandCursor();
  SetCursor(crossCursor_);
  Bind(wxEVT_PAINT, &TCanvasWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &TCanvasWindow::OnMouseDown, this);
  Bind(wxEVT_RIGHT_DOWN, &TCanvasWindow::OnMouseDown, this);
  Bind(wxEVT_MOTION, &TCanvasWindow::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &TCanvasWindow::OnMouseUp, this);
  Bind(wxEVT_RIGHT_UP, &TCanvasWindow::OnMouseUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TCanvasWindow::OnCaptureLost, this);
  Bind(wxEVT_MOUSEWHEEL, &TCanvasWindow::OnWheel, this);
  Bind(wxEVT_MIDDLE_DOWN, &TCanvasWindow::OnMiddleDown, this);
  Bind(wxEVT_MIDDLE_UP, &TCanvasWindow::OnMouseUp, this);
  Bind(wxEVT_KEY_DOWN, &TCanvasWindow::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &TCanvasWindow::OnKeyUp, this);
  Bind(wxEVT_KILL_FOCUS, &TCanvasWindow::OnKillFocus, this);
  Bind(wxEVT_ENTER_WINDOW, &TCanvasWindow::OnEnter, this);
  Bind(wxEVT_SIZE, &TCanvasWindow::OnSize, this);
  Bind(wxEVT_TIMER, &TCanvasWindow::OnTick, this, kTickTimerId);
  // The timer runs for the window's whole life and drives the pending shift and selection
  // auto-scroll.
  tick_.Start(100);
}

TCanvasWindow::~TCanvasWindow() {
  // The timer is stopped first so no tick reaches a half-destroyed window; a capture left by an
  // interrupted drag is released.
  tick_.Stop();
  ReleaseHeldCapture();
}

bool TCanvasWindow::SetImage(TBitmap3U8* image) {
  image_ = image;
  // Offsets pending or applied referred to the previous image, so they are dropped. A selection
  // reaching past the new image's edges is cleared. The call always returns true.
  pendingX16_ = pendingY16_ = 0;
  applied_ = {0, 0};
  shiftChanged_ = false;
  if (image_ && image_->HasPixels()) {
    TRect sel;
    if (GetSelection(sel) && (sel.right > image_->GetWidth() || sel.bottom > image_->GetHeight())) ClearSelection();
    ChooseFrameGrey();
  }
  LayOut();
  Refresh(false);
  return true;
}

int32_t TCanvasWindow::FitZoomFor(bool tileH, bool tileV) const {
  if (!HasDisplay()) return 65536;
  const wxSize client = GetClientSize();
  const int64_t w = image_->GetWidth(), h = image_->GetHeight();
  const int64_t mw = tileH ? w / 6 : 0, mh = tileV ? h / 6 : 0;
  const int64_t c = w + 2 * mw;
  // d is the width the padded picture would have if its height filled the client. The smaller of d
  // and the client width sets the zoom. Image 600x400 with tileH, client 800x500: margin 100, c
  // 800, d 1000, fit 800 * 65536 / 800 = 65536.
  const int64_t d = c * std::max(1, client.y) / (h + 2 * mh);
  const int64_t fit = std::min<int64_t>(std::max(1, client.x), d) * 65536 / c;
  // The result is kept between 1 and 2^30.
  return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(fit, 1 << 30)));
}

int32_t TCanvasWindow::FitZoom() const { return FitZoomFor(tileH_, tileV_); }

bool TCanvasWindow::SetZoom(int32_t code) {
  const wxSize client = GetClientSize();
  // Zooms about the client centre.
  return SetZoomAbout(code, wxPoint(client.x / 2, client.y / 2));
}

bool TCanvasWindow::SetZoomAbout(int32_t code, wxPoint about) {
  if (!HasDisplay()) return true;
  const int32_t fit = FitZoom();
  int64_t zoom = zoom_;
  // kZoomIn multiplies by 1.1 (65536 becomes 72089) and kZoomOut by 0.9 (58982). A non-negative
  // code is taken as the zoom itself; any other negative code is rejected before anything changes.
  if (code == kZoomFit) zoom = fit;
  else if (code == kZoomIn) zoom = zoom * 11 / 10;
  else if (code == kZoomOut) zoom = zoom * 9 / 10;
  else if (code >= 0) zoom = code;
  else return false;
  zoom = std::min<int64_t>(zoom, kZoomMax);
  // The zoom never goes below half the fit zoom, nor below 1.
  zoom = std::max<int64_t>(zoom, std::max(1, fit / 2));
  // The image point under `about` stays there.
  const wxPoint before = CalcUnscrolledPosition(about);
  const double imageX = static_cast<double>(before.x - originX_) * 65536.0 / zoom_;
  const double imageY = static_cast<double>(before.y - originY_) * 65536.0 / zoom_;
  zoom_ = static_cast<int32_t>(zoom);
  LayOut();
  const long scrollX = std::lround(originX_ + imageX * zoom_ / 65536.0) - about.x;
  const long scrollY = std::lround(originY_ + imageY * zoom_ / 65536.0) - about.y;
  Scroll(static_cast<int>(std::max(0L, scrollX)), static_cast<int>(std::max(0L, scrollY)));
  Refresh(false);
  return true;
}

bool TCanvasWindow::FitForTiling(bool tileH, bool tileV) {
  // The tiling flags are swapped in only for the fit computation, then restored with a new layout.
  // The zoom thus fits the requested tiling while the view keeps its current tiling.
  const bool h = tileH_, v = tileV_;
  tileH_ = tileH;
  tileV_ = tileV;
  const bool ok = SetZoom(kZoomFit);
  tileH_ = h;
  tileV_ = v;
  LayOut();
  return ok;
}

int32_t TCanvasWindow::ZoomState() const {
  if (!HasDisplay()) return 0;
  const int32_t fit = FitZoom();
  int32_t state = 0;
  // The bits follow the limits SetZoomAbout enforces: kZoomMax above, half the fit below.
  if (zoom_ < kZoomMax) state |= kCanZoomIn;
  if (fit / 2 < zoom_) state |= kCanZoomOut;
  if (zoom_ != 65536) state |= kCanZoomOne;
  if (fit != zoom_) state |= kCanFit;
  return state;
}

void TCanvasWindow::SetTileFlags(bool tileH, bool tileV) {
  // Unchanged flags return at once, skipping a relayout.
  if (tileH == tileH_ && tileV == tileV_) return;
  tileH_ = tileH;
  tileV_ = tileV;
  LayOut();
  Refresh(false);
}

bool TCanvasWindow::SetRefreshBand(int32_t first, int32_t last) {
  // Returns whether the band changed. Compose stripes the target rows outside [first, last).
  if (first == bandFirst_ && last == bandLast_) return false;
  bandFirst_ = first;
  bandLast_ = last;
  InvalidateView();
  return true;
}

void TCanvasWindow::RefreshDisplay(bool recolour) {
  // recolour picks the frame grey again from the image content.
  if (recolour && HasDisplay()) ChooseFrameGrey();
  LayOut();
  Refresh(false);
}

void TCanvasWindow::CanvasRestored() {
  // Offsets gathered before the restore are dropped, so none is applied to the restored pixels or
  // mask.
  pendingX16_ = pendingY16_ = 0;
  applied_ = {0, 0};
  shiftChanged_ = false;
  RefreshDisplay(false);
}

void TCanvasWindow::ChooseFrameGrey() {
  const int64_t w = image_->GetWidth(), h = image_->GetHeight();
  // One sample per 10000 pixels, limited to 36..100: 1000x1000 gives 100 samples, 200x200 gives
  // 36. The seed depends only on the size, so an image of a given size is always sampled at the
  // same points. Callers ensure image_ has pixels.
  const int64_t n = std::clamp<int64_t>(w * h / 10000, 36, 100);
  std::minstd_rand random(static_cast<uint32_t>(w * 7919 + h));
  int64_t sum[3] = {0, 0, 0};
  for (int64_t i = 0; i < n; ++i) {
    const int32_t x = static_cast<int32_t>(random() % w), y = static_cast<int32_t>(random() % h);
    const uint8_t* p = image_->PixelPtr(x, y);
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
  }
  const int64_t mean = (sum[0] / n + sum[1] / n + sum[2] / n) / 3;
  // A dark picture (channel mean under 128) gets a light frame (208), a light one a dark frame
  // (32).
  frameGrey_ = mean < 128 ? 208 : 32;
}

void TCanvasWindow::LayOut() {
  if (!HasDisplay()) {
    // With no image, every geometry value becomes zero and nothing scrolls.
    displayW_ = displayH_ = marginX_ = marginY_ = originX_ = originY_ = 0;
    SetVirtualSize(0, 0);
    InvalidateView();
    return;
  }
  // At least one pixel each way, even at tiny zooms, so Compose's Mod by displayW_ and displayH_
  // never divides by zero.
  displayW_ = std::max(1, Scale(image_->GetWidth(), zoom_));
  displayH_ = std::max(1, Scale(image_->GetHeight(), zoom_));
  marginX_ = tileH_ ? displayW_ / 6 : 0;
  marginY_ = tileV_ ? displayH_ / 6 : 0;
  const int32_t virtualW = displayW_ + 2 * marginX_, virtualH = displayH_ + 2 * marginY_;
  SetVirtualSize(virtualW, virtualH);
  const wxSize client = GetClientSize();
  // The origin is the virtual position of the image's top-left corner, with the margin to its
  // left. Image 600x400 at 1:1 with tileH in a 1000x600 client: virtual 800x400, originX (1000 -
  // 800) / 2 + 100 = 200, originY 100.
  originX_ = client.x > virtualW ? (client.x - virtualW) / 2 + marginX_ : marginX_;
  originY_ = client.y > virtualH ? (client.y - virtualH) / 2 + marginY_ : marginY_;
  InvalidateView();
}

void TCanvasWindow::InvalidateView() { viewValid_ = false; }

wxImage TCanvasWindow::Compose(const Geometry& g, int32_t vx, int32_t vy, int32_t width, int32_t height,
                               bool background) const {
  // Builds the width x height region of the virtual canvas starting at (vx, vy). The window view
  // gets the grey gradient behind the picture; DisplayPicture gets black.
  wxImage out(width, height, false);
  if (!out.IsOk()) return out;
  unsigned char* data = out.GetData();
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  if (background) {
    for (int32_t j = 0; j < height; ++j) std::memset(data + j * rowBytes, GradientGrey(j, height), rowBytes);
  } else {
    std::memset(data, 0, rowBytes * height);
  }
  if (!HasDisplay()) return out;
  const int32_t w = image_->GetWidth(), h = image_->GetHeight();

  // Rows still to be generated are striped inside the target.
  TRect target = image_->Bounds();
  TRect sel;
  if (GetSelection(sel)) target = sel;
  const int32_t first = std::clamp(bandFirst_, target.top, target.bottom);
  const int32_t last = std::clamp(bandLast_, target.top, target.bottom);
  const int32_t tl = Scale(target.left, g.zoom), tr = Scale(target.right, g.zoom);
  const int32_t tt = Scale(target.top, g.zoom), tb = Scale(target.bottom, g.zoom);
  const int32_t bf = Scale(first, g.zoom), bl = Scale(last, g.zoom);
  // An empty band stripes the whole target.
  const bool bandEmpty = first >= last;

  // Column table: image column of each output column, -1 outside the picture and its margins.
  std::vector<int32_t> srcX(width);
  std::vector<uint8_t> inTargetX(width);
  for (int32_t i = 0; i < width; ++i) {
    // Positions inside the margins wrap around the displayed width. With originX 200, marginX 100,
    // displayW 600 and vx 0, output column 150 gives dx -50, which wraps to 550, so the left
    // margin shows the picture's right edge.
    const int32_t dx = vx + i - g.originX;
    if (dx < -g.marginX || dx >= g.displayW + g.marginX) {
      srcX[i] = -1;
      continue;
    }
    const int32_t wrapped = Mod(dx, g.displayW);
    // The min keeps rounding from stepping past the last image column.
    srcX[i] = std::min<int32_t>(w - 1, static_cast<int32_t>(static_cast<int64_t>(wrapped) * 65536 / g.zoom));
    // The test uses wrapped display coordinates, so stripes repeat inside the margins as well.
    inTargetX[i] = wrapped >= tl && wrapped < tr;
  }
  for (int32_t j = 0; j < height; ++j) {
    const int32_t dy = vy + j - g.originY;
    // Rows above or below the picture and its margins keep the background.
    if (dy < -g.marginY || dy >= g.displayH + g.marginY) continue;
    const int32_t wrapped = Mod(dy, g.displayH);
    const int32_t sy = std::min<int32_t>(h - 1, static_cast<int32_t>(static_cast<int64_t>(wrapped) * 65536 / g.zoom));
    const bool inTarget = wrapped >= tt && wrapped < tb;
    const bool striped = inTarget && (bandEmpty || wrapped < bf || wrapped >= bl);
    // Striped rows show (36, 31, 25) on every fourth display row and black in between.
    const uint8_t stripe[3] = {static_cast<uint8_t>(wrapped % 4 == 0 ? 36 : 0),
                               static_cast<uint8_t>(wrapped % 4 == 0 ? 31 : 0),
                               static_cast<uint8_t>(wrapped % 4 == 0 ? 25 : 0)};
    const uint8_t* src = image_->RowPtr(sy);
    unsigned char* dst = data + j * rowBytes;
    for (int32_t i = 0; i < width; ++i, dst += 3) {
      const int32_t x = srcX[i];
      if (x < 0) continue;
      // A stripe replaces the pixel only where both the row and the column lie inside the target.
      const uint8_t* p = striped && inTargetX[i] ? stripe : src + 3 * static_cast<ptrdiff_t>(x);
      dst[0] = p[0];
      dst[1] = p[1];
      dst[2] = p[2];
    }
  }
  return out;
}

wxBitmap TCanvasWindow::DisplayPicture(int maxSide) const {
  if (!HasDisplay()) return wxBitmap();
  // Magnified views are for inspecting pixels; the picture shows the canvas at most 1:1.
  int32_t zoom = std::min(zoom_, kZoomOne);
  const int32_t longest = std::max(Scale(image_->GetWidth(), zoom), Scale(image_->GetHeight(), zoom));
  // Shrinks further so the longest side fits maxSide. A 4000x2000 image at 1:1 with maxSide 1000
  // gets zoom 16384, giving 1000x500.
  if (longest > maxSide) zoom = static_cast<int32_t>(static_cast<int64_t>(zoom) * maxSide / longest);
  const int32_t dw = std::max(1, Scale(image_->GetWidth(), zoom));
  const int32_t dh = std::max(1, Scale(image_->GetHeight(), zoom));
  // Zero origin and margins mean no tiling wrap. The max(1, ...) keeps Compose's divisions valid
  // if scaling drove the zoom to 0.
  const Geometry g{0, 0, 0, 0, dw, dh, std::max(1, zoom)};
  const wxImage picture = Compose(g, 0, 0, dw, dh, false);
  return picture.IsOk() ? wxBitmap(picture, 24) : wxBitmap();
}

TPoint TCanvasWindow::ClientToImage(wxPoint client) const {
  if (!HasDisplay()) return {0, 0};
  const wxPoint v = CalcUnscrolledPosition(client);
  const int64_t x = static_cast<int64_t>(v.x - originX_) * 65536 / zoom_;
  const int64_t y = static_cast<int64_t>(v.y - originY_) * 65536 / zoom_;
  // Clamped to 0..width and 0..height inclusive, because selection rights and bottoms are
  // exclusive; a drag to the edge can then take in the last column. Points in the tiling margins
  // are clamped, not wrapped.
  return {static_cast<int32_t>(std::clamp<int64_t>(x, 0, image_->GetWidth())),
          static_cast<int32_t>(std::clamp<int64_t>(y, 0, image_->GetHeight()))};
}

bool TCanvasWindow::GetSelection(TRect& rect) const {
  // kNoSelection in both left and right marks that there is no selection.
  if (selection_.left == kNoSelection && selection_.right == kNoSelection) return false;
  rect = selection_;
  return true;
}

void TCanvasWindow::SetSelection(const TRect& rect) {
  selection_ = rect;
  InvalidateView();
  Refresh(false);
}

void TCanvasWindow::ClearSelection() {
  selection_ = {kNoSelection, 0, kNoSelection, 0};
  InvalidateView();
  Refresh(false);
}

void TCanvasWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0) return;
  const wxPoint view = CalcUnscrolledPosition(wxPoint(0, 0));
  // The view is recomposed only when it was invalidated, scrolled or resized; otherwise the cached
  // bitmap is drawn again.
  if (!viewValid_ || view.x != viewX_ || view.y != viewY_ || client != viewSize_) {
    const Geometry g{originX_, originY_, marginX_, marginY_, displayW_, displayH_, zoom_};
    const wxImage composed = Compose(g, view.x, view.y, client.x, client.y, true);
    view_ = composed.IsOk() ? wxBitmap(composed, 24) : wxBitmap();
    // A failed composition leaves viewValid_ false, so the next paint tries again.
    viewValid_ = view_.IsOk();
    viewX_ = view.x;
    viewY_ = view.y;
    viewSize_ = client;
  }
  if (view_.IsOk()) dc.DrawBitmap(view_, 0, 0);
  if (!HasDisplay()) return;
  const int32_t ox = originX_ - view.x, oy = originY_ - view.y;
  if (tileH_ || tileV_) {
    dc.SetPen(wxPen(wxColour(frameGrey_, frameGrey_, frameGrey_), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame sits one pixel outside the displayed picture.
    dc.DrawRectangle(ox - 1, oy - 1, displayW_ + 2, displayH_ + 2);
  }
  TRect sel;
  if (GetSelection(sel)) {
    // Left and top are truncated, right and bottom rounded. At zoom 98304 (1.5x), a right of 3
    // gives (294912 + 32768) / 65536 = 5.
    const auto rounded = [&](int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(zoom_) * v + 32768) / 65536); };
    const int32_t l = std::clamp(Scale(sel.left, zoom_), 0, displayW_);
    const int32_t t = std::clamp(Scale(sel.top, zoom_), 0, displayH_);
    const int32_t r = std::clamp(rounded(sel.right), 0, displayW_);
    const int32_t b = std::clamp(rounded(sel.bottom), 0, displayH_);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(ox + l, oy + t, r - l, b - t);
    // A white dotted line over a solid black one, so the outline shows on both light and dark
    // pixels.
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(ox + l, oy + t, r - l, b - t);
  }
}

void TCanvasWindow::ReleaseHeldCapture() {
  if (HasCapture()) ReleaseMouse();
}

bool TCanvasWindow::OffsetDragStep(wxMouseEvent& event) {
  // Returns true when the event belongs to an offset drag: right button, or shift with left, while
  // shifting is enabled. Without tiling the drag is claimed but moves nothing.
  if (!shiftEnabled_ || !(event.RightIsDown() || (event.LeftIsDown() && event.ShiftDown()))) return false;
  if (!tileH_ && !tileV_) return true;
  const wxPoint p = event.GetPosition();
  // The first step only records the point and shows the hand cursor.
  if (lastDragPoint_.x == kNoPoint) {
    lastDragPoint_ = p;
    SetCursor(handCursor_);
    return true;
  }
  // Movement counts only along the tiled axes.
  const int32_t dx = tileH_ ? p.x - lastDragPoint_.x : 0;
  const int32_t dy = tileV_ ? p.y - lastDragPoint_.y : 0;
  if (dx == 0 && dy == 0) return true;
  // Window pixels to image pixels at the zoom in force now, kept in 1/65536 pixel units.
  pendingX16_ += (static_cast<int64_t>(dx) << 32) / zoom_;
  pendingY16_ += (static_cast<int64_t>(dy) << 32) / zoom_;
  lastDragPoint_ = p;
  shiftChanged_ = true;
  return true;
}

bool TCanvasWindow::FlushPendingShift() {
  // Whole pixels are taken and the fraction kept. Division truncates toward zero, so 98304 gives 1
  // with 32768 left, and -98304 gives -1 with -32768 left.
  const int64_t wx = pendingX16_ / 65536, wy = pendingY16_ / 65536;
  pendingX16_ -= wx * 65536;
  pendingY16_ -= wy * 65536;
  if (!HasDisplay() || (wx == 0 && wy == 0)) return false;
  const int32_t w = image_->GetWidth(), h = image_->GetHeight();
  // The roll is reduced modulo the image size; a roll by a whole width or height changes nothing.
  const TPoint roll{Mod(wx, w), Mod(wy, h)};
  if (roll.x == 0 && roll.y == 0) return false;
  // A failed roll leaves the pixels as they were; the offset is then not counted either, so
  // pixels and mask stay aligned.
  if (!image_->Roll(roll)) return false;
  // applied_ adds up the total roll modulo the size, so the mask can be rolled to match later.
  applied_ = {Mod(static_cast<int64_t>(applied_.x) + roll.x, w), Mod(static_cast<int64_t>(applied_.y) + roll.y, h)};
  InvalidateView();
  return true;
}

bool TCanvasWindow::TakeShiftChanged() {
  // Applies the whole pixels pending, drops the fraction left, and returns whether any drag step
  // moved the offset since the last call, clearing that flag.
  FlushPendingShift();
  pendingX16_ = pendingY16_ = 0;
  const bool changed = shiftChanged_;
  shiftChanged_ = false;
  return changed;
}

bool TCanvasWindow::ApplyShiftToMask(TBitmap1U8* mask, bool reset) {
  // Pending whole pixels are rolled into the image first, so the mask follows every applied
  // offset.
  if (FlushPendingShift()) Refresh(false);
  if (mask && mask->HasPixels() && (applied_.x != 0 || applied_.y != 0)) {
    // A failed mask roll returns before applied_ is reset, so a later call rolls by the same
    // amount.
    if (!mask->Roll(applied_)) return false;
  }
  // reset clears applied_, so the next call does not roll the mask again.
  if (reset) applied_ = {0, 0};
  return true;
}

bool TCanvasWindow::StartPan(wxMouseEvent& event) {
  if (!HasDisplay()) return false;
  if (!HasCapture()) CaptureMouse();
  // The anchor and the scroll start let OnMotion scroll by the pointer's distance from the press.
  panAnchor_ = event.GetPosition();
  panStart_ = GetViewStart();
  SetCursor(handCursor_);
  return true;
}

void TCanvasWindow::EndPan() {
  panAnchor_ = wxPoint(kNoPan, kNoPan);
  // The hand cursor stays while space is still held.
  SetCursor(spaceHeld_ ? handCursor_ : crossCursor_);
}

void TCanvasWindow::OnMiddleDown(wxMouseEvent& event) {
  StartPan(event);
  event.Skip();
}

void TCanvasWindow::OnMouseDown(wxMouseEvent& event) {
  // A pan takes priority. Space with the left button starts a pan instead of a selection or an
  // offset drag.
  if (Panning() || (spaceHeld_ && event.LeftDown() && StartPan(event))) return;
  if (clickAdds_) {
    // In clickAdds_ mode a press only notifies the observer with -1 and 0, without capturing the
    // mouse.
    if (observer_) observer_->Notify(GetId(), -1, 0);
    return;
  }
  if (!HasCapture()) CaptureMouse();
  // Resetting the point makes OffsetDragStep treat this press as the first step.
  lastDragPoint_ = wxPoint(kNoPoint, kNoPoint);
  if (!OffsetDragStep(event) && selectEnabled_ && HasDisplay()) {
    anchor_ = ClientToImage(event.GetPosition());
    selection_ = {anchor_.x, anchor_.y, anchor_.x, anchor_.y};
    // No auto-scroll until the pointer moves.
    lastSelectionPoint_ = {-1, -1};
    InvalidateView();
    Refresh(false);
  }
  event.Skip();
}

void TCanvasWindow::OnMotion(wxMouseEvent& event) {
  if (Panning()) {
    const wxPoint moved = event.GetPosition() - panAnchor_;
    // The view moves against the pointer: dragging right by 10 pixels scrolls left by 10.
    Scroll(std::max(0, panStart_.x - moved.x), std::max(0, panStart_.y - moved.y));
    Refresh(false);
  } else if (anchor_.x != -1 && selectEnabled_) {
    const TPoint p = ClientToImage(event.GetPosition());
    // Kept ordered, so left <= right and top <= bottom whichever way the drag goes.
    selection_ = {std::min(anchor_.x, p.x), std::min(anchor_.y, p.y), std::max(anchor_.x, p.x),
                  std::max(anchor_.y, p.y)};
    // Remembered so OnTick can scroll this point into view.
    lastSelectionPoint_ = p;
    InvalidateView();
    Refresh(false);
  } else {
    OffsetDragStep(event);
  }
  event.Skip();
}

void TCanvasWindow::OnMouseUp(wxMouseEvent& event) {
  if (Panning()) {
    // The pan ends with the button that started it; another button's release changes nothing.
    if (event.MiddleUp() || event.LeftUp()) {
      ReleaseHeldCapture();
      EndPan();
    }
    event.Skip();
    return;
  }
  // A middle release outside a pan changes nothing.
  if (event.MiddleUp()) {
    event.Skip();
    return;
  }
  ReleaseHeldCapture();
  if (anchor_.x != -1) {
    if (selectEnabled_) {
      const TPoint p = ClientToImage(event.GetPosition());
      // Under 2 image pixels on either axis counts as a click and clears the selection; anchor
      // (10, 10) released at (50, 11) has a height of 1.
      if (std::abs(p.x - anchor_.x) < 2 || std::abs(p.y - anchor_.y) < 2) {
        selection_ = {kNoSelection, 0, kNoSelection, 0};
      } else {
        selection_ = {std::min(anchor_.x, p.x), std::min(anchor_.y, p.y), std::max(anchor_.x, p.x),
                      std::max(anchor_.y, p.y)};
      }
    }
    anchor_ = {-1, -1};
    lastSelectionPoint_ = {-1, -1};
    InvalidateView();
    Refresh(false);
  } else {
    // The release position counts as a last drag step before the drag ends.
    OffsetDragStep(event);
    EndOffsetDrag();
  }
  event.Skip();
}

void TCanvasWindow::EndOffsetDrag() {
  SetCursor(crossCursor_);
  lastDragPoint_ = wxPoint(kNoPoint, kNoPoint);
}

void TCanvasWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is already gone: nothing to release.
  EndOffsetDrag();
  if (Panning()) EndPan();
  anchor_ = {-1, -1};
  lastSelectionPoint_ = {-1, -1};
  Refresh(false);
}

void TCanvasWindow::OnWheel(wxMouseEvent& event) {
  if (!HasDisplay() || event.GetWheelRotation() == 0) return;
  if (event.ControlDown()) {
    const int32_t before = zoom_;
    SetZoomAbout(event.GetWheelRotation() > 0 ? kZoomIn : kZoomOut, event.GetPosition());
    // Ctrl with the wheel zooms about the pointer, and the observer hears the new zoom only if it
    // changed.
    if (zoom_ != before && observer_) observer_->Notify(GetId(), kViewZoomed, zoom_);
    return;
  }
  // At or below the fit zoom, the wheel does not scroll.
  if (zoom_ <= FitZoom()) return;
  const int32_t step = std::max(1, GetClientSize().y / 20);
  const wxPoint view = CalcUnscrolledPosition(wxPoint(0, 0));
  // Scrolls by a twentieth of the client height, at least 1 pixel; a negative rotation scrolls
  // down.
  Scroll(-1, std::max(0, view.y + (event.GetWheelRotation() < 0 ? step : -step)));
  Refresh(false);
}

void TCanvasWindow::OnKeyDown(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_SPACE) {
    if (!spaceHeld_ && !Panning()) SetCursor(handCursor_);
    // Space is not skipped, so no other handler sees it. While it is held, the left button pans.
    spaceHeld_ = true;
    return;
  }
  TRect selection;
  // Escape clears the selection only when no selection drag is in progress.
  if (event.GetKeyCode() == WXK_ESCAPE && selectEnabled_ && anchor_.x == -1 && GetSelection(selection)) {
    ClearSelection();
    return;
  }
  event.Skip();
}

void TCanvasWindow::OnKeyUp(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_SPACE) {
    event.Skip();
    return;
  }
  spaceHeld_ = false;
  // During a pan the hand cursor stays until EndPan.
  if (!Panning()) SetCursor(crossCursor_);
}

void TCanvasWindow::OnKillFocus(wxFocusEvent& event) {
  // The key's release goes to another window.
  if (spaceHeld_ && !Panning()) SetCursor(crossCursor_);
  spaceHeld_ = false;
  event.Skip();
}

void TCanvasWindow::OnEnter(wxMouseEvent& event) {
  // Taking focus on entry lets space and Escape reach this window without a click first.
  SetFocus();
  event.Skip();
}

void TCanvasWindow::OnTick(wxTimerEvent&) {
  bool repaint = FlushPendingShift();
  if (lastSelectionPoint_.x != -1 && HasDisplay()) {
    // The selection point in virtual coordinates. The view then scrolls just enough to bring it
    // inside the client area.
    const int32_t px = Scale(lastSelectionPoint_.x, zoom_) + originX_;
    const int32_t py = Scale(lastSelectionPoint_.y, zoom_) + originY_;
    const wxPoint view = CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize client = GetClientSize();
    int32_t nx = view.x, ny = view.y;
    if (px < view.x) nx = px;
    else if (px >= view.x + client.x) nx = px - client.x + 1;
    if (py < view.y) ny = py;
    else if (py >= view.y + client.y) ny = py - client.y + 1;
    if (nx != view.x || ny != view.y) {
      Scroll(std::max(0, nx), std::max(0, ny));
      const wxPoint after = CalcUnscrolledPosition(wxPoint(0, 0));
      // A scroll that did not move (the view is at its limit) ends the auto-scroll.
      if (after == view) lastSelectionPoint_ = {-1, -1};
      repaint = true;
    } else {
      // The point is already visible, so auto-scroll stops.
      lastSelectionPoint_ = {-1, -1};
    }
  }
  if (repaint) Refresh(false);
}

void TCanvasWindow::OnSize(wxSizeEvent& event) {
  // Skip lets the toolkit's own size handling run too. LayOut then recentres the picture for the
  // new client size.
  event.Skip();
  LayOut();
  Refresh(false);
}
