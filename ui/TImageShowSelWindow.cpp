/*
 * Shows the selected seed's scaled image fitted inside the client area with an 8-pixel border, and
 * lets drags and clicks edit a full-size RGB overlay that is AND-ed into the shown picture.
 * ShowSeed loads the overlay from the seed's mask, Fit works out the display rectangle and scales,
 * Compose rebuilds the cached bitmap that OnPaint draws, and the mouse handlers map client points
 * to image pixels through the same origin and scale. Edits set maskDirty_, and StoreMask writes
 * the overlay back as grey. Fit must run after any change of image or client size, because Compose
 * and ClientToImage read the fields it sets.
 */
#include "ui/TImageShowSelWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/dcbuffer.h>

#include "core/seed/TSeed.h"
#include "ui/OverlayFill.h"
#include "ui/Pictures.h"

TImageShowSelWindow::TImageShowSelWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer)
    : observer_(observer) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  enableCursor_ = EnablePixelsCursor();
  disableCursor_ = DisablePixelsCursor();
  Bind(wxEVT_PAINT, &TImageShowSelWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &TImageShowSelWindow::OnLeftDown, this);
  Bind(wxEVT_MOTION, &TImageShowSelWindow::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &TImageShowSelWindow::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TImageShowSelWindow::OnCaptureLost, this);
  Bind(wxEVT_SIZE, &TImageShowSelWindow::OnSize, this);
}

TImageShowSelWindow::~TImageShowSelWindow() { ReleaseHeldCapture(); }

bool TImageShowSelWindow::ShowSeed(const TSeed* seed) {
  bool ok = true;
  overlay_.reset();
  // The window keeps only a pointer into the seed's scaled image and does not own it; a seed
  // without pixels is treated like no seed.
  seedImage_ = seed && seed->scaledImage && seed->scaledImage->HasPixels() ? seed->scaledImage.get() : nullptr;
  // A mask is loaded only when its size equals the image's; otherwise overlay_ stays empty, which
  // Compose and OnMotion treat as every pixel enabled.
  if (seedImage_ && seed->mask && seed->mask->HasPixels() && seed->mask->width == seedImage_->GetWidth() &&
      seed->mask->height == seedImage_->GetHeight()) {
    auto overlay = std::make_unique<TBitmap3U8>();
    if (overlay->Create(seedImage_->GetWidth(), seedImage_->GetHeight(), 255, 0)) {
      GreyToRgb(*overlay, *seed->mask);
      overlay_ = std::move(overlay);
    } else {
      ok = false;
    }
  }
  // Cleared after a load, so StoreMask reports nothing to store until the user edits.
  maskDirty_ = false;
  dragging_ = false;
  // Ends any drag begun on the previous seed, so it cannot finish on this one.
  ReleaseHeldCapture();
  Fit();
  Refresh(false);
  return ok;
}

bool TImageShowSelWindow::StoreMask(TSeed& seed) {
  // The overlay is created only by an edit or a loaded mask, so without one there is nothing to
  // write.
  if (!overlay_ || !maskDirty_) return false;
  const int32_t w = overlay_->GetWidth(), h = overlay_->GetHeight();
  // An all-white overlay means every pixel is enabled, so the seed's mask is dropped instead of
  // being stored.
  if (overlay_->IsUniformColor(255, 255, 255)) {
    seed.mask.reset();
    maskDirty_ = false;
    return true;
  }
  // An existing mask of the right size is reused; only a missing or differently sized one is
  // replaced.
  if (!seed.mask || seed.mask->width != w || seed.mask->height != h) {
    auto mask = std::make_unique<TBitmap1U8>();
    if (!mask->Create(w, h, 255, 0)) return false;
    seed.mask = std::move(mask);
  }
  RgbToGrey(*seed.mask, *overlay_);
  maskDirty_ = false;
  return true;
}

