#include "core/engine/WindowScan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

bool RowAllEnabled(const uint8_t* p, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    if (v != ~uint64_t{0}) return false;
  }
  for (; i < n; ++i)
    if (p[i] != 255) return false;
  return true;
}

bool RectAllEnabled(const TBitmap1U8& mask, const TRect& r, int32_t x, int32_t y) {
  for (int32_t row = r.top; row < r.bottom; ++row)
    if (!RowAllEnabled(mask.Row(row + y) + r.left + x, r.right - r.left)) return false;
  return true;
}

// The mask test: the cell and every match rectangle, moved by (x, y), enabled throughout.
bool WindowEnabled(const TScanLevel& level, int32_t x, int32_t y) {
  if (level.maskFull) return true;
  if (!RectAllEnabled(*level.mask, level.cell, x, y)) return false;
  for (int32_t i = 0; i < level.allRectCount; ++i)
    if (!RectAllEnabled(*level.mask, level.allRects[i], x, y)) return false;
  return true;
}

// An empty rectangle never passes the mask test, wherever the window lies.
bool MaskTestPossible(const TScanLevel& level) {
  if (!level.mask) return true;
  if (level.cell.IsEmpty()) return false;
  for (int32_t i = 0; i < level.allRectCount; ++i)
    if (level.allRects[i].IsEmpty()) return false;
  return true;
}

}  // namespace

void InsertCandidate(std::vector<TMatchCandidate>& list, const TMatchCandidate& c) {
  auto at = std::lower_bound(list.begin(), list.end(), c.error,
                             [](const TMatchCandidate& a, float e) { return a.error < e; });
  list.insert(at, c);
}

float PhaseAgreement(int32_t p, float phase, float period) {
  if (period == 0.0f) return 2.0f;
  float r = std::fmod(static_cast<float>(p) - phase, period);
  if (r < 0.0f) r += period;
  const float f = r / period;
  return 1.0f - 2.0f * std::fabs(f - std::floor(f + 0.5f));
}

float ApplyPhasePenalty(float e, int32_t px, int32_t py, const TScanLevel& level) {
  const float ay = PhaseAgreement(py, level.phaseY, level.periodY);
  const float ax = PhaseAgreement(px, level.phaseX, level.periodX);
  const bool horizontal = ax < ay;
  const float f = horizontal ? ax : ay;
  if (std::fabs(f - 2.0f) > std::max(std::fabs(f), 2.0f) * kFloatEpsilon) {
    const float q = horizontal ? level.periodX : level.periodY;
    const float p = 1.0f - 2.0f / q;
    if (f < p - kPhaseSlack) e *= 2.0f + 8.0f * (p - f) / p;
  }
  return e;
}

namespace {

// The error of windows of one level: mask test, rectangle sums cut short above a bound, and
// the pattern penalty.
class TWindowError {
public:
  explicit TWindowError(const TScanLevel& level)
      : level_(level),
        seed_(*level.seed),
        target_(*level.target),
        pixelBytes_(static_cast<ptrdiff_t>(level.seed->PixelBytes())),
        u8_(level.seed->sampleType == kSampleU8 && level.target->sampleType == kSampleU8 && level.ssd),
        anyPeriod_(level.periodX != 0.0f || level.periodY != 0.0f),
        possible_(MaskTestPossible(level)) {
    for (int32_t i = 0; i < level.rectCount; ++i) {
      const TRect& r = level.rects[i];
      runs_[i].samples = 3 * r.Width();
      runs_[i].rows = r.Height();
      runs_[i].target = target_.PixelPtr(r.left, r.top);
      runs_[i].seedOffset = static_cast<ptrdiff_t>(r.top) * seed_.stride + r.left * pixelBytes_;
    }
  }

  // False when no window of the level can pass the mask test.
  bool Possible() const { return possible_; }

