// File saves of the three image classes: PNG through our own encoder, the other formats
// through a 24-bit library image.
#include <string>

#include "core/image/ImageFile.h"
#include "core/image/WidePath.h"

// PNG is written straight from this image's pixels; every other format first becomes a 24-bit
// library image of rect, which SaveRgb24 writes with quality.
bool TBitmap3U8::SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format, int32_t quality) const {
  if (format == kFormatPng) return SavePngRect(*this, rect, fileName);
  return SaveRgb24(MakeRgb24(*this, rect), fileName, format, quality);
}

// A name that cannot be turned into UTF-8 returns false without calling SaveARect, because of the
// short-circuit.
bool TBitmap3U8::SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format,
                           int32_t quality) const {
  std::string path;
  return WideToUtf8(fileName, &path) && SaveARect(rect, path.c_str(), format, quality);
}

// Same split as the 8-bit class: PNG directly, the rest through a 24-bit copy of rect.
bool TBitmap3Float::SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format,
                              int32_t quality) const {
  if (format == kFormatPng) return SavePngRect(*this, rect, fileName);
  return SaveRgb24(MakeRgb24(*this, rect), fileName, format, quality);
}

bool TBitmap3Float::SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format,
                              int32_t quality) const {
  std::string path;
  return WideToUtf8(fileName, &path) && SaveARect(rect, path.c_str(), format, quality);
}

// Same split again for the 16-bit samples.
bool TBitmap3S16::SaveARect(const TRect& rect, const char* fileName, TImageFileFormat format, int32_t quality) const {
  if (format == kFormatPng) return SavePngRect(*this, rect, fileName);
  return SaveRgb24(MakeRgb24(*this, rect), fileName, format, quality);
}

bool TBitmap3S16::SaveWRect(const TRect& rect, const wchar_t* fileName, TImageFileFormat format,
                            int32_t quality) const {
  std::string path;
  return WideToUtf8(fileName, &path) && SaveARect(rect, path.c_str(), format, quality);
}
