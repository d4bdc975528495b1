/*
 * Provides the storage and the sample-type-independent work of a three-channel image, treating
 * each pixel as pixelBytes raw bytes. It allocates, attaches and releases the pixel buffer, and
 * keeps a separate scratch block that Roll reuses. Byte-wise copies, wrapped copies split into
 * pieces, 2x nearest upsampling and mask selection all do nothing when the sample types differ.
 * Each whole-image method forwards to its rectangle form with Bounds() and zero origins. The
 * factory at the top builds the subclass that matches a sample type.
 */
#include "core/image/TBitmap3.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/image/ImageLayout.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/WrappedRect.h"

// pixelBytes is fixed for the object's life; every byte offset used by RowPtr, PixelPtr and the
// raw copies below is a multiple of it.
TBitmap3::TBitmap3(TSampleType type, size_t bytesPerPixel) : sampleType(type), pixelBytes(bytesPerPixel) {}

// Release frees the scratch block and the pixel buffer only when it is owned, so an attached
// caller buffer survives destruction.
TBitmap3::~TBitmap3() {
  Release();
}

// nothrow new makes an allocation failure return null, the same result as an unknown type, so
// callers such as Clone need only one null test.
std::unique_ptr<TBitmap3> NewBitmap3(TSampleType type) {
  switch (type) {
    case kSampleU8: return std::unique_ptr<TBitmap3>(new (std::nothrow) TBitmap3U8);
    case kSampleS16: return std::unique_ptr<TBitmap3>(new (std::nothrow) TBitmap3S16);
    case kSampleFloat: return std::unique_ptr<TBitmap3>(new (std::nothrow) TBitmap3Float);
    default: return nullptr;
  }
}

// Negative sizes, or a stride that ResolveStride refuses, fail before anything changes. After
// that, width, height and stride are stored before allocating, so on failure they describe the
// requested size. data goes through a local, and whatever pointer is left there is written back.
bool TBitmap3::SizePixels(int32_t w, int32_t h, int32_t s, bool reuse) {
  if (w < 0 || h < 0 || !ResolveStride(w, pixelBytes, &s)) return false;
  width = w;
  height = h;
  stride = s;
  void* buffer = data;
  const bool ok = AllocatePixelBuffer(buffer, ownsData, capacity, h, s, reuse);
  data = static_cast<uint8_t*>(buffer);
  return ok;
}

// A previously owned buffer is freed first. ownsData false and capacity 0 keep Release and later
// calls from freeing the caller's memory. A stride of 0 becomes the tight stride when TightStride
// succeeds and otherwise stays 0.
void TBitmap3::AttachPixels(void* buffer, int32_t w, int32_t h, int32_t s) {
  if (ownsData) std::free(data);
  data = static_cast<uint8_t*>(buffer);
  ownsData = false;
  capacity = 0;
  width = w;
  height = h;
  int32_t tight = 0;
  stride = (s == 0 && TightStride(w, pixelBytes, &tight)) ? tight : s;
}

// width, height and stride are left as they were, so HasPixels, not the size fields, reports that
// no pixels are present.
void TBitmap3::Release() {
  std::free(scratch);
  scratch = nullptr;
  scratchCapacity = 0;
  if (ownsData) std::free(data);
  data = nullptr;
  ownsData = false;
  capacity = 0;
}

// Scratch only grows. A zero request still gets a 1-byte block so scratch is non-null, while the
// recorded capacity is the requested size. On failure the old block and capacity stay.
bool TBitmap3::EnsureScratch(size_t bytes) {
  if (scratch && scratchCapacity >= bytes) return true;
  void* grown = std::realloc(scratch, bytes ? bytes : 1);
  if (!grown) return false;
  scratch = grown;
  scratchCapacity = bytes;
  return true;
}

// An empty rectangle is rejected, so the fill and test methods treat it as nothing to do.
bool TBitmap3::RectInside(const TRect& rect) const {
  return !rect.IsEmpty() && rect.Width() <= width && rect.Height() <= height;
}

