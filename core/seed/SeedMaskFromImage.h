#pragma once
// An exclusion mask for a seed from a picture of it: black (below mid-grey) = not used.
#include <memory>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"
#include "core/seed/TSeed.h"

// The picture is resized to the seed's sourceImage and warped with the seed's quad as the seed
// is straightened, so *mask has straightImage's size; the seed's preparation resamples it to the
// scaled size. An all-white picture gives no mask (*mask null). False when the seed has no
// source or straightened image or memory runs out.
bool SeedMaskFromImage(const TSeed& seed, const TBitmap3U8& picture, std::unique_ptr<TBitmap1U8>* mask);
