/*
 * Loads a map file through the shared reader into a float image and records its bits and channels.
 * Integer samples are scaled to fractions of their full scale, and float samples are copied
 * unchanged. Saving builds a fresh library bitmap of 8-bit, 16-bit or float samples from the first
 * one or three channels, then hands it to the shared writer. The library stores rows bottom-up, so
 * every copy reads or writes scan line h - 1 - y. Loading scans float samples before creating the
 * image, so the image's maximum can be set to the largest sample.
 */
#include "core/image/MapImageFile.h"

#include <algorithm>
#include <cmath>

#include "core/image/FreeImageBitmap.h"
#include "core/image/ImageFile.h"
#include "core/image/ImageFileReader.h"

namespace {

// Copies rows of T samples, channelsPerPixel per pixel, into the three-channel image and
// multiplies each by scale. With 1 channel the value goes to all three; with 4, the fourth (alpha)
// is skipped. The image must already have the bitmap's size.
template <typename T>
void CopyIntegerRows(FIBITMAP* dib, TBitmap3Float& image, int32_t channelsPerPixel, float scale) {
  for (int32_t y = 0; y < image.height; ++y) {
    const T* s = reinterpret_cast<const T*>(FreeImage_GetScanLine(dib, image.height - 1 - y));
    float* d = image.Row(y);
    for (int32_t x = 0; x < image.width; ++x, s += channelsPerPixel, d += 3) {
      if (channelsPerPixel == 1) {
        d[0] = d[1] = d[2] = static_cast<float>(s[0]) * scale;
      } else {
        for (int c = 0; c < 3; ++c) d[c] = static_cast<float>(s[c]) * scale;
      }
    }
  }
}

// True only when every pixel has three equal channels. An empty image also returns true.
bool ChannelsEqual(const TBitmap3Float& image) {
  for (int32_t y = 0; y < image.height; ++y) {
    const float* p = image.Row(y);
    for (int32_t x = 0; x < image.width; ++x, p += 3)
      if (p[0] != p[1] || p[0] != p[2]) return false;
  }
  return true;
}

uint16_t To16(float fraction) {
  return static_cast<uint16_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 65535.0f));
}

// Rounds to nearest: 0.5 gives lround(127.5) = 128, and 0.498 gives lround(126.99) = 127.
uint8_t To8(float fraction) { return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

int32_t LoadMapImage(const char* path, const TImageSizeLimit& limit, TBitmap3Float* image, TMapFormat* format) {
  TFreeImageBitmap dib;
  const int32_t code = ReadImageFile(path, limit, nullptr, &dib);
  if (code != kLoadOk) return code;
  FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib.get());
  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(dib.get()));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(dib.get()));
  if (type != FIT_BITMAP && type != FIT_UINT16 && type != FIT_RGB16 && type != FIT_RGBA16 && type != FIT_FLOAT &&
      type != FIT_RGBF && type != FIT_RGBAF) {
    // Other numeric samples (signed, 32-bit integer, double) are taken as floats.
    dib.reset(FreeImage_ConvertToType(dib.get(), FIT_FLOAT, FALSE));
    // A failed conversion ends the load; dib has already released the original bitmap.
    if (!dib) return kLoadFailed;
    type = FIT_FLOAT;
  }
  // Float samples: the image's maximum holds the largest of them.
  float maxSample = 1.0f;
  // Only the first three channels count, so RGBAF alpha cannot raise the maximum. Any NaN or
  // infinite sample rejects the whole file. maxSample starts at 1, so the image maximum is never
  // below 1.
  if (type == FIT_FLOAT || type == FIT_RGBF || type == FIT_RGBAF) {
    const int32_t perPixel = type == FIT_FLOAT ? 1 : type == FIT_RGBF ? 3 : 4;
    for (int32_t y = 0; y < h; ++y) {
      const float* p = reinterpret_cast<const float*>(FreeImage_GetScanLine(dib.get(), y));
      for (int32_t x = 0; x < w; ++x)
        for (int32_t c = 0; c < std::min(perPixel, 3); ++c) {
          const float v = p[x * perPixel + c];
          if (!std::isfinite(v)) return kLoadFailed;
          maxSample = std::max(maxSample, v);
        }
    }
  }
  // A failed Create is reported as out of memory, not as a bad file.
  if (!image->Create(w, h, maxSample)) return kLoadOutOfMemory;
  TMapFormat found;
  switch (type) {
    case FIT_BITMAP: {
      const unsigned bpp = FreeImage_GetBPP(dib.get());
      // Only 24-bit and 32-bit standard bitmaps are accepted. Palette or other depths fail here
      // rather than being converted.
      if (bpp != 24 && bpp != 32) return kLoadFailed;
      // Each pixel is 3 or 4 bytes; the FI_RGBA_* offsets give the channel order inside a pixel.
      const int32_t step = static_cast<int32_t>(bpp / 8);
      for (int32_t y = 0; y < h; ++y) {
        const BYTE* s = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        float* d = image->Row(y);
        for (int32_t x = 0; x < w; ++x, s += step, d += 3) {
          d[0] = s[FI_RGBA_RED] / 255.0f;
          d[1] = s[FI_RGBA_GREEN] / 255.0f;
          d[2] = s[FI_RGBA_BLUE] / 255.0f;
        }
      }
      found.bits = 8;
      break;
    }
    case FIT_UINT16:
      CopyIntegerRows<uint16_t>(dib.get(), *image, 1, 1.0f / 65535.0f);
      found.bits = 16;
      break;
    case FIT_RGB16:
    case FIT_RGBA16:
      CopyIntegerRows<uint16_t>(dib.get(), *image, type == FIT_RGB16 ? 3 : 4, 1.0f / 65535.0f);
      found.bits = 16;
      break;
    default: {
      const int32_t step = type == FIT_FLOAT ? 1 : type == FIT_RGBF ? 3 : 4;
      CopyIntegerRows<float>(dib.get(), *image, step, 1.0f);
      found.bits = 32;
      break;
    }
  }
  // The channel count comes from the pixels, not the file type: an RGB file whose channels are
  // equal everywhere reports 1.
  found.channels = ChannelsEqual(*image) ? 1 : 3;
  *format = found;
  return kLoadOk;
}

