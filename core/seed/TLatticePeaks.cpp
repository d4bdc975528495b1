/*
 * Find ranks every autocorrelation sample by strength, keeps the kCandidates strongest, and
 * accepts a candidate only when every stronger candidate lies at least sqrt(kMinDistance2) pixels
 * away. Peaks are kept sorted by that squared distance, so the most isolated come last. Thin
 * relies on this order: it leaves the kKeepIsolated tail alone and prunes the rest by distance to
 * the centre, so it expects the list as Find leaves it.
 */
#include "core/seed/TLatticePeaks.h"

#include <algorithm>
#include <cfloat>
#include <new>

namespace {

struct TSample {
  float value;
  uint32_t index;
};

// Stronger first; among equal values the earlier pixel.
inline bool Stronger(const TSample& a, const TSample& b) {
  // Pixel indices are unique, so ties are always broken, the order is total and the selection
  // below is deterministic.
  return a.value > b.value || (a.value == b.value && a.index < b.index);
}

inline int64_t Distance2(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  const int64_t dx = ax - bx, dy = ay - by;
  return dx * dx + dy * dy;
}

}  // namespace

bool TLatticePeaks::Find(const TBitmap1Float& ac, std::vector<TLatticePeak>& peaks) {
  peaks.clear();
  const int32_t w = ac.width, h = ac.height;
  if (w <= 0 || h <= 0) return true;
  try {
    std::vector<TSample> samples;
    samples.reserve(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
      const float* row = ac.Row(y);
      for (int32_t x = 0; x < w; ++x) samples.push_back({row[x], static_cast<uint32_t>(y) * w + x});
    }
    // w and h are positive here, so count is at least 1 and samples[0] exists below.
    const size_t count = std::min(samples.size(), static_cast<size_t>(kCandidates));
    std::nth_element(samples.begin(), samples.begin() + (count - 1), samples.end(), Stronger);
    samples.resize(count);
    std::sort(samples.begin(), samples.end(), Stronger);

    std::vector<int32_t> xs(count), ys(count);
    for (size_t i = 0; i < count; ++i) {
      xs[i] = static_cast<int32_t>(samples[i].index % w);
      ys[i] = static_cast<int32_t>(samples[i].index / w);
    }
    peaks.reserve(count);
    peaks.push_back({samples[0].value, xs[0], ys[0], FLT_MAX});
    auto byKeyUpper = [](float key, const TLatticePeak& p) { return key < p.key; };
    for (size_t i = 1; i < count; ++i) {
      // Distances are measured to every stronger candidate, including candidates already rejected
      // as peaks.
      int64_t nearest = INT64_MAX;
      // Nearby stronger samples tend to come just before: scan backwards and stop early.
      for (size_t j = i; j-- > 0;) {
        const int64_t d = Distance2(xs[i], ys[i], xs[j], ys[j]);
        if (d < nearest) {
          nearest = d;
          // Once below the threshold the candidate is rejected anyway, so the exact minimum is not
          // needed.
          if (nearest < kMinDistance2) break;
        }
      }
      if (nearest < kMinDistance2) continue;
      const float key = static_cast<float>(nearest);
      // upper_bound places a new key after any equal ones and before the strongest sample's
      // FLT_MAX, which therefore stays last.
      peaks.insert(std::upper_bound(peaks.begin(), peaks.end(), key, byKeyUpper),
                   TLatticePeak{samples[i].value, xs[i], ys[i], key});
    }
    // The strongest sample's key becomes one above the next largest, e.g. 101 after 100; with a
    // single peak it keeps FLT_MAX.
    if (peaks.size() >= 2) peaks.back().key = peaks[peaks.size() - 2].key + 1.0f;
  } catch (const std::bad_alloc&) {
    peaks.clear();
    return false;
  }
  return true;
}

void TLatticePeaks::Thin(std::vector<TLatticePeak>& peaks, TPoint centre) {
  // Past this check at least kThinAbove + 1 peaks exist, so crowd holds at least 41 entries and
  // rank kNearestRank - 1 is a valid index.
  if (static_cast<int32_t>(peaks.size()) <= kThinAbove) return;
  const size_t crowd = peaks.size() - kKeepIsolated;
  std::vector<int64_t> distances(crowd);
  for (size_t i = 0; i < crowd; ++i) distances[i] = Distance2(peaks[i].x, peaks[i].y, centre.x, centre.y);
  std::vector<int64_t> sorted = distances;
  std::nth_element(sorted.begin(), sorted.begin() + (kNearestRank - 1), sorted.end());
  const int64_t limit = sorted[kNearestRank - 1];
  size_t out = 0;
  for (size_t i = 0; i < peaks.size(); ++i)
    if (i >= crowd || distances[i] <= limit) peaks[out++] = peaks[i];
  peaks.resize(out);
}