// Whole rows, padding included, are copied: height times stride bytes, e.g. height 2 and stride 12
// give 24 bytes. src must use the same stride that Create resolved. A failed byte count returns
// false with the image already created.
bool TBitmap3::CreateFromBuffer(const void* src, int32_t w, int32_t h, double maxValue, int32_t s) {
  if (!Create(w, h, maxValue, s)) return false;
  size_t bytes = 0;
  if (!BufferBytes(height, stride, &bytes)) return false;
  if (bytes) std::memcpy(data, src, bytes);
  return true;
}

// The copy has the same class, the stored maxValue and the same stride. It is null if allocation
// or Create fails, and its pixels are only copied on request.
std::unique_ptr<TBitmap3> TBitmap3::Clone(bool copyPixels) const {
  std::unique_ptr<TBitmap3> copy = NewBitmap3(sampleType);
  if (!copy || !copy->Create(width, height, GetMaxValueExact(), stride)) return nullptr;
  if (copyPixels) copy->CopyFrom(*this);
  return copy;
}

bool TBitmap3::SaveW(const wchar_t* fileName, TImageFileFormat format, int32_t quality) const {
  return SaveWRect(Bounds(), fileName, format, quality);
}

bool TBitmap3::SaveA(const char* fileName, TImageFileFormat format, int32_t quality) const {
  return SaveARect(Bounds(), fileName, format, quality);
}

// Out-of-range rows repeat the edge row: y -5 reads row 0, y height+2 reads row height-1.
uint8_t* TBitmap3::RowPtrClamped(int32_t y) {
  return RowPtr(std::clamp(y, 0, height - 1));
}

uint8_t* TBitmap3::PixelPtrClamped(int32_t x, int32_t y) {
  return RowPtrClamped(y) + static_cast<ptrdiff_t>(std::clamp(x, 0, width - 1)) * pixelBytes;
}

// The bytes must already be in this image's sample type; nothing is converted.
void TBitmap3::SetPixelRaw(int32_t x, int32_t y, const void* samples) {
  std::memcpy(PixelPtr(x, y), samples, pixelBytes);
}

// Empty sources and mismatched sample types do nothing. Rows go top to bottom, each through
// memmove, so a row still copies correctly when source and destination overlap within it.
void TBitmap3::CopyRect(TPoint destOrigin, const TBitmap3& src, const TRect& srcRect) {
  if (srcRect.IsEmpty() || src.sampleType != sampleType) return;
  const size_t rowBytes = static_cast<size_t>(srcRect.Width()) * pixelBytes;
  for (int32_t y = srcRect.top; y < srcRect.bottom; ++y)
    std::memmove(PixelPtr(destOrigin.x, destOrigin.y + y - srcRect.top), src.PixelPtr(srcRect.left, y), rowBytes);
}

void TBitmap3::CopyFrom(const TBitmap3& src) {
  CopyRect({0, 0}, src, src.Bounds());
}

void TBitmap3::PasteAt(TPoint destOrigin, const TBitmap3& src) {
  CopyRect(destOrigin, src, src.Bounds());
}

// The source rectangle takes destRect's size, placed at srcOrigin.
void TBitmap3::CopyRectFrom(const TRect& destRect, const TBitmap3& src, TPoint srcOrigin) {
  CopyRect(destRect.TopLeft(), src, MakeRect(srcOrigin.x, srcOrigin.y, destRect.Width(), destRect.Height()));
}

// SplitWrappedRect cuts the destination across this image's edges. Each piece's offset within the
// whole rectangle moves the source origin, so every piece takes the matching source pixels.
// Returns false when no piece results.
bool TBitmap3::PasteRectWrapped(TPoint destOrigin, const TBitmap3& src, const TRect& srcRect) {
  const TRect dest = MakeRect(destOrigin.x, destOrigin.y, srcRect.Width(), srcRect.Height());
  const TWrappedSplit split = SplitWrappedRect(dest, width, height);
  for (int i = 0; i < split.count; ++i) {
    const TWrappedPiece& p = split.pieces[i];
    CopyRectFrom(p.rect, src, {srcRect.left + p.offset.x, srcRect.top + p.offset.y});
  }
  return split.count > 0;
}

