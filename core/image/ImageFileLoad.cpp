// File loads of the three image classes.
#include <string>

#include "core/image/ImageFileReader.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/WidePath.h"

namespace {

// 16-bit grey as a 24-bit grey image, each sample scaled linearly: round(v / 257).
TFreeImageBitmap Grey16To24(FIBITMAP* src) {
  const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
  TFreeImageBitmap dst(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 24));
  if (!dst) return {};
  for (unsigned y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(src, static_cast<int>(y)));
    BYTE* d = FreeImage_GetScanLine(dst.get(), static_cast<int>(y));
    // Adding 128 before dividing by 257 rounds to nearest: 65535 gives 255, 128 gives 0 and 129
    // gives 1. Source and destination are both library images, so rows keep their order.
    for (unsigned x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = static_cast<BYTE>((s[x] + 128u) / 257u);
  }
  return dst;
}

// Brings a decoded image to 24 or 32 bits per pixel; -2 or -3 when that fails.
int32_t ToRgb8Layout(TFreeImageBitmap* dib) {
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib->get());
  if (type == FIT_UINT16) {
    *dib = Grey16To24(dib->get());
    // The assignment frees the 16-bit image; a null result means the 24-bit image could not be
    // made.
    return *dib ? kLoadOk : kLoadOutOfMemory;
  }
  if (type == FIT_RGBA16 || type == FIT_RGB16) {
    // RGBA16 keeps its alpha as a 32-bit bitmap, RGB16 becomes 24-bit.
    dib->reset(type == FIT_RGBA16 ? FreeImage_ConvertTo32Bits(dib->get()) : FreeImage_ConvertTo24Bits(dib->get()));
    if (!*dib) return kLoadOutOfMemory;
  }
  if (FreeImage_GetImageType(dib->get()) != FIT_BITMAP) {
    // Other types are scaled into a standard bitmap; results of 8 bits or fewer, such as grey or
    // palette images, are then widened to 24 bits.
    dib->reset(FreeImage_ConvertToStandardType(dib->get(), TRUE));
    if (!*dib || FreeImage_GetImageType(dib->get()) != FIT_BITMAP) return kLoadFailed;
    if (FreeImage_GetBPP(dib->get()) <= 8) {
      dib->reset(FreeImage_ConvertTo24Bits(dib->get()));
      if (!*dib) return kLoadOutOfMemory;
    }
  }
  const unsigned bpp = FreeImage_GetBPP(dib->get());
  // Only 24- and 32-bit layouts reach the copy in LoadRgb8; any other depth fails.
  return bpp == 24 || bpp == 32 ? kLoadOk : kLoadFailed;
}

int32_t LoadRgb8(TBitmap3U8& image, const char* path, const TImageSizeLimit& limit, TImageFileFormat* formatOut) {
  TFreeImageBitmap dib;
  int32_t result = ReadImageFile(path, limit, formatOut, &dib);
  if (result == kLoadOk) result = ToRgb8Layout(&dib);
  if (result != kLoadOk) return result;

  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(dib.get()));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(dib.get()));
  // step is 3 or 4 bytes; a 4th alpha byte is skipped.
  const unsigned step = FreeImage_GetBPP(dib.get()) / 8;
  // The image is created with maximum 255; any failure to create it is reported as out of memory.
  if (!image.Create(w, h, 255, 0)) return kLoadOutOfMemory;
  for (int32_t y = 0; y < h; ++y) {
    // Rows are flipped, because library scan lines run bottom-up.
    const BYTE* s = FreeImage_GetScanLine(dib.get(), h - 1 - y);
    uint8_t* d = image.Row(y);
    for (int32_t x = 0; x < w; ++x, s += step, d += 3) {
      d[0] = s[FI_RGBA_RED];
      d[1] = s[FI_RGBA_GREEN];
      d[2] = s[FI_RGBA_BLUE];
    }
  }
  return kLoadOk;
}

