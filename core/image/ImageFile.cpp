/*
 * Converts the program's three-channel images to and from 24-bit library images, and writes them
 * to files. MakeRgb24With and CopyRgb24With walk the rows with a per-sample conversion, turning
 * row y into scan line h - 1 - y and placing channels through the library's FI_RGBA offsets.
 * SavePngWith gives a TPngWriter a callback that converts one row into its scratch on request, and
 * WriteFileReplacing hands the writer the open file. Float and 16-bit samples reach bytes only
 * through FloatToByte.
 */
#include "core/image/ImageFile.h"

#include <algorithm>
#include <thread>

#include "core/image/ImageFileWriter.h"
#include "core/image/TPngWriter.h"

namespace {

// hardware_concurrency may report 0, so the PNG worker count is at least 1, and it is capped at 4:
// 16 cores give 4, an unknown count gives 1.
uint32_t PngThreads() { return std::min(std::max(std::thread::hardware_concurrency(), 1u), 4u); }

bool RectInsideImage(const TBitmap3& image, const TRect& rect) {
  // right may equal width and bottom may equal height, so both act as bounds one past the last
  // pixel; an image without pixels fails every rect.
  return image.HasPixels() && !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 && rect.right <= image.width &&
         rect.bottom <= image.height;
}

// Float sample to a byte: truncated, 256 and more written as 255; negative and NaN as 0.
uint8_t FloatToByte(float scaled) {
  // The negated test also catches NaN, since every comparison with NaN is false; values below 1,
  // such as 0.7, truncate to 0 anyway.
  if (!(scaled >= 1.0f)) return 0;
  // Values from 1 up to 255 truncate, e.g. 254.9 gives 254; 300.0 gives 255.
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(scaled);
}

// toByte(const Sample*, uint8_t* rgb) writes one pixel as red, green, blue.
template <typename TImage, typename ToByte>
TFreeImageBitmap MakeRgb24With(const TImage& image, const TRect& rect, ToByte toByte) {
  if (!RectInsideImage(image, rect)) return {};
  const int32_t w = rect.Width(), h = rect.Height();
  // A failed allocation leaves the handle null, and the function returns an empty handle, which
  // callers take as failure.
  TFreeImageBitmap dib(FreeImage_Allocate(w, h, 24));
  if (!dib) return {};
  for (int32_t y = 0; y < h; ++y) {
    const auto* s = image.Pixel(rect.left, rect.top + y);
    BYTE* d = FreeImage_GetScanLine(dib.get(), h - 1 - y);
    for (int32_t x = 0; x < w; ++x, s += 3, d += 3) {
      d[FI_RGBA_RED] = toByte(s[0]);
      d[FI_RGBA_GREEN] = toByte(s[1]);
      d[FI_RGBA_BLUE] = toByte(s[2]);
    }
  }
  return dib;
}

// Rows of rect converted one at a time into the writer's scratch.
template <typename TImage, typename ToByte>
bool SavePngWith(const TImage& image, const TRect& rect, const char* path, ToByte toByte) {
  if (!RectInsideImage(image, rect)) return false;
  const int32_t w = rect.Width();
  // The writer calls back with a row index relative to rect and gets the converted row; image and
  // rect are taken by reference, which holds because the writer never outlives this call.
  TPngWriter writer(w, rect.Height(), [&image, &rect, w, toByte](int32_t y, uint8_t* scratch) {
    const auto* s = image.Pixel(rect.left, rect.top + y);
    for (int32_t i = 0; i < 3 * w; ++i) scratch[i] = toByte(s[i]);
    return static_cast<const uint8_t*>(scratch);
  });
  return WriteFileReplacing(path, [&writer](std::FILE* file) { return writer.write(file, PngThreads()); });
}

template <typename TImage, typename FromByte>
bool CopyRgb24With(FIBITMAP* dib, TImage& dest, double maxValue, FromByte fromByte) {
  // Only standard 24-bit bitmaps are taken; anything else returns false before dest is touched.
  if (!dib || FreeImage_GetImageType(dib) != FIT_BITMAP || FreeImage_GetBPP(dib) != 24) return false;
  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(dib));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(dib));
  // dest is sized before any pixel is copied, so a failure here leaves no partial image.
  if (w <= 0 || h <= 0 || !dest.CreateReuse(w, h, maxValue, 0)) return false;
  for (int32_t y = 0; y < h; ++y) {
    const BYTE* s = FreeImage_GetScanLine(dib, h - 1 - y);
    auto* d = dest.Row(y);
    for (int32_t x = 0; x < w; ++x, s += 3, d += 3) {
      d[0] = fromByte(s[FI_RGBA_RED]);
      d[1] = fromByte(s[FI_RGBA_GREEN]);
      d[2] = fromByte(s[FI_RGBA_BLUE]);
    }
  }
  return true;
}

}  // namespace

