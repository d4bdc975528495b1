/*
 * Normalises the local contrast of an 8-bit grey plane. Normalize optionally records the plane's
 * clipped levels and mean, blurs it with PyramidBlur (Reduce down several levels, then Expand back
 * up), averages the plane with the inverted blur, and remaps the result through a lookup table.
 * That table is either a linear stretch or a LevelsCurve that keeps the original mean. The object
 * owns the reduced levels, the blurred plane and a uint16 scratch buffer, reused across calls; the
 * static helpers keep no state.
 */
#include "core/seed/TLocalContrast.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Grows only and never shrinks, so the scratch buffer is reused; an allocation failure becomes
// false instead of an exception.
bool Resize(std::vector<uint16_t>& v, size_t n) {
  try {
    if (v.size() < n) v.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// Example: longer side 640 gives floor(log2) 9 and 6 levels; 20 gives 4, raised to 2.
int32_t TLocalContrast::PyramidLevels(int32_t width, int32_t height) {
  const int32_t longer = std::max(width, height);
  int32_t log2 = 0;
  while (longer >> (log2 + 1)) ++log2;
  return std::max(log2 - 3, 2);
}

void TLocalContrast::Reduce(TBitmap1U8& dst, const TBitmap1U8& src, int32_t phase, std::vector<uint16_t>& work) {
  const int32_t sw = src.width, sh = src.height, dw = dst.width, dh = dst.height;
  // Phase 1 centres each output sample on the odd source sample instead of the even one.
  const int32_t p = phase ? 1 : 0;
  // Horizontal pass at the needed centres, every source row: sh x dw sums of weight 16.
  uint16_t* hsum = work.data();
  for (int32_t y = 0; y < sh; ++y) {
    const uint8_t* s = src.Row(y);
    uint16_t* out = hsum + static_cast<size_t>(y) * dw;
    for (int32_t x = 0; x < dw; ++x) {
      const int32_t c = 2 * x + p;
      int32_t sum;
      // Fast path when all five taps are inside the row; otherwise edge samples are repeated.
      if (c >= 2 && c + 2 < sw) {
        sum = s[c - 2] + 4 * s[c - 1] + 6 * s[c] + 4 * s[c + 1] + s[c + 2];
      } else {
        const int32_t last = sw - 1;
        sum = s[Clamp(c - 2, 0, last)] + 4 * s[Clamp(c - 1, 0, last)] + 6 * s[Clamp(c, 0, last)] +
              4 * s[Clamp(c + 1, 0, last)] + s[Clamp(c + 2, 0, last)];
      }
      // The weights sum to 16, so at most 16 * 255 = 4080 fits uint16.
      out[x] = static_cast<uint16_t>(sum);
    }
  }
  // Vertical pass.
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t c = 2 * y + p;
    const uint16_t* r0 = hsum + static_cast<size_t>(Clamp(c - 2, 0, sh - 1)) * dw;
    const uint16_t* r1 = hsum + static_cast<size_t>(Clamp(c - 1, 0, sh - 1)) * dw;
    const uint16_t* r2 = hsum + static_cast<size_t>(Clamp(c, 0, sh - 1)) * dw;
    const uint16_t* r3 = hsum + static_cast<size_t>(Clamp(c + 1, 0, sh - 1)) * dw;
    const uint16_t* r4 = hsum + static_cast<size_t>(Clamp(c + 2, 0, sh - 1)) * dw;
    uint8_t* out = dst.Row(y);
    for (int32_t x = 0; x < dw; ++x) {
      const uint32_t sum = r0[x] + 4u * r1[x] + 6u * r2[x] + 4u * r3[x] + r4[x];
      // Total weight 16 * 16 = 256; adding 128 rounds the division by 256.
      out[x] = static_cast<uint8_t>((sum + 128) >> 8);
    }
  }
}

void TLocalContrast::Expand(TBitmap1U8& dst, const TBitmap1U8& src, std::vector<uint16_t>& work) {
  const int32_t sw = src.width, sh = src.height, dw = dst.width, dh = dst.height;
  // Horizontal pass: every source row widened to dw samples of weight 16.
  uint16_t* hsum = work.data();
  for (int32_t y = 0; y < sh; ++y) {
    const uint8_t* s = src.Row(y);
    uint16_t* out = hsum + static_cast<size_t>(y) * dw;
    for (int32_t x = 0; x < dw; ++x) {
      // Output x draws on source x / 2 and its neighbours; x 5 uses s[1], s[2] and s[3] with
      // weights 1, 10 and 5. Either way the weights sum to 16.
      const int32_t c = x >> 1;
      const int32_t l = s[Clamp(c - 1, 0, sw - 1)], m = s[Clamp(c, 0, sw - 1)], r = s[Clamp(c + 1, 0, sw - 1)];
      out[x] = static_cast<uint16_t>((x & 1) ? l + 10 * m + 5 * r : 5 * l + 10 * m + r);
    }
  }
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t c = y >> 1;
    const uint16_t* a = hsum + static_cast<size_t>(Clamp(c - 1, 0, sh - 1)) * dw;
    const uint16_t* b = hsum + static_cast<size_t>(Clamp(c, 0, sh - 1)) * dw;
    const uint16_t* d = hsum + static_cast<size_t>(Clamp(c + 1, 0, sh - 1)) * dw;
    // Same 16-weight kernels vertically, giving 256 in total and the same rounding as Reduce.
    const uint32_t wa = (y & 1) ? 1 : 5, wd = (y & 1) ? 5 : 1;
    uint8_t* out = dst.Row(y);
    for (int32_t x = 0; x < dw; ++x) {
      const uint32_t sum = wa * a[x] + 10u * b[x] + wd * d[x];
      out[x] = static_cast<uint8_t>((sum + 128) >> 8);
    }
  }
}

