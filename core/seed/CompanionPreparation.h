#pragma once
// Companion maps follow the preparation of their seed's colour.
#include "core/image/TBitmap3Float.h"
#include "core/seed/TSeed.h"

// dest = source (of the size of the seed's sourceImage) straightened by the seed's quad to the
// size of its straightImage and scaled to the size of its scaledImage, with the sample
// positions and weights that made those. False when the seed is not prepared, source has
// another size, or memory runs out.
bool PrepareLikeSeed(const TSeed& seed, const TBitmap3Float& source, TBitmap3Float* dest);

// Prepares every companion of the seed (PrepareLikeSeed of its sourceImage into its
// scaledImage). False when one cannot be prepared.
bool PrepareCompanions(TSeed& seed);
