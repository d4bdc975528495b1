#pragma once
// Canvas fixtures whose pixels name their own coordinates, so a screenshot tells which image
// pixel the window shows at any screen point.
#include <cstdint>
#include <cstring>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"

namespace canvasimages {

// Red and green hold the low bits of x and y, blue (always 128 or more, so never a grey of the
// window's own drawing) their high bits: x modulo 4096 and y modulo 2048 can be read back.
inline void FillCoordinates(TBitmap3U8& image) {
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    uint8_t* p = image.RowPtr(y);
    for (int32_t x = 0; x < image.GetWidth(); ++x, p += 3) {
      p[0] = static_cast<uint8_t>(x & 255);
      p[1] = static_cast<uint8_t>(y & 255);
      p[2] = static_cast<uint8_t>(128 + ((x >> 8) & 15) + ((y >> 8) & 7) * 16);
    }
  }
}

// Whether (r, g, b) is an image pixel of FillCoordinates; its coordinates in x, y.
inline bool DecodeCoordinates(uint8_t r, uint8_t g, uint8_t b, int32_t& x, int32_t& y) {
  if (b < 128) return false;
  const int32_t hi = b - 128;
  x = r + ((hi & 15) << 8);
  y = g + (((hi >> 4) & 7) << 8);
  return true;
}

inline bool SamePixels(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), static_cast<size_t>(a.GetWidth()) * 3) != 0) return false;
  return true;
}

inline bool SameMask(const TBitmap1U8& a, const TBitmap1U8& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.width)) != 0) return false;
  return true;
}

}  // namespace canvasimages
