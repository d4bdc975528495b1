#pragma once
// Writing the canvas to its file, the save followed by a watch (kept apart from the window code:
// the file library's header and the toolkit's do not mix).
#include <cstdint>
#include <string>

#include "core/image/TBitmap3.h"
#include "core/image/TSaveWatch.h"

class TBitmap3U8;

// The whole image to the UTF-8 path in format (JPEG with quality).
bool SaveCanvasFile(const TBitmap3U8& image, const std::string& path, TImageFileFormat format, int32_t quality,
                    TSaveWatch* watch);
