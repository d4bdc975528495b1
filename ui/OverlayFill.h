#pragma once
// Edits of the seed edit window's working mask: white (255, 255, 255) pixels are enabled, any
// other colour disabled.
#include <cstdint>

#include "core/image/TBitmap3U8.h"

bool IsEnabledPixel(const TBitmap3U8& overlay, int32_t x, int32_t y);
// Turns the 4-connected region of disabled pixels containing (x, y) white. Iterative (row
// spans on an explicit stack), so any region of any size fills without deep recursion. False
// only when the span stack cannot grow (the region is then partly filled).
bool FillDisabledRegion(TBitmap3U8& overlay, int32_t x, int32_t y);
