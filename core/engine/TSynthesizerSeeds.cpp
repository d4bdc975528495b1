// Seed variants of the synthesizer: the base image and its flipped, mirrored and rotated copies.
#include <algorithm>
#include <new>

#include "core/engine/TSynthesizer.h"
#include "core/image/NormalVectors.h"

namespace {

// Makes room for one more element, growing the capacity in steps. False when memory runs out.
template <typename T>
bool ReserveOneMore(std::vector<T>& list, size_t step) {
  // Spare capacity already covers one more element, so nothing is reserved.
  if (list.size() < list.capacity()) return true;
  try {
    // The capacity grows by at least `step`, for example capacity 10, size 10, step 8 gives
    // max(18, 15) = 18. Any exception from `reserve` is reported as false.
    list.reserve(std::max(list.capacity() + step, list.size() + 1 + step / 2));
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

// Dropping the entries also frees the copies they own. The minimum sizes then start over from
// `kNoSeedSize`.
void TSynthesizer::reset() {
  seeds.clear();  // owned variant copies go with their entries
  minSeedWidth = kNoSeedSize;
  minSeedHeight = kNoSeedSize;
  searchArrays.clear();
}

bool TSynthesizer::addSeed(const TBitmap3* image, const TBitmap1U8* mask, uint32_t flipMask, float periodX,
                           float periodY, const TBitmap3* const* seedPlanes) {
  if (!image || !image->HasPixels()) return false;
  // With planes configured, the caller must pass one float plane per configured plane, each
  // exactly the size of the image.
  if (!planes.empty()) {
    if (!seedPlanes) return false;
    for (size_t i = 0; i < planes.size(); ++i) {
      const TBitmap3* plane = seedPlanes[i];
      if (!plane || plane->GetSampleType() != kSampleFloat || plane->GetWidth() != image->GetWidth() ||
          plane->GetHeight() != image->GetHeight())
        return false;
    }
  }
  // The group is the index the base entry is about to take, and every flipped copy of this seed
  // reuses it.
  const int32_t group = static_cast<int32_t>(seeds.size());
  // The base entry points at the caller's image and mask and does not own them.
  if (!addVariant(image, mask, group, kVariantBase, periodX, periodY)) return false;
  if (!planes.empty()) {
    try {
      // The entry was just appended, so `back()` is the base entry.
      seeds.back().planes.assign(seedPlanes, seedPlanes + planes.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // Each set bit adds one copy, always in the order vertical, horizontal, both.
  for (uint32_t bit : {kFlipVertical, kFlipHorizontal, kFlipBoth}) {
    if ((flipMask & bit) == 0) continue;
    if (!addCopy(*image, mask, seedPlanes, group, static_cast<int32_t>(bit), periodX, periodY)) return false;
  }
  return true;
}

bool TSynthesizer::TurnCopy(TBitmap3& copy, const TBitmap3& image, int32_t variant) {
  // `kFlipBoth`, like any other variant value, is a 180° turn, which is the same as mirroring both
  // axes.
  switch (variant) {
    case kFlipVertical: return copy.Flip(true, image);
    case kFlipHorizontal: return copy.Flip(false, image);
    default: return copy.Rotate90(180, image);
  }
}

bool TSynthesizer::addCopy(const TBitmap3& image, const TBitmap1U8* mask, const TBitmap3* const* seedPlanes,
                           int32_t seedGroup, int32_t variant, float periodX, float periodY) {
  std::unique_ptr<TBitmap3> imageCopy = NewBitmap3(image.GetSampleType());
  if (!imageCopy) return false;
  std::unique_ptr<TBitmap1U8> maskCopy;
  if (mask) {
    maskCopy.reset(new (std::nothrow) TBitmap1U8);
    if (!maskCopy) return false;
  }
  // The mask is turned exactly like the image, so disabled pixels keep covering the same content.
  bool ok = TurnCopy(*imageCopy, image, variant);
  if (ok && mask) {
    switch (variant) {
      case kFlipVertical: ok = maskCopy->Flip(true, *mask); break;
      case kFlipHorizontal: ok = maskCopy->Flip(false, *mask); break;
      default: ok = maskCopy->Rotate90(180, *mask); break;
    }
  }
  if (!ok) return false;
  // The planes turn with the image; a normal's component along a mirrored axis changes sign.
  std::vector<std::unique_ptr<TBitmap3>> planeCopies;
  std::vector<const TBitmap3*> planePointers;
  try {
    planeCopies.reserve(planes.size());
    planePointers.reserve(planes.size());
    for (size_t i = 0; i < planes.size(); ++i) {
      std::unique_ptr<TBitmap3> copy = NewBitmap3(kSampleFloat);
      // On an early return, the copies made so far are freed by their `unique_ptr`s.
      if (!copy || !TurnCopy(*copy, *seedPlanes[i], variant)) return false;
      // The first flag is false only for a vertical flip and the second only for a horizontal one;
      // a 180° turn sets both.
      if (planes[i].kind == TPlaneKind::kNormal)
        NegateNormalComponents(static_cast<TBitmap3Float&>(*copy), variant != kFlipVertical,
                               variant != kFlipHorizontal);
      // The pointer is taken before the move; moving the `unique_ptr` keeps the bitmap's heap
      // address, so the pointer stays valid.
      planePointers.push_back(copy.get());
      planeCopies.push_back(std::move(copy));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The entry takes ownership of the turned image and mask. If adding fails, they are freed here.
  if (!addVariant(std::move(imageCopy), std::move(maskCopy), seedGroup, variant, periodX, periodY)) return false;
  TSeedEntry& entry = seeds.back();
  // The plane pointers and the bitmaps they point at move into the entry together.
  entry.planes = std::move(planePointers);
  entry.ownedPlanes = std::move(planeCopies);
  return true;
}

bool TSynthesizer::addVariant(const TBitmap3* image, const TBitmap1U8* mask, int32_t seedGroup, int32_t variant,
                              float periodX, float periodY) {
  if (!image) return false;
  TSeedEntry entry;
  entry.image = image;
  entry.mask = mask;
  // An external entry only refers to its bitmaps.
  entry.external = true;
  return addEntry(std::move(entry), seedGroup, variant, periodX, periodY);
}

bool TSynthesizer::addVariant(std::unique_ptr<TBitmap3> image, std::unique_ptr<TBitmap1U8> mask, int32_t seedGroup,
                              int32_t variant, float periodX, float periodY) {
  if (!image) return false;
  TSeedEntry entry;
  // The raw pointers are read before the moves; the heap bitmaps themselves do not move.
  entry.image = image.get();
  entry.mask = mask.get();
  entry.external = false;
  entry.ownedImage = std::move(image);
  entry.ownedMask = std::move(mask);
  return addEntry(std::move(entry), seedGroup, variant, periodX, periodY);
}

bool TSynthesizer::addEntry(TSeedEntry&& entry, int32_t seedGroup, int32_t variant, float periodX, float periodY) {
  // The search array comes first, so when it fails no entry has been added.
  if (!searchArrays.buildSearchArray(entry.image, entry.mask, seedGroup, variant, periodX, periodY)) return false;
  // With room reserved, the `push_back` below does not reallocate.
  if (!ReserveOneMore(seeds, kGrowthStep)) return false;
  // These refer to the bitmaps, not to `entry`, so they stay usable after `entry` is moved from.
  const TBitmap3& image = *entry.image;
  const TBitmap1U8* mask = entry.mask;
  seeds.push_back(std::move(entry));
  minSeedWidth = std::min(minSeedWidth, static_cast<uint32_t>(image.GetWidth()));
  minSeedHeight = std::min(minSeedHeight, static_cast<uint32_t>(image.GetHeight()));
  if (mask) {
    int32_t w = 0, h = 0;
    // A mask narrows the usable size to its largest enabled rectangle. For a 64×64 image whose
    // best enabled rectangle is 40×30, the minima drop to at most 40 and 30.
    if (!largestEnabledRect(*mask, &w, &h)) return false;
    minSeedWidth = std::min(minSeedWidth, static_cast<uint32_t>(w));
    minSeedHeight = std::min(minSeedHeight, static_cast<uint32_t>(h));
  }
  return true;
}
