#pragma once
// Bilinear resize of 8-bit images in 16.16 fixed point with 5-bit weights.
#include <cstdint>

#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3U8.h"

// dst becomes src resampled to newWidth x newHeight (tight stride, src's maxValue).
bool ResizeBilinear(TBitmap3U8& dst, int32_t newWidth, int32_t newHeight, const TBitmap3U8& src);

// The same sample positions and 5-bit weights for float images, without rounding.
bool ResizeBilinearFloat(TBitmap3Float& dst, int32_t newWidth, int32_t newHeight, const TBitmap3Float& src);