bool TBitmap3::PasteWrapped(TPoint destOrigin, const TBitmap3& src) {
  return PasteRectWrapped(destOrigin, src, src.Bounds());
}

// The source area is split across src's edges instead, and each piece's offset places it inside
// destRect.
void TBitmap3::CopyRectWrapped(const TRect& destRect, const TBitmap3& src, TPoint srcOrigin) {
  const TRect from = MakeRect(srcOrigin.x, srcOrigin.y, destRect.Width(), destRect.Height());
  const TWrappedSplit split = SplitWrappedRect(from, src.width, src.height);
  for (int i = 0; i < split.count; ++i) {
    const TWrappedPiece& p = split.pieces[i];
    CopyRect({destRect.left + p.offset.x, destRect.top + p.offset.y}, src, p.rect);
  }
}

void TBitmap3::CopyWrapped(const TBitmap3& src, TPoint srcOrigin) {
  CopyRectWrapped(Bounds(), src, srcOrigin);
}

// Offsets are first reduced to 0..size-1. For example, width 10 and offset.x -3 give dx 7. An
// image with no pixels counts as rolled.
bool TBitmap3::Roll(TPoint offset) {
  if (width <= 0 || height <= 0) return true;
  const int32_t dx = ((offset.x % width) + width) % width;
  const int32_t dy = ((offset.y % height) + height) % height;
  const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;

  if (dx != 0) {
    // Move by the shift or by its complement, whichever is smaller; scratch holds that part.
    const bool right = dx <= width / 2;
    // In the width-10 example dx 7 exceeds 5, so the row shifts left by 3 pixels, which has the
    // same result with a smaller scratch part.
    const size_t part = static_cast<size_t>(right ? dx : width - dx) * pixelBytes;
    if (!EnsureScratch(part)) return false;
    uint8_t* tmp = static_cast<uint8_t*>(scratch);
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = RowPtr(y);
      if (right) {
        std::memcpy(tmp, row + rowBytes - part, part);
        std::memmove(row + part, row, rowBytes - part);
        std::memcpy(row, tmp, part);
      } else {
        std::memcpy(tmp, row, part);
        std::memmove(row, row + part, rowBytes - part);
        std::memcpy(row + rowBytes - part, tmp, part);
      }
    }
  }
  // Rows move by whole-row memcpy in an order that reads each row before it is overwritten:
  // bottom-up when moving down, top-down when moving up. Scratch holds the rows that wrap around.
  // If scratch cannot grow here, the horizontal roll already done stays and false is returned.
  if (dy != 0) {
    const bool down = dy <= height / 2;
    const int32_t partRows = down ? dy : height - dy;
    if (!EnsureScratch(static_cast<size_t>(partRows) * rowBytes)) return false;
    uint8_t* tmp = static_cast<uint8_t*>(scratch);
    if (down) {
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(tmp + i * rowBytes, RowPtr(height - partRows + i), rowBytes);
      for (int32_t y = height - 1; y >= partRows; --y) std::memcpy(RowPtr(y), RowPtr(y - partRows), rowBytes);
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(RowPtr(i), tmp + i * rowBytes, rowBytes);
    } else {
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(tmp + i * rowBytes, RowPtr(i), rowBytes);
      for (int32_t y = 0; y + partRows < height; ++y) std::memcpy(RowPtr(y), RowPtr(y + partRows), rowBytes);
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(RowPtr(height - partRows + i), tmp + i * rowBytes, rowBytes);
    }
  }
  return true;
}

namespace {
// Rounds toward negative infinity: -1 gives -1 and -3 gives -2, where plain division gives 0 and
// -1.
inline int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
}  // namespace

void TBitmap3::Upsample2xNearest(const TBitmap3& src) {
  Upsample2xNearestRect(Bounds(), src, {0, 0});
}

