/*
 * Declares the per-sample-type base of three-channel images: typed row and pixel access over the
 * base class's row pointers, the image's maximum sample value and its 8-bit conversions, and the
 * virtual operations of TBitmap3, declared once for every sample type. Pixels are stored as three
 * interleaved samples, so pixel x of a row starts at sample 3 * x. A derived class picks its
 * default maximum through the protected constructor.
 */
#pragma once
// The three-channel image over one sample type T: everything of TBitmap3 that is the same
// code for every type, written once. TBitmap3U8, TBitmap3S16 and TBitmap3Float derive from it.
#include <cstdint>

#include "core/image/TBitmap3.h"

template <typename T>
class TBitmap3T : public TBitmap3 {
public:
  using Sample = T;

  int32_t GetSampleClass() const override;
  int32_t GetMaxValue() const override;
  // Returns maxValue widened to double, so the maximum of a float image keeps any fraction.
  double GetMaxValueExact() const override { return static_cast<double>(maxValue); }

  bool Create(int32_t width, int32_t height, double maxValue = 0, int32_t stride = 0) override;
  bool CreateReuse(int32_t width, int32_t height, double maxValue = 0, int32_t stride = 0) override;
  void Attach(void* buffer, int32_t width, int32_t height, int32_t stride, double maxValue = 0) override;

  void SetPixel8(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) override;
  void GetPixel8(int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) const override;

  bool Rotate90(int32_t angle, const TBitmap3& src) override;
  bool Flip(bool vertical, const TBitmap3& src) override;
  bool RotateNearest(float angle, const TBitmap3& src) override;
  bool RotateBilinear(float angle, const TBitmap3& src) override;

  void BlendRect(const TRect& destRect, const TBitmap3& a, TPoint aOrigin, const TBitmap3& b, TPoint bOrigin,
                 const TBitmap1Float& mask, TPoint maskOrigin) override;
  void BlendClampedRect(const TRect& destRect, const TBitmap3& a, TPoint aOrigin, const TBitmap3& b, TPoint bOrigin,
                        const TBitmap1Float& mask, TPoint maskOrigin) override;
  void SubtractRect(const TRect& rect, const TBitmap3& a, const TBitmap3& b) override;
  void AddRect(const TRect& rect, const TBitmap3& a, const TBitmap3& b) override;
  void AddClampedRect(const TRect& rect, const TBitmap3& a, const TBitmap3& b) override;

  void Downsample3x3Rect(const TRect& destRect, const TBitmap3& src, const TRect& srcRect) override;
  void Downsample5x5Rect(const TRect& destRect, const TBitmap3& src, const TRect& srcRect, int32_t kernel,
                         int32_t phase) override;
  void Upsample5x5Rect(const TRect& destRect, const TBitmap3& src, int32_t kernel) override;

  // 8-bit only operations: this template answers for the 16-bit and float classes,
  // TBitmap3U8 overrides them.
  bool ResizeTo(int32_t newWidth, int32_t newHeight, const TBitmap3& src) override;
  void WarpNearestRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) override;
  void WarpBilinearRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) override;
  bool Blur5() override;
  bool Reduce2xEven(const TBitmap3& src) override;
  bool Reduce2xOdd(const TBitmap3& src) override;
  bool Expand2x(const TBitmap3& src) override;
  void AdjustBrightness(int32_t percent) override;

  void FillRect(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) override;
  bool IsUniformColorRect(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) const override;
  void DrawRectOutline(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) override;
  void DrawLine(TPoint from, TPoint to, uint8_t r, uint8_t g, uint8_t b) override;
  void NormalizeFrom(double sourceMax) override;
  void SetMaxValue(double newMax) override;

  // Typed access.
  T* Row(int32_t y) { return reinterpret_cast<T*>(RowPtr(y)); }
  const T* Row(int32_t y) const { return reinterpret_cast<const T*>(RowPtr(y)); }
  // Pixel x starts 3 * x samples into its row, e.g. x = 2 gives Row(y) + 6; the cast does the
  // multiplication in pointer width so it cannot overflow int32_t on wide rows.
  T* Pixel(int32_t x, int32_t y) { return Row(y) + 3 * static_cast<ptrdiff_t>(x); }
  const T* Pixel(int32_t x, int32_t y) const { return Row(y) + 3 * static_cast<ptrdiff_t>(x); }

  // 8-bit colour argument in this image's scale.
  T FromU8(uint8_t c) const;
  // Sample as an 8-bit value.
  uint8_t ToU8(T v) const;

  // Public: TBitmap3U8 reads it in AdjustBrightness as the upper clamp of every sample.
  T maxValue;
  // Conversion factors of 8-bit colours, kept in step with maxValue (used by the float class).
  float toFloatScale = 0;  // maxValue / 255
  float to8Scale = 0;      // 255 / maxValue

protected:
  // Protected so only derived classes construct it; each passes its own default maximum,
  // TBitmap3U8 passing 255.
  explicit TBitmap3T(T defaultMax);
  void SetMaxValueField(T value);
  T MaxOrDefault(double requested) const;

  // Fixed at construction from the derived class's choice, e.g. 255 for TBitmap3U8.
  const T defaultMax;
};

// Extern template declarations keep every including file from instantiating these three
// specializations, so each must be explicitly instantiated in one translation unit.
extern template class TBitmap3T<uint8_t>;
extern template class TBitmap3T<int16_t>;
extern template class TBitmap3T<float>;
