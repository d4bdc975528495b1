#pragma once
// Memory limits of seeds: the largest photograph one seed may have, and the bytes the images
// of all seeds of a set may hold together (source, straightened, equalised and scaled images
// and masks; the engine's search structures come on top).
#include <cstdint>
#include <string>

#include "core/image/TImageSizeLimit.h"

struct TSeed;
class TSeedSet;

class TSeedBudget {
public:
  // 8192 x 8192 pixels, or a side of at most 32768. Straightened images keep to it as well.
  static constexpr TImageSizeLimit kSeedLimit{uint64_t{1} << 26, 32768};
  static constexpr uint64_t kSetBytes = uint64_t{2} << 30;

  static uint64_t ImageBytes(const TSeed& seed);
  // The source, straightened and equalised images: what a new scale leaves as they are.
  static uint64_t FixedBytes(const TSeed& seed);
  // The bytes of the seeds of set, leaving out except (a seed being prepared).
  static uint64_t SetBytes(const TSeedSet& set, const TSeed* except = nullptr);
  // Whether set (without except) and bytes more stay within kSetBytes.
  static bool Fits(const TSeedSet& set, const TSeed* except, uint64_t bytes);

  // "67108864 pixels (8192 x 8192) and 32768 pixels per side"
  static std::wstring SeedLimitText();
  // "2048 MB"
  static std::wstring SetLimitText();
};