// The alpha channel of a 16-bit RGBA image dropped.
TFreeImageBitmap WithoutAlpha16(FIBITMAP* src) {
  const unsigned w = FreeImage_GetWidth(src), h = FreeImage_GetHeight(src);
  // A new RGB16 image receives only the red, green and blue samples; a failed allocation returns
  // an empty handle.
  TFreeImageBitmap dst(FreeImage_AllocateT(FIT_RGB16, static_cast<int>(w), static_cast<int>(h)));
  if (!dst) return {};
  for (unsigned y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(src, static_cast<int>(y)));
    auto* d = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(dst.get(), static_cast<int>(y)));
    for (unsigned x = 0; x < w; ++x) {
      d[x].red = s[x].red;
      d[x].green = s[x].green;
      d[x].blue = s[x].blue;
    }
  }
  return dst;
}

// Limits to 0..1; NaN becomes 0.
float Unit(float v) {
  // The negated test sends NaN to 0 along with zero and negative values.
  if (!(v > 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}

// Single-channel samples to 0..1 on all three channels: clamp((v + offset) / range, 0, 1).
template <typename T>
void CopyGrey(FIBITMAP* dib, TBitmap3Float& image, float offset, float range) {
  for (int32_t y = 0; y < image.height; ++y) {
    // Scan lines are read bottom-up so that image row 0 is the top row.
    const T* s = reinterpret_cast<const T*>(FreeImage_GetScanLine(dib, image.height - 1 - y));
    float* d = image.Row(y);
    for (int32_t x = 0; x < image.width; ++x, d += 3) {
      d[0] = d[1] = d[2] = Unit((static_cast<float>(s[x]) + offset) / range);
    }
  }
}

// Three or four floats per pixel, the first three taken.
void CopyColour(FIBITMAP* dib, TBitmap3Float& image, unsigned step) {
  for (int32_t y = 0; y < image.height; ++y) {
    const float* s = reinterpret_cast<const float*>(FreeImage_GetScanLine(dib, image.height - 1 - y));
    float* d = image.Row(y);
    for (int32_t x = 0; x < image.width; ++x, s += step, d += 3) {
      // Each channel is clamped to 0..1 alone; a fourth float, when present, is skipped by step.
      d[0] = Unit(s[0]);
      d[1] = Unit(s[1]);
      d[2] = Unit(s[2]);
    }
  }
}

int32_t LoadRgbFloat(TBitmap3Float& image, const char* path, TImageFileFormat* formatOut) {
  TFreeImageBitmap dib;
  const int32_t result = ReadImageFile(path, kImageFileLimit, formatOut, &dib);
  if (result != kLoadOk) return result;

  // RGBA16 loses its alpha here, before the conversion to RGBF below.
  if (FreeImage_GetImageType(dib.get()) == FIT_RGBA16) {
    dib = WithoutAlpha16(dib.get());
    if (!dib) return kLoadOutOfMemory;
  }
  FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib.get());
  if (type == FIT_BITMAP || type == FIT_RGB16 || type == FIT_RGBF || type == FIT_RGBAF) {
    // type is set to FIT_RGBF, so the switch copies colour rather than grey.
    dib.reset(FreeImage_ConvertToRGBF(dib.get()));
    if (!dib) return kLoadOutOfMemory;
    type = FIT_RGBF;
  } else if (type != FIT_UINT16 && type != FIT_INT16 && type != FIT_UINT32 && type != FIT_INT32) {
    // Integer samples are scaled below from their raw values; everything else goes through
    // the library's single-float type.
    dib.reset(FreeImage_ConvertToType(dib.get(), FIT_FLOAT, TRUE));
    if (!dib || FreeImage_GetImageType(dib.get()) != FIT_FLOAT) return kLoadFailed;
  }

  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(dib.get()));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(dib.get()));
  // The image is created with maximum 1.0; LoadA sets the caller's maximum only after success.
  if (!image.Create(w, h, 1.0, 0)) return kLoadOutOfMemory;
  switch (type) {
    case FIT_RGBF:
      CopyColour(dib.get(), image, 3);
      break;
    case FIT_UINT16:
      // 65535 gives 65535 / 65536, just under 1, and 0 gives 0.
      CopyGrey<uint16_t>(dib.get(), image, 0.0f, 65536.0f);
      break;
    case FIT_INT16:
      // The offset shifts signed samples up: -32768 gives 0 and 32767 gives 65535 / 65536.
      CopyGrey<int16_t>(dib.get(), image, 32768.0f, 65536.0f);
      break;
    case FIT_UINT32:
      CopyGrey<uint32_t>(dib.get(), image, 0.0f, 4294967295.0f);
      break;
    case FIT_INT32:
      CopyGrey<int32_t>(dib.get(), image, 2147483648.0f, 4294967295.0f);
      break;
    default:
      // Single floats are clamped to 0..1 as they are, NaN becoming 0.
      CopyGrey<float>(dib.get(), image, 0.0f, 1.0f);
      break;
  }
  return kLoadOk;
}

}  // namespace