bool SaveMapImage(const TBitmap3Float& image, const TMapFormat& format, TImageFileFormat fileFormat,
                  const char* path) {
  const int32_t w = image.width, h = image.height;
  // Any bits other than 8, 16 or 32 fall through to the final else and also return false.
  if (w <= 0 || h <= 0 || (format.channels != 1 && format.channels != 3)) return false;
  const bool grey = format.channels == 1;
  TFreeImageBitmap dib;
  // Maps are large and compress poorly at any level: the fastest deflate level.
  FREE_IMAGE_FORMAT fif = FIF_PNG;
  int flags = PNG_Z_BEST_SPEED;
  if (format.bits == 8) {
    dib.reset(FreeImage_Allocate(w, h, grey ? 8 : 24));
    if (!dib) return false;
    // An 8-bit grey bitmap is palette-indexed, so a ramp palette makes index i display as grey
    // level i.
    if (grey) {
      RGBQUAD* palette = FreeImage_GetPalette(dib.get());
      for (int i = 0; i < 256; ++i) {
        palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        palette[i].rgbReserved = 0;
      }
    }
    for (int32_t y = 0; y < h; ++y) {
      const float* s = image.Row(y);
      BYTE* d = FreeImage_GetScanLine(dib.get(), h - 1 - y);
      for (int32_t x = 0; x < w; ++x, s += 3) {
        if (grey) {
          d[x] = To8(s[0]);
        } else {
          d[3 * x + FI_RGBA_RED] = To8(s[0]);
          d[3 * x + FI_RGBA_GREEN] = To8(s[1]);
          d[3 * x + FI_RGBA_BLUE] = To8(s[2]);
        }
      }
    }
    // WriterFormat picks the file format and flags from the code at quality 100. When the result
    // is PNG, the flags are forced back to the fastest deflate level.
    fif = WriterFormat(fileFormat, 100, &flags);
    if (fif == FIF_PNG) flags = PNG_Z_BEST_SPEED;
    // Grey 8-bit output is refused for any writer outside this list, before anything is written.
    if (grey && fif != FIF_PNG && fif != FIF_TIFF && fif != FIF_BMP && fif != FIF_JPEG && fif != FIF_TARGA) return false;
  } else if (format.bits == 16) {
    // 16-bit maps keep the PNG format and fastest-deflate flags set above.
    dib.reset(FreeImage_AllocateT(grey ? FIT_UINT16 : FIT_RGB16, w, h));
    if (!dib) return false;
    for (int32_t y = 0; y < h; ++y) {
      const float* s = image.Row(y);
      BYTE* line = FreeImage_GetScanLine(dib.get(), h - 1 - y);
      for (int32_t x = 0; x < w; ++x, s += 3) {
        if (grey) {
          reinterpret_cast<uint16_t*>(line)[x] = To16(s[0]);
        } else {
          FIRGB16& d = reinterpret_cast<FIRGB16*>(line)[x];
          d.red = To16(s[0]);
          d.green = To16(s[1]);
          d.blue = To16(s[2]);
        }
      }
    }
  } else if (format.bits == 32) {
    dib.reset(FreeImage_AllocateT(grey ? FIT_FLOAT : FIT_RGBF, w, h));
    if (!dib) return false;
    for (int32_t y = 0; y < h; ++y) {
      const float* s = image.Row(y);
      BYTE* line = FreeImage_GetScanLine(dib.get(), h - 1 - y);
      for (int32_t x = 0; x < w; ++x, s += 3) {
        if (grey) {
          reinterpret_cast<float*>(line)[x] = s[0];
        } else {
          FIRGBF& d = reinterpret_cast<FIRGBF*>(line)[x];
          d.red = s[0];
          d.green = s[1];
          d.blue = s[2];
        }
      }
    }
    // Float maps always go to TIFF with default flags, whatever fileFormat asked for.
    fif = FIF_TIFF;
    flags = TIFF_DEFAULT;
  } else {
    return false;
  }
  return WriteImageFile(dib.get(), path, fif, flags);
}
