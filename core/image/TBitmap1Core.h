#pragma once
// Single-plane image over one sample type: owns or borrows one pixel buffer and keeps a
// growable scratch buffer for its filters.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/image/ImageTypes.h"

template <typename T>
class TBitmap1Core {
public:
  using Sample = T;

  TBitmap1Core() = default;
  ~TBitmap1Core();
  TBitmap1Core(const TBitmap1Core&) = delete;
  TBitmap1Core& operator=(const TBitmap1Core&) = delete;

  // New image of the same size and maxValue with a tight buffer; null when memory runs out.
  std::unique_ptr<TBitmap1Core> Clone(bool copyPixels) const;
  // This image becomes src rotated about its centre, bilinear, mirrored borders.
  bool Rotate(float angle, const TBitmap1Core& src);
  // Fills destRect with src doubled by pixel repetition, pairs aligned to even coordinates.
  void Upsample2xNearest(const TRect& destRect, const TBitmap1Core& src, TPoint srcOrigin);
  bool ResizeNearest(int32_t newWidth, int32_t newHeight, const TBitmap1Core& src);

  // stride 0 means tight. Contents are not initialised.
  bool Create(int32_t width, int32_t height, T maxValue, int32_t stride = 0);
  bool CreateReuse(int32_t width, int32_t height, T maxValue, int32_t stride = 0);
  void Attach(T* buffer, int32_t width, int32_t height, int32_t stride);
  void Release();

  void Fill(T value);
  void FillRect(const TRect& rect, T value);
  void CopyRect(TPoint destOrigin, const TBitmap1Core& src, const TRect& srcRect);
  void CopyFrom(const TBitmap1Core& src);
  void PasteAt(TPoint destOrigin, const TBitmap1Core& src);
  bool IsUniform(const TRect& rect, T value) const;
  bool IsUniformWrapped(const TRect& rect, T value) const;
  bool Flip(bool vertical, const TBitmap1Core& src);
  bool Rotate90(int32_t angle, const TBitmap1Core& src);
  // New sample (x, y) is old sample ((x - dx) mod width, (y - dy) mod height), in place; the
  // same roll as the three-channel images, so a mask stays aligned with its rolled pixels.
  // False only when the scratch buffer cannot grow (the image is then unchanged).
  bool Roll(TPoint offset);

  // 8-bit only.
  void Downsample2x2Average(const TBitmap1Core& src);
  void InvertRect(const TRect& rect);
  void ThresholdRect(const TRect& rect, T threshold);
  void MixRect(int32_t percent, const TRect& rect, const TBitmap1Core& src, TPoint srcOrigin);
  void RemapRangeRect(const TRect& rect, int32_t outLow, int32_t outHigh, int32_t inLow, int32_t inHigh);

  bool EnsureScratch(size_t bytes);

  // Row and pixel access.
  T* Row(int32_t y) { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(data) + static_cast<ptrdiff_t>(y) * stride); }
  const T* Row(int32_t y) const {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(data) + static_cast<ptrdiff_t>(y) * stride);
  }
  T& At(int32_t x, int32_t y) { return Row(y)[x]; }
  const T& At(int32_t x, int32_t y) const { return Row(y)[x]; }
  TRect Bounds() const { return {0, 0, width, height}; }
  bool HasPixels() const { return data != nullptr; }

  const TSampleType sampleType = TSampleTraits<T>::code;
  T* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  T maxValue = 0;
  bool ownsData = false;
  size_t capacity = 0;
  void* scratch = nullptr;
  size_t scratchCapacity = 0;

private:
  bool Size(int32_t width, int32_t height, T maxValue, int32_t stride, bool reuse);
  bool RectInside(const TRect& rect) const;
};

using TBitmap1U8 = TBitmap1Core<uint8_t>;
using TBitmap1S16 = TBitmap1Core<int16_t>;
using TBitmap1S32 = TBitmap1Core<int32_t>;
using TBitmap1Float = TBitmap1Core<float>;

extern template class TBitmap1Core<uint8_t>;
extern template class TBitmap1Core<int16_t>;
extern template class TBitmap1Core<int32_t>;
extern template class TBitmap1Core<float>;

class TBitmap3U8;
// Each pixel gets the single sample in all three channels; both images of equal size.
void GreyToRgb(TBitmap3U8& dest3, const TBitmap1U8& src1);
// Each sample becomes (r + g + b) / 3, truncated.
void RgbToGrey(TBitmap1U8& dest1, const TBitmap3U8& src3);
