/*
 * Holds the host's pixels in three buffers: the packed colours, the alpha as read, and a scratch
 * copy for the canvas mask. The required order is Init, then SetRow for every row, then
 * BuildCanvas, then editing, then ChangedRow per row. ChangedRow compares the canvas against the
 * colours and alpha kept from the read to mark edited pixels.
 */
#include "gimp/exchange/TGimpArea.h"

#include <cstring>
#include <new>

#include "core/engine/InitCanvasImage.h"

namespace {

// With nothrow new a failed allocation yields null, so Init can return false instead of throwing.
std::unique_ptr<uint8_t[]> Allocate(size_t bytes) { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]); }

}  // namespace

bool TGimpArea::Init(int32_t width, int32_t height, bool alpha) {
  if (width <= 0 || height <= 0) return false;
  // The product is taken in size_t: 50000 x 50000 is 2.5e9, which would overflow int32.
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  rgb_ = Allocate(3 * pixels);
  // The alpha buffers are dropped first, so re-initialising without alpha leaves none from an
  // earlier call.
  start_.reset();
  mask_.reset();
  if (alpha) {
    start_ = Allocate(pixels);
    mask_ = Allocate(pixels);
  }
  if (!rgb_ || (alpha && (!start_ || !mask_))) return false;
  width_ = width;
  height_ = height;
  alpha_ = alpha;
  return true;
}

void TGimpArea::SetRow(int32_t y, const uint8_t* hostRow) {
  const size_t w = static_cast<size_t>(width_);
  // y must lie in 0..height-1; the offset is not checked.
  uint8_t* rgb = rgb_.get() + 3 * w * y;
  if (!alpha_) {
    std::memcpy(rgb, hostRow, 3 * w);
    return;
  }
  // With alpha the host rows are RGBA: the three colour bytes go to the colours and the fourth
  // goes to the start alpha.
  uint8_t* alpha = start_.get() + w * y;
  for (size_t x = 0; x < w; ++x) {
    rgb[3 * x] = hostRow[4 * x];
    rgb[3 * x + 1] = hostRow[4 * x + 1];
    rgb[3 * x + 2] = hostRow[4 * x + 2];
    alpha[x] = hostRow[4 * x + 3];
  }
}

// Each call refills the mask from the start alpha, so every canvas built begins from the alpha as
// read.
bool TGimpArea::BuildCanvas(TCanvasImage& canvas) {
  // The canvas gets its own copy of the colours (source and destination are the same rows), so the
  // start colours stay for the comparison; the mask works in its own copy of the alpha.
  if (alpha_) std::memcpy(mask_.get(), start_.get(), static_cast<size_t>(width_) * height_);
  // The colours are passed as both the source and the destination rows with a stride of 3 * width;
  // the mask buffer has a stride of width and is null without alpha.
  return InitCanvasImage(canvas, width_, height_, rgb_.get(), 3 * width_, rgb_.get(), 3 * width_, 0, 0, 0,
                         alpha_ ? mask_.get() : nullptr, width_, 255);
}

bool TGimpArea::ChangedRow(const TCanvasImage& canvas, int32_t y, uint8_t* hostRow, uint8_t* changed) const {
  const size_t w = static_cast<size_t>(width_);
  const uint8_t* colour = canvas.image->RowPtr(y);
  const uint8_t* mask = canvas.mask->Row(y);
  const uint8_t* start = rgb_.get() + 3 * w * y;
  const uint8_t* startAlpha = alpha_ ? start_.get() + w * y : nullptr;
  const int32_t bytes = PixelBytes();
  bool any = false;
  for (size_t x = 0; x < w; ++x) {
    const uint8_t* c = colour + 3 * x;
    // Without alpha every pixel counts as fully opaque.
    const int32_t alpha = startAlpha ? startAlpha[x] : 255;
    // What the canvas started with: no opacity arrived black, partial opacity counts as unknown.
    const uint8_t startMask = alpha == 255 ? 255 : 0;
    bool differs = mask[x] != startMask;
    if (!differs) {
      // A fully transparent pixel arrived black, so it is compared with black rather than its
      // stored colour: stored (200, 10, 10) with alpha 0 that is still black on the canvas is
      // unchanged.
      if (alpha == 0) differs = c[0] != 0 || c[1] != 0 || c[2] != 0;
      else differs = c[0] != start[3 * x] || c[1] != start[3 * x + 1] || c[2] != start[3 * x + 2];
    }
    changed[x] = differs ? 1 : 0;
    any = any || differs;
    // Every pixel is written out whether or not it changed; the changed flags tell the host which
    // ones to use.
    uint8_t* out = hostRow + bytes * x;
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    if (alpha_) out[3] = mask[x];
  }
  return any;
}
