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

  // The geometry of the 8-bit forms (same sample positions and weights), without rounding.
  bool ResizeTo(int32_t newWidth, int32_t newHeight, const TBitmap3& src) override;
  void WarpBilinearRect(const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3, const TBitmap3& src) override;
  bool Reduce2xEven(const TBitmap3& src) override;
  bool Reduce2xOdd(const TBitmap3& src) override;
  bool Expand2x(const TBitmap3& src) override;
};