bool TLocalContrast::PyramidBlur(TBitmap1U8& blurred, const TBitmap1U8& plane) {
  const int32_t levels = PyramidLevels(plane.width, plane.height);
  if (!blurred.CreateReuse(plane.width, plane.height, 255)) return false;

  // Reduce, stopping before a side would fall to 1.
  const TBitmap1U8* prev = &plane;
  int32_t count = 0;
  for (; count < levels; ++count) {
    const int32_t w = prev->width / 2, h = prev->height / 2;
    // Example: 640x480 with 6 levels reduces to 320x240, 160x120, 80x60, 40x30, 20x15 and 10x7.
    if (w < 2 || h < 2) break;
    // levels_ only grows; bitmaps from earlier calls are resized in place.
    if (static_cast<int32_t>(levels_.size()) <= count) {
      levels_.emplace_back(new (std::nothrow) TBitmap1U8);
      if (!levels_.back()) {
        levels_.pop_back();
        return false;
      }
    }
    TBitmap1U8& level = *levels_[count];
    if (!level.CreateReuse(w, h, 255)) return false;
    if (!Resize(work_, static_cast<size_t>(prev->height) * w)) return false;
    // The phase alternates from level to level.
    Reduce(level, *prev, count & 1, work_);
    prev = &level;
  }
  // A plane with a side under 4 pixels cannot be reduced, so its blur is the plane itself.
  if (count == 0) {
    blurred.CopyFrom(plane);
    return true;
  }
  // Expand back level by level; the last step writes the full-size result.
  for (int32_t k = count - 1; k >= 0; --k) {
    // Each level is expanded onto the next larger one, overwriting that level's reduced content;
    // level 0 lands in blurred.
    TBitmap1U8& target = k == 0 ? blurred : *levels_[k - 1];
    if (!Resize(work_, static_cast<size_t>(levels_[k]->height) * target.width)) return false;
    Expand(target, *levels_[k], work_);
  }
  return true;
}

void TLocalContrast::Histogram(const TBitmap1U8& plane, uint64_t hist[256]) {
  std::fill(hist, hist + 256, uint64_t{0});
  for (int32_t y = 0; y < plane.height; ++y) {
    const uint8_t* row = plane.Row(y);
    for (int32_t x = 0; x < plane.width; ++x) ++hist[row[x]];
  }
}

void TLocalContrast::ClippedLevels(const TBitmap1U8& plane, int32_t clipPerMille, int32_t* low, int32_t* high) {
  uint64_t hist[256];
  Histogram(plane, hist);
  ClippedLevels(hist, clipPerMille, low, high);
}

void TLocalContrast::ClippedLevels(const uint64_t hist[256], int32_t clipPerMille, int32_t* low, int32_t* high) {
  uint64_t total = 0;
  for (int32_t v = 0; v < 256; ++v) total += hist[v];
  // Example: 1000 pixels and clipPerMille 25 give t = 25; a negative clip counts as 0.
  const uint64_t t = total * static_cast<uint64_t>(std::max(clipPerMille, 0)) / 1000;
  int32_t lo = 0, hi = 255;
  bool haveLow = false, haveHigh = false;
  uint64_t running = 0;
  for (int32_t v = 0; v < 256; ++v) {
    running += hist[v];
    if (!haveLow && running >= t) {
      lo = v;
      haveLow = true;
    }
    // Example with total 1000 and t 25: hi ends one above the last level whose running count is
    // under 975.
    if (running + t < total) {  // running sum below total - t
      hi = v + 1;
      haveHigh = true;
    }
  }
  if (!haveLow) lo = 0;
  if (!haveHigh) hi = 255;
  hi = std::min(hi, 255);
  // Keeps low <= high when the clipped range is empty.
  if (hi < lo) hi = lo;
  *low = lo;
  *high = hi;
}

namespace {

double HistogramMean(const uint64_t hist[256]) {
  uint64_t total = 0, sum = 0;
  for (int32_t v = 0; v < 256; ++v) {
    total += hist[v];
    sum += hist[v] * static_cast<uint64_t>(v);
  }
  // An empty histogram has mean 0.
  return total > 0 ? static_cast<double>(sum) / static_cast<double>(total) : 0.0;
}

}  // namespace

