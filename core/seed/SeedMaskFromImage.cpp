/*
 * Turns a picture into a mask in the seed's straightened geometry. The picture is resized to the
 * source size if needed, then given a nearest-neighbour quad warp unless the quad is the identity.
 * It is then converted to grey and thresholded at kMaskThreshold.
 */
#include "core/seed/SeedMaskFromImage.h"

#include <new>

namespace {

constexpr uint8_t kMaskThreshold = 128;

}  // namespace

bool SeedMaskFromImage(const TSeed& seed, const TBitmap3U8& picture, std::unique_ptr<TBitmap1U8>* mask) {
  // The mask is cleared first, so every false return leaves it null.
  mask->reset();
  if (!seed.sourceImage || !seed.straightImage) return false;
  const TBitmap3U8& source = *seed.sourceImage;
  const TBitmap3U8& straight = *seed.straightImage;

  const TBitmap3U8* current = &picture;
  TBitmap3U8 sized;
  if (picture.width != source.width || picture.height != source.height) {
    if (!sized.ResizeTo(source.width, source.height, picture)) return false;
    current = &sized;
  }
  TBitmap3U8 warped;
  if (!seed.IsIdentityQuad()) {
    if (!warped.Create(straight.width, straight.height, 255)) return false;
    warped.WarpNearest(seed.quad[0], seed.quad[1], seed.quad[2], seed.quad[3], *current);
    current = &warped;
  }

  std::unique_ptr<TBitmap1U8> grey(new (std::nothrow) TBitmap1U8);
  if (!grey || !grey->Create(current->width, current->height, 255)) return false;
  RgbToGrey(*grey, *current);
  grey->ThresholdRect(grey->Bounds(), kMaskThreshold);
  // A plane that is 255 everywhere after thresholding produces no mask, yet the call still
  // succeeds.
  if (!grey->IsUniform(grey->Bounds(), 255)) *mask = std::move(grey);
  return true;
}
