#pragma once
// The seed edit window: shows the selected seed scaled to fit and lets the user choose the
// pixels the engine may copy from. A dragged rectangle disables its pixels; a click on a
// disabled area enables that whole connected area again. Disabled pixels show black. The
// window edits a working copy (the overlay) that StoreMask writes back into the seed.
#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/panel.h>

#include "core/engine/TGenericObserver.h"
#include "core/image/ImageTypes.h"
#include "core/image/TBitmap3U8.h"

struct TSeed;

class TImageShowSelWindow : public wxPanel {
public:
  TImageShowSelWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer);
  ~TImageShowSelWindow() override;

  // Shows the seed's scaled image and loads its mask into the overlay; none clears the window.
  // False when the overlay cannot be allocated (the window then shows no mask).
  bool ShowSeed(const TSeed* seed);
  // Writes an edited overlay into the seed's mask (removing the mask when all is enabled).
  // False when nothing was edited since the last load or store, or memory runs out.
  bool StoreMask(TSeed& seed);

  bool MaskDirty() const { return maskDirty_; }
  const TBitmap3U8* Overlay() const { return overlay_.get(); }
  // Where the scaled picture lies in the window, in client pixels.
  wxRect PictureRect() const { return wxRect(originX_, originY_, displayW_, displayH_); }
  // Image pixel under a client point, clamped to 0..width and 0..height.
  TPoint ClientToImage(wxPoint client) const;

private:
  void Fit();
  void Compose();
  bool EnsureOverlay();
  wxPoint ClampToPicture(wxPoint p) const;
  void ReleaseHeldCapture();

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnSize(wxSizeEvent& event);

  TGenericObserver* observer_;
  const TBitmap3U8* seedImage_ = nullptr;
  std::unique_ptr<TBitmap3U8> overlay_;
  // The seed image at display size with disabled pixels black, composed in memory.
  wxBitmap shown_;
  double scaleX_ = 1.0, scaleY_ = 1.0;
  int32_t originX_ = 0, originY_ = 0;
  int32_t displayW_ = 0, displayH_ = 0;
  wxPoint anchor_{-1, -1};
  wxRect drag_;
  bool dragging_ = false;
  bool maskDirty_ = true;
  wxCursor enableCursor_;
  wxCursor disableCursor_;
};
