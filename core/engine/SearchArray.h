#pragma once
// Image and mask pyramids of one seed variant, with its pattern period and reference phase.
#include <memory>
#include <vector>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

constexpr int32_t kMaxPyramidLevels = 8;
constexpr int32_t kMinPyramidSize = 16;

struct SearchArray {
  // Level 0 is the entry's own image (borrowed); levels 1.. are owned below.
  std::vector<const TBitmap3*> levels;
  std::vector<std::unique_ptr<TBitmap3>> ownedLevels;
  // Empty when the entry has no mask or its mask is not exactly the image's size.
  std::vector<const TBitmap1U8*> maskLevels;
  std::vector<std::unique_ptr<TBitmap1U8>> ownedMaskLevels;
  // Every pixel of the mask is enabled (255), so no window can fail the mask.
  bool maskFull = false;
  int32_t seedGroup = 0;
  int32_t variant = 0;  // kVariantBase or the copy's symmetry bit
  float periodX = 0;
  float periodY = 0;
  int32_t phaseX = -1;
  int32_t phaseY = -1;
  // The period is left out of this generation's search: a one-way lock that would leave the
  // cells too few windows to choose from (see TSearchArrayList::dropCrowdedLocks).
  bool lockDropped = false;
};
