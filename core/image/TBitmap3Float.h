#pragma once
// 32-bit float three-channel image, samples normally within 0 .. maxValue (default 1.0).
#include "core/image/TBitmap3T.h"

class TBitmap3Float final : public TBitmap3T<float> {
public:
  TBitmap3Float();

  int32_t LoadW(const wchar_t* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) override;
  int32_t LoadA(const char* fileName, double maxValue = 0, TImageFileFormat* formatOut = nullptr) override;
  bool SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format, int32_t quality) const override;
  bool SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format, int32_t quality) const override;
  bool RotateExact(int32_t angle, TBitmap3* dest) override;
};