int32_t TBitmap3U8::LoadA(const char* fileName, double maxValue, TImageFileFormat* formatOut) {
  const int32_t result = LoadRgb8(*this, fileName, kImageFileLimit, formatOut);
  // A maxValue of 0 selects 255.
  if (result == kLoadOk) SetMaxValue(maxValue != 0 ? maxValue : 255.0);
  return result;
}

int32_t TBitmap3U8::LoadWithinA(const char* fileName, const TImageSizeLimit& limit, TImageFileFormat* formatOut) {
  // Unlike LoadA, no SetMaxValue call follows here, so the image keeps the 255 of Create.
  return LoadRgb8(*this, fileName, limit, formatOut);
}

int32_t TBitmap3U8::LoadWithinW(const wchar_t* fileName, const TImageSizeLimit& limit, TImageFileFormat* formatOut) {
  std::string path;
  // A wide name that cannot become UTF-8 is reported as an unknown format.
  if (!WideToUtf8(fileName, &path)) return kLoadUnknownFormat;
  return LoadWithinA(path.c_str(), limit, formatOut);
}

int32_t TBitmap3U8::LoadW(const wchar_t* fileName, double maxValue, TImageFileFormat* formatOut) {
  std::string path;
  if (!WideToUtf8(fileName, &path)) return kLoadUnknownFormat;
  return LoadA(path.c_str(), maxValue, formatOut);
}

int32_t TBitmap3Float::LoadA(const char* fileName, double maxValue, TImageFileFormat* formatOut) {
  const int32_t result = LoadRgbFloat(*this, fileName, formatOut);
  if (result == kLoadOk) SetMaxValue(maxValue != 0 ? maxValue : 1.0);
  return result;
}

int32_t TBitmap3Float::LoadW(const wchar_t* fileName, double maxValue, TImageFileFormat* formatOut) {
  std::string path;
  if (!WideToUtf8(fileName, &path)) return kLoadUnknownFormat;
  return LoadA(path.c_str(), maxValue, formatOut);
}

int32_t TBitmap3S16::LoadA(const char* fileName, double maxValue, TImageFileFormat* formatOut) {
  TBitmap3Float unit;
  // The file is first read as floats in 0..1 and then scaled into 16-bit samples.
  const int32_t result = unit.LoadA(fileName, 1.0, formatOut);
  if (result != kLoadOk) return result;
  if (!Create(unit.width, unit.height, maxValue, 0)) return kLoadOutOfMemory;
  // The scale is the image's own maxValue, read after Create: a sample of 0.5 with maxValue 1000
  // becomes 500, truncated toward zero.
  const float scale = (1.0f / 1.0f) * static_cast<float>(this->maxValue);
  for (int32_t y = 0; y < height; ++y) {
    const float* s = unit.Row(y);
    int16_t* d = Row(y);
    for (int32_t i = 0; i < 3 * width; ++i) d[i] = static_cast<int16_t>(s[i] * scale);
  }
  return kLoadOk;
}

int32_t TBitmap3S16::LoadW(const wchar_t* fileName, double maxValue, TImageFileFormat* formatOut) {
  std::string path;
  if (!WideToUtf8(fileName, &path)) return kLoadUnknownFormat;
  return LoadA(path.c_str(), maxValue, formatOut);
}