  // The error of window (x, y) in *e; false when the window fails the mask test or its error
  // is certainly greater than bound. A sum above the bound can only end up rejected (the
  // penalty never lowers it), so it is cut short, within a rectangle too.
  bool Evaluate(int32_t x, int32_t y, float bound, float* e) const {
    if (level_.mask && !WindowEnabled(level_, x, y)) return false;
    float sum = 0.0f;
    const uint8_t* window = seed_.PixelPtr(x, y);
    for (int32_t i = 0; i < level_.rectCount; ++i) {
      if (u8_) {
        const TRectRun& run = runs_[i];
        const uint64_t stop = bound < FLT_MAX ? SsdStopFor(sum, bound) : UINT64_MAX;
        sum += SsdToError(
            level_.ssd(window + run.seedOffset, seed_.stride, run.target, target_.stride, run.samples, run.rows, stop));
      } else {
        const TRect& r = level_.rects[i];
        sum += RectDistance(target_, r, seed_, {x + r.left, y + r.top}, false);
      }
      if (sum > bound) return false;
    }
    if (anyPeriod_) sum = ApplyPhasePenalty(sum, x + level_.cell.left, y + level_.cell.top, level_);
    *e = sum;
    return true;
  }

private:
  // Per rectangle: row length in samples, target start and the seed offset of window (0, 0).
  struct TRectRun {
    int32_t samples = 0, rows = 0;
    const uint8_t* target = nullptr;
    ptrdiff_t seedOffset = 0;
  };

  const TScanLevel& level_;
  const TBitmap3& seed_;
  const TBitmap3& target_;
  const ptrdiff_t pixelBytes_;
  const bool u8_, anyPeriod_, possible_;
  TRectRun runs_[kMaxMatchRects];
};

}  // namespace

void ScanWindows(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
                 std::vector<TMatchCandidate>& list) {
  if (x0 > x1 || y0 > y1 || k == 0) return;
  const TWindowError windows(level);
  if (!windows.Possible()) return;
  float worst = list.size() >= k ? list[k - 1].error : FLT_MAX;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      int32_t near = -1;
      float nearError = FLT_MAX;
      for (size_t i = 0; i < list.size(); ++i) {
        if (std::abs(list[i].x - x) <= 2 && std::abs(list[i].y - y) <= 2) {
          near = static_cast<int32_t>(i);
          nearError = list[i].error;
          break;
        }
      }
      float e;
      if (!windows.Evaluate(x, y, std::min(worst, nearError), &e)) continue;
      if (near >= 0) {
        if (!(e < nearError)) continue;
        list.erase(list.begin() + near);
      }
      InsertCandidate(list, {e, x, y, -1});
      if (list.size() > k) list.pop_back();
      if (list.size() == k) worst = list.back().error;
    }
  }
}

bool RefineWindow(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t cx, int32_t cy,
                  TMatchCandidate* result) {
  if (x0 > x1 || y0 > y1) return false;
  // Every position of the range is within 2 of every other, so a scan in raster order keeps
  // exactly one window: the first one of least error. Starting with the likely best (the one
  // nearest (cx, cy)) gives the others a tight bound.
  const TWindowError windows(level);
  if (!windows.Possible()) return false;
  const int32_t sx = std::clamp(cx, x0, x1), sy = std::clamp(cy, y0, y1);
  bool found = false;
  float best = FLT_MAX;
  int32_t bestX = 0, bestY = 0;
  float e;
  if (windows.Evaluate(sx, sy, FLT_MAX, &e)) found = true, best = e, bestX = sx, bestY = sy;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (x == sx && y == sy) continue;
      if (!windows.Evaluate(x, y, best, &e)) continue;
      // Equal errors: the earlier position in raster order wins.
      if (!found || e < best || (e == best && (y < bestY || (y == bestY && x < bestX)))) {
        found = true;
        best = e;
        bestX = x;
        bestY = y;
      }
    }
  }
  if (found) *result = {best, bestX, bestY, -1};
  return found;
}
