#pragma once
// One seed variant as the synthesis uses it.
#include <memory>
#include <vector>

#include "core/image/SymmetryBits.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

// Variant number of the seed itself; each copy is numbered by its symmetry bit.
constexpr int32_t kVariantBase = 0;

struct TSeedEntry {
  const TBitmap3* image = nullptr;
  const TBitmap1U8* mask = nullptr;  // 255 = enabled; none when the seed has no mask
  bool external = false;             // base variant: image and mask belong to the seed record
  // Copies made for the flipped, mirrored and rotated variants, owned here.
  std::unique_ptr<TBitmap3> ownedImage;
  std::unique_ptr<TBitmap1U8> ownedMask;
  // The seed's companion planes, one per canvas plane, at the image's size: the record's for the
  // base variant, copies turned like the image for the others.
  std::vector<const TBitmap3*> planes;
  std::vector<std::unique_ptr<TBitmap3>> ownedPlanes;
};
