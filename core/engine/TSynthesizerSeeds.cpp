// Seed variants of the synthesizer: the base image and its flipped, mirrored and rotated copies.
#include <algorithm>
#include <new>

#include "core/engine/TSynthesizer.h"

namespace {

// Makes room for one more element, growing the capacity in steps. False when memory runs out.
template <typename T>
bool ReserveOneMore(std::vector<T>& list, size_t step) {
  if (list.size() < list.capacity()) return true;
  try {
    list.reserve(std::max(list.capacity() + step, list.size() + 1 + step / 2));
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

void TSynthesizer::reset() {
  seeds.clear();  // owned variant copies go with their entries
  minSeedWidth = kNoSeedSize;
  minSeedHeight = kNoSeedSize;
  searchArrays.clear();
}

bool TSynthesizer::addSeed(const TBitmap3* image, const TBitmap1U8* mask, uint32_t flipMask, float periodX,
                           float periodY) {
  if (!image || !image->HasPixels()) return false;
  const int32_t group = static_cast<int32_t>(seeds.size());
  if (!addVariant(image, mask, group, kVariantBase, periodX, periodY)) return false;
  for (uint32_t bit : {kFlipVertical, kFlipHorizontal, kFlipBoth}) {
    if ((flipMask & bit) == 0) continue;
    if (!addCopy(*image, mask, group, static_cast<int32_t>(bit), periodX, periodY)) return false;
  }
  return true;
}

bool TSynthesizer::addCopy(const TBitmap3& image, const TBitmap1U8* mask, int32_t seedGroup, int32_t variant,
                           float periodX, float periodY) {
  std::unique_ptr<TBitmap3> imageCopy = NewBitmap3(image.GetSampleType());
  if (!imageCopy) return false;
  std::unique_ptr<TBitmap1U8> maskCopy;
  if (mask) {
    maskCopy.reset(new (std::nothrow) TBitmap1U8);
    if (!maskCopy) return false;
  }
  bool ok;
  switch (variant) {
    case kFlipVertical:
      ok = imageCopy->Flip(true, image) && (!mask || maskCopy->Flip(true, *mask));
      break;
    case kFlipHorizontal:
      ok = imageCopy->Flip(false, image) && (!mask || maskCopy->Flip(false, *mask));
      break;
    default:
      ok = imageCopy->Rotate90(180, image) && (!mask || maskCopy->Rotate90(180, *mask));
      break;
  }
  if (!ok) return false;
  return addVariant(std::move(imageCopy), std::move(maskCopy), seedGroup, variant, periodX, periodY);
}

bool TSynthesizer::addVariant(const TBitmap3* image, const TBitmap1U8* mask, int32_t seedGroup, int32_t variant,
                              float periodX, float periodY) {
  if (!image) return false;
  TSeedEntry entry;
  entry.image = image;
  entry.mask = mask;
  entry.external = true;
  return addEntry(std::move(entry), seedGroup, variant, periodX, periodY);
}

bool TSynthesizer::addVariant(std::unique_ptr<TBitmap3> image, std::unique_ptr<TBitmap1U8> mask, int32_t seedGroup,
                              int32_t variant, float periodX, float periodY) {
  if (!image) return false;
  TSeedEntry entry;
  entry.image = image.get();
  entry.mask = mask.get();
  entry.external = false;
  entry.ownedImage = std::move(image);
  entry.ownedMask = std::move(mask);
  return addEntry(std::move(entry), seedGroup, variant, periodX, periodY);
}

bool TSynthesizer::addEntry(TSeedEntry&& entry, int32_t seedGroup, int32_t variant, float periodX, float periodY) {
  if (!searchArrays.buildSearchArray(entry.image, entry.mask, seedGroup, variant, periodX, periodY)) return false;
  if (!ReserveOneMore(seeds, kGrowthStep)) return false;
  const TBitmap3& image = *entry.image;
  const TBitmap1U8* mask = entry.mask;
  seeds.push_back(std::move(entry));
  minSeedWidth = std::min(minSeedWidth, static_cast<uint32_t>(image.GetWidth()));
  minSeedHeight = std::min(minSeedHeight, static_cast<uint32_t>(image.GetHeight()));
  if (mask) {
    int32_t w = 0, h = 0;
    if (!largestEnabledRect(*mask, &w, &h)) return false;
    minSeedWidth = std::min(minSeedWidth, static_cast<uint32_t>(w));
    minSeedHeight = std::min(minSeedHeight, static_cast<uint32_t>(h));
  }
  return true;
}
