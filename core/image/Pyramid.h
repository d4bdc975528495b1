#pragma once
// 1-4-6-4-1 binomial smoothing and the pyramid reduction and expansion steps of 8-bit images.
// Each runs in one pass with per-column partial sums in the destination's scratch buffer.
#include "core/image/TBitmap3U8.h"

// In-place 5x5 binomial blur, edges repeated. False when the scratch buffer cannot grow.
bool PyramidBlur5(TBitmap3U8& image);

// Reduces src into dst at dst's present size; output (x, y) is centred on source
// (2x, 2y), or (2x + 1, 2y + 1) when odd. False when the scratch buffer cannot grow.
bool PyramidReduce2x(TBitmap3U8& dst, const TBitmap3U8& src, bool odd);

// Expands src into dst at dst's present size (twice src, or twice plus one).
bool PyramidExpand2x(TBitmap3U8& dst, const TBitmap3U8& src);
