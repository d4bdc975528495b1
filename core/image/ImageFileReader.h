#pragma once
// Decoding of image files through the file library, with the checks that keep hostile or
// damaged files from exhausting memory or passing as images.
#include <climits>
#include <cstdint>

#include "core/image/FreeImageBitmap.h"
#include "core/image/TBitmap3.h"

// Largest image a load accepts: at most 2^28 pixels, and each side short enough that a row
// of 12-byte pixels fits a signed 32-bit stride.
constexpr uint64_t kMaxImageFilePixels = uint64_t{1} << 28;
constexpr uint32_t kMaxImageFileSide = INT32_MAX / 12;
bool ImageFileSizeAcceptable(uint64_t width, uint64_t height);

// Format code reported by the loads for a library format.
TImageFileFormat FormatCodeOf(FREE_IMAGE_FORMAT fif);

// Reads the file named by the UTF-8 path into *dib.
// The format is found from the contents, else from the extension; -1 when neither gives a format
// the library reads. Its code goes to *formatOut (when given) as soon as it is known. The declared
// size is checked before any pixel is decoded: -3 when it is too large. -2 when the library fails
// or the file ends before the decoder is done. Standard bitmaps of 16 bits per pixel or fewer
// come back as 24-bit bitmaps (-3 when that conversion fails).
int32_t ReadImageFile(const char* path, TImageFileFormat* formatOut, TFreeImageBitmap* dib);
