#pragma once
// Bridges between the three-channel images and 24-bit images of the file library.
// Library images are stored bottom-up in blue-green-red order: row y of an image is the
// library's scan line height - 1 - y.
#include <cstdint>

#include "core/image/FreeImageBitmap.h"
#include "core/image/ImageFileWriter.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"

// Library writer for a format code: 1 to 5 name their own writer with flags 0; any other
// code writes JPEG with the quality as its flags.
FREE_IMAGE_FORMAT WriterFormat(TImageFileFormat format, int32_t quality, int* flags);

// 24-bit library image of rect; null when rect is empty or not inside the image, or when the
// library image cannot be allocated. 8-bit samples are copied; others become
// trunc(v * 255 / maxValue) limited to 0..255 (16-bit samples pass through a float of maximum 1.0).
TFreeImageBitmap MakeRgb24(const TBitmap3U8& image, const TRect& rect);
TFreeImageBitmap MakeRgb24(const TBitmap3Float& image, const TRect& rect);
TFreeImageBitmap MakeRgb24(const TBitmap3S16& image, const TRect& rect);

// dest takes the size of a 24-bit library image (tight stride, buffer reused when large
// enough) with the given maximum, and its pixels: 8-bit samples as they are, float samples
// b / 255 * maxValue. False when dest cannot be sized.
bool CopyRgb24Into(FIBITMAP* dib, TBitmap3U8& dest, double maxValue);
bool CopyRgb24Into(FIBITMAP* dib, TBitmap3Float& dest, double maxValue);

// Writes a library image made by MakeRgb24 (null fails) to the UTF-8 path.
bool SaveRgb24(const TFreeImageBitmap& dib, const char* path, TImageFileFormat format, int32_t quality,
               TSaveWatch* watch = nullptr);

// Writes rect as a PNG file to the UTF-8 path, converting samples as MakeRgb24 does, one row
// at a time without a copy of the whole rectangle. False when rect is empty or not inside the
// image, or when the file cannot be written.
bool SavePngRect(const TBitmap3U8& image, const TRect& rect, const char* path, TSaveWatch* watch = nullptr);
bool SavePngRect(const TBitmap3Float& image, const TRect& rect, const char* path);
bool SavePngRect(const TBitmap3S16& image, const TRect& rect, const char* path);
