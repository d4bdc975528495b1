#pragma once
// The isolated peaks of an autocorrelation image: the strongest samples that lie far enough
// from every stronger sample, ordered by how isolated they are.
#include <cstdint>
#include <vector>

#include "core/image/TBitmap1Core.h"

struct TLatticePeak {
  float value = 0;  // autocorrelation value
  int32_t x = 0, y = 0;
  float key = 0;  // squared distance to the nearest stronger candidate (largest for the strongest)
};

class TLatticePeaks {
public:
  static constexpr int32_t kCandidates = 5000;     // strongest samples considered
  static constexpr int32_t kMinDistance2 = 32;     // closer to a stronger sample: not a peak
  static constexpr int32_t kThinAbove = 160;       // longer lists are thinned
  static constexpr int32_t kKeepIsolated = 120;    // the most isolated survive thinning
  static constexpr int32_t kNearestRank = 40;      // of the rest, the nearest to the centre survive

  // peaks becomes the isolated peaks of ac in ascending order of key; the strongest sample
  // comes last. False when memory runs out.
  static bool Find(const TBitmap1Float& ac, std::vector<TLatticePeak>& peaks);

  // When more than kThinAbove peaks remain, drops those among all but the kKeepIsolated most
  // isolated that lie farther from centre than the kNearestRank-th nearest of them.
  static void Thin(std::vector<TLatticePeak>& peaks, TPoint centre);
};