void TLocalContrast::LevelsCurve(const uint64_t hist[256], int32_t fromLow, int32_t fromHigh, int32_t toLow,
                                 int32_t toHigh, double toMean, uint8_t lut[256]) {
  // A span of at least 1 avoids dividing by zero.
  const double span = std::max(fromHigh - fromLow, 1);
  const double range = toHigh - toLow;
  uint64_t total = 0;
  for (int32_t v = 0; v < 256; ++v) total += hist[v];
  // Builds the curve of bend k into out and returns the mapped mean.
  auto build = [&](double k, uint8_t* out) {
    double sum = 0;
    for (int32_t v = 0; v < 256; ++v) {
      const double t = (v - fromLow) / span;
      // k 1 is the straight line; k 3 maps t 0.5 to 0.5 / (1.5 + 0.5) = 0.25. Outside 0..1 the
      // line continues.
      const double f = (t <= 0 || t >= 1) ? t : t / (k * (1 - t) + t);
      const long level = std::lround(toLow + range * f);
      out[v] = static_cast<uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
      sum += static_cast<double>(hist[v]) * out[v];
    }
    // An empty histogram reports toMean, so the search stops at once.
    return total > 0 ? sum / static_cast<double>(total) : toMean;
  };
  // The mapped mean falls as the bend grows; bisect the bend's logarithm.
  uint8_t trial[256];
  double bestK = 1, bestMiss = std::fabs(build(1, trial) - toMean);
  // Bends from 1/256 to 256 are bisected on a log scale, at most 40 times or until within 0.05 of
  // toMean.
  double lo = std::log(1.0 / 256), hi = std::log(256.0);
  for (int32_t i = 0; i < 40 && bestMiss > 0.05; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double k = std::exp(mid);
    const double mean = build(k, trial);
    const double miss = std::fabs(mean - toMean);
    if (miss < bestMiss) bestMiss = miss, bestK = k;
    // Mean still too high: move to stronger bends.
    if (mean > toMean)
      lo = mid;
    else
      hi = mid;
  }
  const double mean = build(bestK, lut);
  // A histogram of very few levels cannot be bent onto the mean: shift the curve instead.
  const long shift = std::lround(toMean - mean);
  if (shift != 0)
    for (int32_t v = 0; v < 256; ++v) lut[v] = static_cast<uint8_t>(Clamp(lut[v] + static_cast<int32_t>(shift), 0, 255));
}

bool TLocalContrast::Normalize(TBitmap1U8& plane, int32_t clipPerMille, int32_t outLow, int32_t outHigh) {
  // An empty plane is left unchanged and counts as success.
  if (!plane.HasPixels() || plane.width <= 0 || plane.height <= 0) return true;
  uint64_t hist[256];
  // With own levels, levels and mean are taken from the plane before the high-pass changes it.
  const bool keepOwn = outLow < 0 || outHigh < 0;
  double mean = 0;
  if (keepOwn) {
    Histogram(plane, hist);
    ClippedLevels(hist, clipPerMille, &outLow, &outHigh);
    mean = HistogramMean(hist);
  }

  if (!blurred_) {
    blurred_.reset(new (std::nothrow) TBitmap1U8);
    if (!blurred_) return false;
  }
  TBitmap1U8& blur = *blurred_;
  if (!PyramidBlur(blur, plane)) return false;

  // Average with the inverted blur: (v * 127 + (255 - b) * 127) / 255.
  for (int32_t y = 0; y < plane.height; ++y) {
    uint8_t* p = plane.Row(y);
    const uint8_t* b = blur.Row(y);
    for (int32_t x = 0; x < plane.width; ++x) {
      // A flat region goes to mid-grey: v 200, b 200 give (25400 + 6985) / 255 = 127. The result
      // never exceeds 254.
      const uint32_t v = (p[x] * 127u + (255u - b[x]) * 127u) / 255u;
      p[x] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }

  Histogram(plane, hist);
  int32_t low = 0, high = 0;
  ClippedLevels(hist, clipPerMille, &low, &high);
  uint8_t lut[256];
  if (keepOwn) {
    // The high-pass left a single level: fill with the original mean.
    if (low == high) {
      const long level = std::lround(mean);
      std::fill(lut, lut + 256, static_cast<uint8_t>(Clamp(static_cast<int32_t>(level), 0, 255)));
    } else {
      LevelsCurve(hist, low, high, outLow, outHigh, mean, lut);
    }
  } else {
    // With an explicit range, a flat result stays as averaged, without stretching.
    if (low == high) return true;
    // Example: low 100, high 150 and output 0..255 give scale 5.1, so level 125 maps to 127.
    const float scale = static_cast<float>(outHigh - outLow) / static_cast<float>(high - low);
    for (int32_t v = 0; v < 256; ++v) {
      const float f = static_cast<float>(v - low) * scale + static_cast<float>(outLow);
      const int32_t i = static_cast<int32_t>(f);  // truncated towards zero
      lut[v] = static_cast<uint8_t>(Clamp(i, 0, 255));
    }
  }
  for (int32_t y = 0; y < plane.height; ++y) {
    uint8_t* p = plane.Row(y);
    for (int32_t x = 0; x < plane.width; ++x) p[x] = lut[p[x]];
  }
  return true;
}
