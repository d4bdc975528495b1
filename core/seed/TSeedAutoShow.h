#pragma once
// Whether the straighten and pattern grid dialogs open by themselves for the selected seed.
// Each rule is considered once per seed: it marks the seed and opens the dialog at most then.
#include <cstdint>

#include "core/seed/TSeed.h"

class TSeedAutoShow {
public:
  // "LastPatternGridAutoShow" values.
  static constexpr int32_t kGridNever = 0;
  static constexpr int32_t kGridWhenNeeded = 1;
  static constexpr int32_t kGridAlways = 2;
  // "LastStraightenAutoShow": this value shows the dialog for each new seed, any other never.
  static constexpr int32_t kStraightenEachSeed = 1;

  // seed is the selected seed or null. Sets straightenShown; true when the straighten dialog
  // opens (first time, mode kStraightenEachSeed).
  static bool Straighten(TSeedSettings* seed, int32_t mode);
  // Sets gridShown; true when the pattern grid dialog opens (first time, mode kGridAlways, or
  // kGridWhenNeeded with needsGridPattern).
  static bool PatternGrid(TSeedSettings* seed, int32_t mode);
};
