#pragma once
// Unsigned 8-bit three-channel image: every image that is loaded, shown or saved.
#include "core/image/TBitmap3T.h"
#include "core/image/TImageSizeLimit.h"

class TBitmap3U8 final : public TBitmap3T<uint8_t> {
public:
  TBitmap3U8();

  int32_t LoadW(const wchar_t* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) override;
  int32_t LoadA(const char* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) override;
  // As LoadW and LoadA with maximum 255, refusing (kLoadTooLarge) an image that limit does not allow.
  int32_t LoadWithinW(const wchar_t* fileName, const TImageSizeLimit& limit, TImageFileFormat* formatOut = nullptr);
  int32_t LoadWithinA(const char* fileName, const TImageSizeLimit& limit, TImageFileFormat* formatOut = nullptr);
  bool SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format, int32_t quality) const override;
  bool SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format, int32_t quality) const override;
  bool RotateExact(int32_t angle, TBitmap3* dest) override;

  bool ResizeTo(int32_t newWidth, int32_t newHeight, const TBitmap3& src) override;
  void WarpNearestRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) override;
  void WarpBilinearRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) override;
  bool Blur5() override;
  bool Reduce2xEven(const TBitmap3& src) override;
  bool Reduce2xOdd(const TBitmap3& src) override;
  bool Expand2x(const TBitmap3& src) override;
  void AdjustBrightness(int32_t percent) override;

  // a (8-bit) + b (16-bit) per channel, clamped to 0..255.
  void AddS16(const TRect& rect, const TBitmap3& a, const TBitmap3& b);
};
