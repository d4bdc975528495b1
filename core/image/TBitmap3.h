#pragma once
// Three-channel image interface: red, green, blue interleaved, one of three sample types.
// Rect forms are implemented by each sample type; whole forms call them with the whole
// image and zero origins.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/image/ImageTypes.h"
#include "core/image/TBitmap1Core.h"

// Image file format code, reported by the loads and chosen by the saves.
using TImageFileFormat = int32_t;
constexpr TImageFileFormat kFormatJpeg = 0;
constexpr TImageFileFormat kFormatPng = 1;
constexpr TImageFileFormat kFormatBmp = 2;
constexpr TImageFileFormat kFormatTiff = 3;
constexpr TImageFileFormat kFormatTarga = 4;
constexpr TImageFileFormat kFormatGif = 5;
constexpr TImageFileFormat kFormatOther = 255;

// Load results.
constexpr int32_t kLoadOk = 0;
constexpr int32_t kLoadUnknownFormat = -1;
constexpr int32_t kLoadFailed = -2;
constexpr int32_t kLoadOutOfMemory = -3;
constexpr int32_t kLoadTooLarge = -4;  // the declared or decoded size exceeds the load's limit

class TBitmap3 {
public:
  virtual ~TBitmap3();
  TBitmap3(const TBitmap3&) = delete;
  TBitmap3& operator=(const TBitmap3&) = delete;

  TSampleType GetSampleType() const { return sampleType; }
  // 1 for the integer classes, 3 for float.
  virtual int32_t GetSampleClass() const = 0;
  // maxValue truncated toward zero.
  virtual int32_t GetMaxValue() const = 0;
  // maxValue as it is stored.
  virtual double GetMaxValueExact() const = 0;

  // Storage. maxValue 0 means the class default; stride 0 means tight.
  bool CreateFromBuffer(const void* src, int32_t width, int32_t height, double maxValue, int32_t stride);
  virtual bool Create(int32_t width, int32_t height, double maxValue = 0, int32_t stride = 0) = 0;
  virtual bool CreateReuse(int32_t width, int32_t height, double maxValue = 0, int32_t stride = 0) = 0;
  std::unique_ptr<TBitmap3> Clone(bool copyPixels) const;
  virtual void Attach(void* buffer, int32_t width, int32_t height, int32_t stride, double maxValue = 0) = 0;
  void Release();
  bool EnsureScratch(size_t bytes);

