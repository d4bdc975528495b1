#pragma once
// Decoding of image files through the file library, with the checks that keep hostile or
// damaged files from exhausting memory, blocking, or reaching a decoder the program does not
// offer.
#include <cstdint>

#include "core/image/FreeImageBitmap.h"
#include "core/image/TBitmap3.h"
#include "core/image/TImageSizeLimit.h"

// Format code reported by the loads for a library format.
TImageFileFormat FormatCodeOf(FREE_IMAGE_FORMAT fif);

// Reads the file named by the UTF-8 path into *dib.
// Only regular files are opened (a pipe or device is never read, so it cannot block). The
// format is found from the contents, else from the extension; -1 when that gives no format of
// ImageFileTypes. Its code goes to *formatOut (when given) as soon as it is known. The declared
// size is checked against limit before any pixel is decoded, and the decoded size again:
// kLoadTooLarge when limit does not allow it. -2 when the file cannot be opened, the library
// fails or the file ends before the decoder is done. Standard bitmaps of 16 bits per pixel or
// fewer come back as 24-bit bitmaps (-3 when that conversion fails).
int32_t ReadImageFile(const char* path, const TImageSizeLimit& limit, TImageFileFormat* formatOut,
                      TFreeImageBitmap* dib);