void TImageShowSelWindow::Fit() {
  shown_ = wxBitmap();
  if (!seedImage_) {
    displayW_ = displayH_ = 0;
    return;
  }
  const wxSize client = GetClientSize();
  // 8 pixels of border on each side; at least 1, so a tiny window still gives a positive size.
  const int64_t availW = std::max(1, client.x - 16), availH = std::max(1, client.y - 16);
  const int64_t w = seedImage_->GetWidth(), h = seedImage_->GetHeight();
  // Fit the height first and derive the width from the aspect ratio; if that is too wide, fit the
  // width instead. Example: available 400x200 and image 1000x400 give dw 500, so dw becomes 400
  // and dh 160, centred at origin (8, 28) with scaleX 2.5.
  int64_t dh = availH, dw = availH * w / h;
  if (dw > availW) {
    dw = availW;
    dh = availW * h / w;
  }
  displayW_ = static_cast<int32_t>(std::max<int64_t>(dw, 2));
  displayH_ = static_cast<int32_t>(std::max<int64_t>(dh, 2));
  // Image pixels per display pixel, used by ClientToImage to map mouse points back.
  scaleX_ = static_cast<double>(w) / displayW_;
  scaleY_ = static_cast<double>(h) / displayH_;
  originX_ = static_cast<int32_t>((availW - displayW_) / 2 + 8);
  originY_ = static_cast<int32_t>((availH - displayH_) / 2 + 8);
  Compose();
}

void TImageShowSelWindow::Compose() {
  if (!seedImage_ || displayW_ <= 0 || displayH_ <= 0) return;
  // Nearest-pixel scaling; the overlay is combined by a bitwise AND in memory (the cairo
  // device context has no AND raster operation).
  wxImage picture(displayW_, displayH_, false);
  if (!picture.IsOk()) return;
  const int32_t w = seedImage_->GetWidth(), h = seedImage_->GetHeight();
  std::vector<int32_t> srcX(displayW_);
  // The source column for each display column is worked out once; the min keeps rounding inside
  // the image.
  for (int32_t i = 0; i < displayW_; ++i) srcX[i] = std::min(w - 1, static_cast<int32_t>(int64_t(i) * w / displayW_));
  unsigned char* out = picture.GetData();
  for (int32_t j = 0; j < displayH_; ++j) {
    const int32_t sy = std::min(h - 1, static_cast<int32_t>(int64_t(j) * h / displayH_));
    const uint8_t* src = seedImage_->RowPtr(sy);
    const uint8_t* mask = overlay_ ? overlay_->RowPtr(sy) : nullptr;
    for (int32_t i = 0; i < displayW_; ++i, out += 3) {
      const uint8_t* p = src + 3 * srcX[i];
      if (mask) {
        const uint8_t* m = mask + 3 * srcX[i];
        // The AND passes a pixel through where the overlay is white and turns it black where the
        // overlay is black.
        out[0] = p[0] & m[0];
        out[1] = p[1] & m[1];
        out[2] = p[2] & m[2];
      } else {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
      }
    }
  }
  shown_ = wxBitmap(picture, 24);
}

bool TImageShowSelWindow::EnsureOverlay() {
  // Made on the first edit, all white so every pixel starts enabled; callers check seedImage_
  // first, as its size is needed here.
  if (overlay_) return true;
  auto overlay = std::make_unique<TBitmap3U8>();
  if (!overlay->Create(seedImage_->GetWidth(), seedImage_->GetHeight(), 255, 0)) return false;
  overlay->Fill(255, 255, 255);
  overlay_ = std::move(overlay);
  return true;
}

TPoint TImageShowSelWindow::ClientToImage(wxPoint client) const {
  if (!seedImage_) return {0, 0};
  const int32_t x = static_cast<int32_t>((client.x - originX_) * scaleX_);
  const int32_t y = static_cast<int32_t>((client.y - originY_) * scaleY_);
  // Clamped to the width and height themselves, so callers that read a pixel take min with width-1
  // and height-1.
  return {std::clamp(x, 0, seedImage_->GetWidth()), std::clamp(y, 0, seedImage_->GetHeight())};
}

wxPoint TImageShowSelWindow::ClampToPicture(wxPoint p) const {
  // The far edges are included, so a drag can reach the last image column and row.
  return wxPoint(std::clamp(p.x, originX_, originX_ + displayW_), std::clamp(p.y, originY_, originY_ + displayH_));
}