// A format code's flags are 0 unless the library's writer is JPEG.
FREE_IMAGE_FORMAT WriterFormat(TImageFileFormat format, int32_t quality, int* flags) {
  *flags = 0;
  switch (format) {
    case kFormatPng:
      return FIF_PNG;
    case kFormatBmp:
      return FIF_BMP;
    case kFormatTiff:
      return FIF_TIFF;
    case kFormatTarga:
      return FIF_TARGA;
    case kFormatGif:
      return FIF_GIF;
    default:
      *flags = quality;
      return FIF_JPEG;
  }
}

TFreeImageBitmap MakeRgb24(const TBitmap3U8& image, const TRect& rect) {
  return MakeRgb24With(image, rect, [](uint8_t v) { return v; });
}

TFreeImageBitmap MakeRgb24(const TBitmap3Float& image, const TRect& rect) {
  const float maxValue = image.maxValue;
  // With maxValue 1.0, a sample of 0.5 gives 127.5, which truncates to 127.
  return MakeRgb24With(image, rect, [maxValue](float v) { return FloatToByte(v * 255.0f / maxValue); });
}

TFreeImageBitmap MakeRgb24(const TBitmap3S16& image, const TRect& rect) {
  // As a float image of maximum 1.0 would be written.
  const float maxValue = static_cast<float>(image.maxValue);
  // With maxValue 1000, a sample of 500 becomes 0.5 and then 127; negative samples become 0.
  return MakeRgb24With(image, rect, [maxValue](int16_t v) {
    const float f = static_cast<float>(v) * 1.0f / maxValue;
    return FloatToByte(f * 255.0f / 1.0f);
  });
}

bool CopyRgb24Into(FIBITMAP* dib, TBitmap3U8& dest, double maxValue) {
  return CopyRgb24With(dib, dest, maxValue, [](BYTE b) { return static_cast<uint8_t>(b); });
}

bool CopyRgb24Into(FIBITMAP* dib, TBitmap3Float& dest, double maxValue) {
  const float m = static_cast<float>(maxValue);
  // 0.003921569 is about 1 / 255, so byte 255 with maxValue 1.0 gives about 1.0.
  return CopyRgb24With(dib, dest, maxValue, [m](BYTE b) { return static_cast<float>(b) * 0.003921569f * m; });
}

bool SaveRgb24(const TFreeImageBitmap& dib, const char* path, TImageFileFormat format, int32_t quality,
               TSaveWatch* watch) {
  if (!dib) return false;
  int flags = 0;
  const FREE_IMAGE_FORMAT fif = WriterFormat(format, quality, &flags);
  return WriteImageFile(dib.get(), path, fif, flags, watch);
}

bool SavePngRect(const TBitmap3U8& image, const TRect& rect, const char* path, TSaveWatch* watch) {
  if (!RectInsideImage(image, rect)) return false;
  // Rows are passed straight from the image: its samples are already the file's bytes.
  TPngWriter writer(rect.Width(), rect.Height(), [&image, &rect](int32_t y, uint8_t*) {
    return static_cast<const uint8_t*>(image.Pixel(rect.left, rect.top + y));
  });
  return WriteFileReplacing(
      path, [&writer](std::FILE* file) { return writer.write(file, PngThreads()); }, watch);
}

bool SavePngRect(const TBitmap3Float& image, const TRect& rect, const char* path) {
  const float maxValue = image.maxValue;
  return SavePngWith(image, rect, path, [maxValue](float v) { return FloatToByte(v * 255.0f / maxValue); });
}

bool SavePngRect(const TBitmap3S16& image, const TRect& rect, const char* path) {
  const float maxValue = static_cast<float>(image.maxValue);
  return SavePngWith(image, rect, path, [maxValue](int16_t v) {
    const float f = static_cast<float>(v) * 1.0f / maxValue;
    return FloatToByte(f * 255.0f / 1.0f);
  });
}
