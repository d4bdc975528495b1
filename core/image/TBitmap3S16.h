#pragma once
// Signed 16-bit three-channel image: band-pass differences of two 8-bit images.
#include "core/image/TBitmap3T.h"

class TBitmap3S16 final : public TBitmap3T<int16_t> {
public:
  TBitmap3S16();

  int32_t LoadW(const wchar_t* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) override;
  int32_t LoadA(const char* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) override;
  bool SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format, int32_t quality) const override;
  bool SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format, int32_t quality) const override;
  // Angle 0 (a copy) only.
  bool RotateExact(int32_t angle, TBitmap3* dest) override;

  // a - b of two 8-bit images as signed 16-bit values.
  void SubtractU8(const TRect& rect, const TBitmap3& a, const TBitmap3& b);
};
