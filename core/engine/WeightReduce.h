#pragma once
// Pyramid reduction of a single-plane float weight image.
#include "core/image/TBitmap1Core.h"

// dst, already sized to ((src width + 1) / 2, (src height + 1) / 2), receives the separable
// 1-4-6-4-1 binomial sum (scaled by 1/256) centred on source (2x, 2y), or (2x + 1, 2y + 1)
// when odd; taps beyond the edges repeat the edge sample. Uses dst's scratch buffer.
// False when dst has another size or the scratch buffer cannot grow.
bool ReduceWeights2x(TBitmap1Float& dst, const TBitmap1Float& src, bool odd);