  // Files (0 or a negative load result; see the constants above).
  virtual int32_t LoadW(const wchar_t* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) = 0;
  virtual int32_t LoadA(const char* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) = 0;
  bool SaveW(const wchar_t* fileName, TImageFileFormat format, int32_t quality) const;
  virtual bool SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format, int32_t quality) const = 0;
  bool SaveA(const char* fileName, TImageFileFormat format, int32_t quality) const;
  virtual bool SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format, int32_t quality) const = 0;

  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  int32_t GetStride() const { return stride; }
  int32_t GetRowPadding() const { return GetPaddingFor(width); }
  int32_t GetPaddingFor(int32_t w) const { return stride - w * static_cast<int32_t>(pixelBytes); }
  size_t PixelBytes() const { return pixelBytes; }
  TRect Bounds() const { return {0, 0, width, height}; }
  bool HasPixels() const { return data != nullptr; }

  // Pixel addresses (bytes).
  uint8_t* RowPtr(int32_t y) { return data + static_cast<ptrdiff_t>(y) * stride; }
  const uint8_t* RowPtr(int32_t y) const { return data + static_cast<ptrdiff_t>(y) * stride; }
  uint8_t* PixelPtr(int32_t x, int32_t y) { return RowPtr(y) + static_cast<ptrdiff_t>(x) * pixelBytes; }
  const uint8_t* PixelPtr(int32_t x, int32_t y) const { return RowPtr(y) + static_cast<ptrdiff_t>(x) * pixelBytes; }
  uint8_t* RowPtrClamped(int32_t y);
  uint8_t* PixelPtrClamped(int32_t x, int32_t y);
  void SetPixelRaw(int32_t x, int32_t y, const void* samples);
  virtual void SetPixel8(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void GetPixel8(int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) const = 0;

  // Copies between images of the same class; rectangles are trusted.
  void CopyFrom(const TBitmap3& src);
  void PasteAt(TPoint destOrigin, const TBitmap3& src);
  void CopyRectFrom(const TRect& destRect, const TBitmap3& src, TPoint srcOrigin);
  void CopyRect(TPoint destOrigin, const TBitmap3& src, const TRect& srcRect);

  // Geometry. This image takes its size from src (buffer reused when large enough).
  virtual bool Rotate90(int32_t angle, const TBitmap3& src) = 0;
  virtual bool Flip(bool vertical, const TBitmap3& src) = 0;
  virtual bool RotateExact(int32_t angle, TBitmap3* dest) = 0;
  virtual bool RotateNearest(float angle, const TBitmap3& src) = 0;
  virtual bool RotateBilinear(float angle, const TBitmap3& src) = 0;

  // Wrapped copies: Paste* wrap around this image, Copy* wrap around src.
  bool PasteRectWrapped(TPoint destOrigin, const TBitmap3& src, const TRect& srcRect);
  bool PasteWrapped(TPoint destOrigin, const TBitmap3& src);
  void CopyRectWrapped(const TRect& destRect, const TBitmap3& src, TPoint srcOrigin);
  void CopyWrapped(const TBitmap3& src, TPoint srcOrigin);
  // New pixel (x, y) is old pixel ((x - dx) mod width, (y - dy) mod height).
  bool Roll(TPoint offset);

  void Upsample2xNearest(const TBitmap3& src);
  void Upsample2xNearestRect(const TRect& destRect, const TBitmap3& src, TPoint srcOrigin);

  // Blends and selections: out = b * m + a * (1 - m).
  virtual void BlendRect(const TRect& destRect, const TBitmap3& a, TPoint aOrigin, const TBitmap3& b, TPoint bOrigin,
                         const TBitmap1Float& mask, TPoint maskOrigin) = 0;
  void Blend(const TBitmap3& a, const TBitmap3& b, const TBitmap1Float& mask);
  virtual void BlendClampedRect(const TRect& destRect, const TBitmap3& a, TPoint aOrigin, const TBitmap3& b,
                                TPoint bOrigin, const TBitmap1Float& mask, TPoint maskOrigin) = 0;
  void BlendClamped(const TBitmap3& a, const TBitmap3& b, const TBitmap1Float& mask);
  // Each pixel whole from a when threshold > mask sample, else from b.
  void SelectByMaskRect(const TRect& destRect, const TBitmap3& a, TPoint aOrigin, const TBitmap3& b, TPoint bOrigin,
                        const TBitmap1U8& mask, TPoint maskOrigin, uint8_t threshold);
  void SelectByMask(const TBitmap3& a, const TBitmap3& b, const TBitmap1U8& mask, uint8_t threshold);

  // Arithmetic over the same rectangle of all three images.
  virtual void SubtractRect(const TRect& rect, const TBitmap3& a, const TBitmap3& b) = 0;
  void Subtract(const TBitmap3& a, const TBitmap3& b);
  virtual void AddRect(const TRect& rect, const TBitmap3& a, const TBitmap3& b) = 0;
  void Add(const TBitmap3& a, const TBitmap3& b);
  virtual void AddClampedRect(const TRect& rect, const TBitmap3& a, const TBitmap3& b) = 0;
  void AddClamped(const TBitmap3& a, const TBitmap3& b);

  // Kernel halving and doubling (all sample types; src of the same class).
  virtual void Downsample3x3Rect(const TRect& destRect, const TBitmap3& src, const TRect& srcRect) = 0;
  void Downsample3x3(const TBitmap3& src);
  virtual void Downsample5x5Rect(const TRect& destRect, const TBitmap3& src, const TRect& srcRect, int32_t kernel,
                                 int32_t phase) = 0;
  void Downsample5x5(const TBitmap3& src, int32_t kernel, int32_t phase);
  virtual void Upsample5x5Rect(const TRect& destRect, const TBitmap3& src, int32_t kernel) = 0;
  void Upsample5x5(const TBitmap3& src, int32_t kernel);

  // 8-bit only: the other classes return false or do nothing.
  virtual bool ResizeTo(int32_t newWidth, int32_t newHeight, const TBitmap3& src) = 0;
  void WarpNearest(TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src);
  virtual void WarpNearestRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) = 0;
  void WarpBilinear(TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src);
  virtual void WarpBilinearRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                                const TBitmap3& src) = 0;
  virtual bool Blur5() = 0;
  virtual bool Reduce2xEven(const TBitmap3& src) = 0;
  virtual bool Reduce2xOdd(const TBitmap3& src) = 0;
  virtual bool Expand2x(const TBitmap3& src) = 0;

  // Colours are 8-bit values converted to the image's scale.
  void Fill(uint8_t r, uint8_t g, uint8_t b);
  virtual void FillRect(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void AdjustBrightness(int32_t percent) = 0;
  bool IsUniformColor(uint8_t r, uint8_t g, uint8_t b) const;
  virtual bool IsUniformColorRect(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) const = 0;
  virtual void DrawRectOutline(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void DrawLine(TPoint from, TPoint to, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void NormalizeFrom(double sourceMax) = 0;
  void Reserved(int32_t) {}
  virtual void SetMaxValue(double newMax) = 0;

  // Storage description.
  const TSampleType sampleType;
  uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  bool ownsData = false;
  size_t capacity = 0;
  void* scratch = nullptr;
  size_t scratchCapacity = 0;

protected:
  TBitmap3(TSampleType type, size_t pixelBytes);
  // Sizes the buffer (stride 0 means tight); reuse keeps an owned buffer that is large enough.
  bool SizePixels(int32_t width, int32_t height, int32_t stride, bool reuse);
  void AttachPixels(void* buffer, int32_t width, int32_t height, int32_t stride);
  bool RectInside(const TRect& rect) const;

private:
  const size_t pixelBytes;
};

// New empty image of the class for sample type 0, 1 or 3; null for any other code.
std::unique_ptr<TBitmap3> NewBitmap3(TSampleType sampleType);
