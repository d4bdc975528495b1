#pragma once
// Material maps in files (normal, height, roughness, coordinates): grey or RGB, 8-bit, 16-bit
// or 32-bit float, kept at full precision in float images.
#include <cstdint>

#include "core/image/TBitmap3Float.h"
#include "core/image/TImageSizeLimit.h"

// How a map's file holds its samples.
struct TMapFormat {
  int32_t channels = 3;  // 1 grey (read as three equal channels), 3 RGB
  int32_t bits = 8;      // 8, 16 or 32 (float)
};

// Reads a map: integer samples become fractions of their full scale (v / 255, v / 65535), float
// samples are kept as they are. A colour file whose channels are equal everywhere counts as
// grey; alpha is dropped. 0 or a negative load result (ImageTypes' kLoad* codes).
int32_t LoadMapImage(const char* path, const TImageSizeLimit& limit, TBitmap3Float* image, TMapFormat* format);

// Writes a map in the given form to the UTF-8 path, replacing the file only once it is
// complete: integer forms take round(fraction x full scale), limited to the range; float is
// written as it is (TIFF). Grey takes the first channel. 8-bit maps follow the format code
// (JPEG at quality 100); 16-bit maps are PNG and float maps TIFF whatever the code. False
// when the file cannot be written or the form is not one of the above.
bool SaveMapImage(const TBitmap3Float& image, const TMapFormat& format, TImageFileFormat fileFormat,
                  const char* path);