// Destination x reads source srcOrigin.x + floor(x/2) - floor(left/2), so pixel pairs align to
// even absolute coordinates. With left 3 and srcOrigin.x 10, x 3 reads 10 and x 4 and 5 both read
// 11.
void TBitmap3::Upsample2xNearestRect(const TRect& destRect, const TBitmap3& src, TPoint srcOrigin) {
  if (src.sampleType != sampleType) return;
  const int32_t baseX = srcOrigin.x - FloorHalf(destRect.left);
  const int32_t baseY = srcOrigin.y - FloorHalf(destRect.top);
  for (int32_t y = destRect.top; y < destRect.bottom; ++y) {
    const uint8_t* in = src.RowPtr(baseY + FloorHalf(y));
    uint8_t* out = PixelPtr(destRect.left, y);
    for (int32_t x = destRect.left; x < destRect.right; ++x, out += pixelBytes)
      std::memcpy(out, in + static_cast<ptrdiff_t>(baseX + FloorHalf(x)) * pixelBytes, pixelBytes);
  }
}

void TBitmap3::Blend(const TBitmap3& a, const TBitmap3& b, const TBitmap1Float& mask) {
  BlendRect(Bounds(), a, {0, 0}, b, {0, 0}, mask, {0, 0});
}

void TBitmap3::BlendClamped(const TBitmap3& a, const TBitmap3& b, const TBitmap1Float& mask) {
  BlendClampedRect(Bounds(), a, {0, 0}, b, {0, 0}, mask, {0, 0});
}

// Loop indices are offsets into destRect, applied to every origin. With threshold 128, a mask
// sample of 127 takes a's pixel and 128 takes b's.
void TBitmap3::SelectByMaskRect(const TRect& destRect, const TBitmap3& a, TPoint aOrigin, const TBitmap3& b,
                                TPoint bOrigin, const TBitmap1U8& mask, TPoint maskOrigin, uint8_t threshold) {
  if (a.sampleType != sampleType || b.sampleType != sampleType) return;
  for (int32_t y = 0; y < destRect.Height(); ++y) {
    const uint8_t* m = mask.Row(maskOrigin.y + y) + maskOrigin.x;
    const uint8_t* pa = a.PixelPtr(aOrigin.x, aOrigin.y + y);
    const uint8_t* pb = b.PixelPtr(bOrigin.x, bOrigin.y + y);
    uint8_t* out = PixelPtr(destRect.left, destRect.top + y);
    for (int32_t x = 0; x < destRect.Width(); ++x, out += pixelBytes, pa += pixelBytes, pb += pixelBytes)
      std::memcpy(out, threshold > m[x] ? pa : pb, pixelBytes);
  }
}

void TBitmap3::SelectByMask(const TBitmap3& a, const TBitmap3& b, const TBitmap1U8& mask, uint8_t threshold) {
  SelectByMaskRect(Bounds(), a, {0, 0}, b, {0, 0}, mask, {0, 0}, threshold);
}

void TBitmap3::Subtract(const TBitmap3& a, const TBitmap3& b) { SubtractRect(Bounds(), a, b); }
void TBitmap3::Add(const TBitmap3& a, const TBitmap3& b) { AddRect(Bounds(), a, b); }
void TBitmap3::AddClamped(const TBitmap3& a, const TBitmap3& b) { AddClampedRect(Bounds(), a, b); }

void TBitmap3::Downsample3x3(const TBitmap3& src) { Downsample3x3Rect(Bounds(), src, src.Bounds()); }
void TBitmap3::Downsample5x5(const TBitmap3& src, int32_t kernel, int32_t phase) {
  Downsample5x5Rect(Bounds(), src, src.Bounds(), kernel, phase);
}
void TBitmap3::Upsample5x5(const TBitmap3& src, int32_t kernel) { Upsample5x5Rect(Bounds(), src, kernel); }

void TBitmap3::WarpNearest(TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) {
  WarpNearestRect(Bounds(), p0, p1, p2, p3, src);
}
void TBitmap3::WarpBilinear(TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) {
  WarpBilinearRect(Bounds(), p0, p1, p2, p3, src);
}

// Colours are converted by FillRect, so the same 8-bit arguments work for every sample type.
void TBitmap3::Fill(uint8_t r, uint8_t g, uint8_t b) { FillRect(Bounds(), r, g, b); }
bool TBitmap3::IsUniformColor(uint8_t r, uint8_t g, uint8_t b) const { return IsUniformColorRect(Bounds(), r, g, b); }
