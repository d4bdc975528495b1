/*
 * Repeats the seed's two preparation steps on other float images of the seed's source size. The
 * first is a bilinear quad warp to the straightened size, skipped when the quad is the identity;
 * the second is a resize to the scaled size.
 */
#include "core/seed/CompanionPreparation.h"

#include <new>

bool PrepareLikeSeed(const TSeed& seed, const TBitmap3Float& source, TBitmap3Float* dest) {
  if (!seed.sourceImage || !seed.straightImage || !seed.scaledImage || !seed.scaledImage->HasPixels()) return false;
  if (source.width != seed.sourceImage->width || source.height != seed.sourceImage->height) return false;
  const TBitmap3U8& straight = *seed.straightImage;
  const TBitmap3Float* straightened = &source;
  TBitmap3Float warped;
  if (!seed.IsIdentityQuad()) {
    if (!warped.Create(straight.width, straight.height, source.maxValue)) return false;
    warped.WarpBilinearRect(warped.Bounds(), seed.quad[0], seed.quad[1], seed.quad[2], seed.quad[3], source);
    straightened = &warped;
  } else if (straight.width != source.width || straight.height != source.height) {
    return false;
  }
  return dest->ResizeTo(seed.scaledImage->width, seed.scaledImage->height, *straightened);
}

bool PrepareCompanions(TSeed& seed) {
  for (TSeedCompanion& companion : seed.companions) {
    if (!companion.sourceImage) return false;
    if (!companion.scaledImage) {
      companion.scaledImage.reset(new (std::nothrow) TBitmap3Float);
      if (!companion.scaledImage) return false;
    }
    // A failure stops the loop: earlier companions stay prepared and later ones keep their old
    // scaledImage.
    if (!PrepareLikeSeed(seed, *companion.sourceImage, companion.scaledImage.get())) return false;
  }
  return true;
}
