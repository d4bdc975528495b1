#pragma once
// The pyramid reduction and expansion steps of float images: the same taps, edge rule and
// phases as the 8-bit steps, computed in floats without rounding.
#include "core/image/TBitmap3Float.h"

// Reduces src into dst at dst's present size; output (x, y) is the 1-4-6-4-1 binomial sum
// (scaled by 1/256) centred on source (2x, 2y), or (2x + 1, 2y + 1) when odd; taps beyond the
// edges repeat the edge sample. False when the scratch buffer cannot grow.
bool PyramidReduce2x(TBitmap3Float& dst, const TBitmap3Float& src, bool odd);

// Expands src into dst at dst's present size: output X takes source X / 2 and its neighbours
// with weights 5 10 1 (even X) or 1 10 5 (odd X) per axis, scaled by 1/256.
bool PyramidExpand2x(TBitmap3Float& dst, const TBitmap3Float& src);