void TImageShowSelWindow::ReleaseHeldCapture() {
  if (HasCapture()) ReleaseMouse();
}

void TImageShowSelWindow::OnLeftDown(wxMouseEvent& event) {
  if (!seedImage_) {
    // With no seed shown, a click only tells the observer, with the window's id and zeros.
    if (observer_) observer_->Notify(GetId(), 0, 0);
    return;
  }
  const wxPoint p = ClampToPicture(event.GetPosition());
  // Capture keeps motion and release events coming while the drag leaves the window.
  if (!HasCapture()) CaptureMouse();
  anchor_ = p;
  // A zero-size rectangle, which OnPaint does not draw until the mouse moves.
  drag_ = wxRect(p, wxSize(0, 0));
  dragging_ = true;
  Refresh(false);
}

void TImageShowSelWindow::OnMotion(wxMouseEvent& event) {
  if (!seedImage_) return;
  const wxPoint p = ClampToPicture(event.GetPosition());
  if (dragging_) {
    if (p != anchor_) {
      drag_ = wxRect(wxPoint(std::min(p.x, anchor_.x), std::min(p.y, anchor_.y)),
                     wxPoint(std::max(p.x, anchor_.x), std::max(p.y, anchor_.y)));
      SetCursor(disableCursor_);
      Refresh(false);
    }
    return;
  }
  const TPoint ip = ClientToImage(p);
  // The cursor shows what a click would do here: the disable cursor over enabled pixels, the
  // enable cursor over disabled ones.
  const bool enabled = !overlay_ || IsEnabledPixel(*overlay_, std::min(ip.x, seedImage_->GetWidth() - 1),
                                                   std::min(ip.y, seedImage_->GetHeight() - 1));
  SetCursor(enabled ? disableCursor_ : enableCursor_);
}

void TImageShowSelWindow::OnLeftUp(wxMouseEvent& event) {
  ReleaseHeldCapture();
  if (!dragging_ || !seedImage_) return;
  dragging_ = false;
  const wxPoint p = ClampToPicture(event.GetPosition());
  // Only a move of more than one pixel on both axes counts as a rectangle; anything smaller is
  // handled as a click.
  if (std::abs(p.x - anchor_.x) > 1 && std::abs(p.y - anchor_.y) > 1) {
    const TPoint a = ClientToImage(anchor_), b = ClientToImage(p);
    const TRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (rect.right > rect.left && rect.bottom > rect.top && EnsureOverlay()) overlay_->FillRect(rect, 0, 0, 0);
  } else if (EnsureOverlay()) {
    const TPoint ip = ClientToImage(p);
    const int32_t x = std::min(ip.x, seedImage_->GetWidth() - 1), y = std::min(ip.y, seedImage_->GetHeight() - 1);
    // A click on a disabled pixel enables its whole connected disabled area; a click on an enabled
    // pixel leaves the overlay as it is.
    if (!IsEnabledPixel(*overlay_, x, y)) FillDisabledRegion(*overlay_, x, y);
  }
  maskDirty_ = true;
  // Recomposed before the refresh so the paint shows the edited overlay.
  Compose();
  Refresh(false);
}

void TImageShowSelWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Losing the capture drops the drag without touching the overlay.
  dragging_ = false;
  Refresh(false);
}

void TImageShowSelWindow::OnSize(wxSizeEvent& event) {
  // Skip lets the default size handling run as well; Fit then rescales to the new client size.
  event.Skip();
  Fit();
  Refresh(false);
}

void TImageShowSelWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.GradientFillLinear(wxRect(client), wxColour(0, 0, 0), wxColour(54, 54, 54), wxDOWN);
  if (shown_.IsOk()) dc.DrawBitmap(shown_, originX_, originY_);
  // Dark fill with a black outline, then a white dotted outline over it, so the rectangle shows on
  // both light and dark pixels.
  if (dragging_ && drag_.width > 0 && drag_.height > 0) {
    dc.SetBrush(wxBrush(wxColour(32, 32, 32)));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(drag_);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(drag_);
  }
}
