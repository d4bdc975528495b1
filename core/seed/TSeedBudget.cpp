/*
 * Counts the bytes that seed images hold, as stride times height per image, and checks new images
 * against the limit the whole set shares.
 */
#include "core/seed/TSeedBudget.h"

#include <cmath>

#include "core/seed/TSeedSet.h"

namespace {

template <typename TImage>
uint64_t Bytes(const std::unique_ptr<TImage>& image) {
  // An absent image or one without pixels counts 0. The stride includes any row padding, so the
  // result is what the rows really occupy.
  if (!image || !image->HasPixels()) return 0;
  return static_cast<uint64_t>(image->stride) * static_cast<uint64_t>(image->height);
}

}  // namespace

uint64_t TSeedBudget::FixedBytes(const TSeed& seed) {
  return Bytes(seed.sourceImage) + Bytes(seed.straightImage) + Bytes(seed.equalImage);
}

uint64_t TSeedBudget::ImageBytes(const TSeed& seed) {
  return FixedBytes(seed) + Bytes(seed.scaledImage) + Bytes(seed.mask);
}

uint64_t TSeedBudget::SetBytes(const TSeedSet& set, const TSeed* except) {
  uint64_t total = 0;
  for (size_t i = 0; i < set.Count(); ++i)
    if (&set[i] != except) total += ImageBytes(set[i]);
  return total;
}

bool TSeedBudget::Fits(const TSeedSet& set, const TSeed* except, uint64_t bytes) {
  const uint64_t used = SetBytes(set, except);
  // used is checked first so that kSetBytes - used cannot wrap below zero. Comparing bytes with
  // what remains avoids overflowing used + bytes.
  return used <= kSetBytes && bytes <= kSetBytes - used;
}

std::wstring TSeedBudget::SeedLimitText() {
  // The side is the square root of maxPixels, truncated: the square image that just fits.
  const auto side = static_cast<uint64_t>(std::sqrt(static_cast<double>(kSeedLimit.maxPixels)));
  return std::to_wstring(kSeedLimit.maxPixels) + L" pixels (" + std::to_wstring(side) + L" x " +
         std::to_wstring(side) + L") and " + std::to_wstring(kSeedLimit.maxSide) + L" pixels per side";
}

std::wstring TSeedBudget::SetLimitText() { return std::to_wstring(kSetBytes >> 20) + L" MB"; }
