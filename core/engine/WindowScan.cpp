#include "core/engine/WindowScan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include "core/engine/SsdBlocksAvx2.h"
#define TESSARAN_WINDOW_AVX2 1
#endif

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

// Bytes from the first pixel of an image to the end of its last pixel; -1 when its rows do not
// follow each other in memory.
ptrdiff_t PixelSpan(const TBitmap3& image) {
  const ptrdiff_t row = static_cast<ptrdiff_t>(image.width) * static_cast<ptrdiff_t>(image.PixelBytes());
  if (image.height <= 0 || image.stride < row) return -1;
  return static_cast<ptrdiff_t>(image.height - 1) * image.stride + row;
}

// The error of windows of one level: mask test, rectangle sums cut short above a bound, and
// the pattern penalty. kAvx2: the block sums are inlined, for callers compiled for AVX2 that
// only run on levels whose sums are SsdU8Avx2 (see UsesAvx2).
template <bool kAvx2 = false>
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
    // Rows are read in whole 16-byte blocks (with the vectorised forms only: short rows, or
    // rows of any length with AVX2) where the bytes read past a row's end still lie within the
    // image.
    const bool blocks = u8_ && level.ssd != SsdU8Plain;
    const bool avx2 = u8_ && level.ssd == SsdU8Avx2;
    blocks_ = avx2 ? SsdU8BlocksAvx2 : SsdU8Blocks;
    const ptrdiff_t seedSpan = PixelSpan(seed_), targetSpan = PixelSpan(target_);
    for (int32_t i = 0; i < level.rectCount; ++i) {
      const TRect& r = level.rects[i];
      TRectRun& run = runs_[i];
      run.samples = 3 * r.Width();
      run.rows = r.Height();
      const bool copied = u8_ && level.rectTargets[i];
      run.target = copied ? level.rectTargets[i] : target_.PixelPtr(r.left, r.top);
      run.targetStride = copied ? level.rectTargetStrides[i] : target_.stride;
      run.seedOffset = static_cast<ptrdiff_t>(r.top) * seed_.stride + r.left * pixelBytes_;
      run.blockLimit = -1;
      if (!blocks || (!avx2 && run.samples > kBlockRowSamples) || seedSpan < 0 || (!copied && targetSpan < 0)) continue;
      // Bytes from a rectangle's first sample to the end of the last block of its last row.
      const ptrdiff_t read = static_cast<ptrdiff_t>(run.rows - 1) * seed_.stride + 16 * ((run.samples + 15) / 16);
      const ptrdiff_t targetRead = static_cast<ptrdiff_t>(r.top + run.rows - 1) * target_.stride +
                                   r.left * pixelBytes_ + 16 * ((run.samples + 15) / 16);
      if (copied || targetRead <= targetSpan) run.blockLimit = seedSpan - run.seedOffset - read;
    }
  }

  // False when no window of the level can pass the mask test.
  bool Possible() const { return possible_; }

  // The mask test of window (x, y).
  bool Enabled(int32_t x, int32_t y) const { return !level_.mask || WindowEnabled(level_, x, y); }

  // The sum of window (x, y) before the pattern penalty in *sum; false when it certainly
  // exceeds bound. The rectangle sums are cut short as soon as that is certain, within a
  // rectangle too; since the sum only grows from rectangle to rectangle, false with 8-bit
  // images means exactly that the whole sum exceeds bound.
  bool Sum(int32_t x, int32_t y, float bound, float* sum) const {
    float s = 0.0f;
    const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * seed_.stride + x * pixelBytes_;
    const uint8_t* window = seed_.PixelPtr(x, y);
    for (int32_t i = 0; i < level_.rectCount; ++i) {
      if (u8_) {
        const TRectRun& run = runs_[i];
        const uint8_t* a = window + run.seedOffset;
        uint64_t ssd;
        if (offset <= run.blockLimit) {
          // Up to kWholeRows short rows are summed whole: cutting them short would save less
          // than working out where.
          const uint64_t stop = run.rows > kWholeRows && bound < FLT_MAX ? SsdStopFor(s, bound) : UINT64_MAX;
#ifdef TESSARAN_WINDOW_AVX2
          if constexpr (kAvx2)
            ssd = SsdU8BlocksAvx2Inline(a, seed_.stride, run.target, run.targetStride, run.samples, run.rows, stop);
          else
#endif
            ssd = blocks_(a, seed_.stride, run.target, run.targetStride, run.samples, run.rows, stop);
        } else {
          const uint64_t stop = bound < FLT_MAX ? SsdStopFor(s, bound) : UINT64_MAX;
          ssd = level_.ssd(a, seed_.stride, run.target, run.targetStride, run.samples, run.rows, stop);
        }
        s += SsdToError(ssd);
      } else {
        const TRect& r = level_.rects[i];
        s += RectDistance(target_, r, seed_, {x + r.left, y + r.top}, false);
      }
      if (s > bound) return false;
    }
    *sum = s;
    return true;
  }

  // The error of window (x, y) from its sum: the pattern penalty applied (it never lowers it).
  float Penalised(int32_t x, int32_t y, float sum) const {
    return anyPeriod_ ? ApplyPhasePenalty(sum, x + level_.cell.left, y + level_.cell.top, level_) : sum;
  }

  // The error of window (x, y) in *e; false when the window fails the mask test or its sum is
  // certainly greater than bound (its error can then only be greater still).
  bool Evaluate(int32_t x, int32_t y, float bound, float* e) const {
    float sum;
    if (!Enabled(x, y) || !Sum(x, y, bound, &sum)) return false;
    *e = Penalised(x, y, sum);
    return true;
  }

private:
  static constexpr int32_t kWholeRows = 8;

  // Per rectangle: row length in samples, target start and the seed offset of window (0, 0);
  // windows at seed offsets up to blockLimit may read its rows in whole blocks.
  struct TRectRun {
    int32_t samples = 0, rows = 0;
    const uint8_t* target = nullptr;
    ptrdiff_t targetStride = 0;
    ptrdiff_t seedOffset = 0;
    ptrdiff_t blockLimit = -1;
  };

  const TScanLevel& level_;
  const TBitmap3& seed_;
  const TBitmap3& target_;
  const ptrdiff_t pixelBytes_;
  const bool u8_, anyPeriod_, possible_;
  TSsdU8Fn blocks_ = SsdU8Blocks;
  TRectRun runs_[kMaxMatchRects];
};

// The kept list of a scan and the rules by which windows enter it.
class TKeptList {
public:
  TKeptList(std::vector<TMatchCandidate>& list, size_t k)
      : list_(list), k_(k), worst_(list.size() >= k ? list[k - 1].error : FLT_MAX) {}

  float Worst() const { return worst_; }

  // Finds the near candidate of window (x, y): the first kept one within 2 pixels in both
  // directions. Returns the bound the window's sum must not exceed.
  float Bound(int32_t x, int32_t y) {
    near_ = -1;
    nearError_ = FLT_MAX;
    if (list_.size() <= kRowCapacity) {
      if (!rowValid_ || y != rowY_) NoteRowCandidates(y);
      for (int32_t n = 0; n < rowCount_; ++n) {
        const int32_t i = row_[n];
        if (std::abs(list_[i].x - x) <= 2) return Near(i);
      }
    } else {
      for (size_t i = 0; i < list_.size(); ++i)
        if (std::abs(list_[i].x - x) <= 2 && std::abs(list_[i].y - y) <= 2) return Near(static_cast<int32_t>(i));
    }
    return worst_;
  }

  // Offers window (x, y) of error e, whose sum stayed within the last Bound (x, y): it replaces
  // its near candidate only when better, and enters the list in error order.
  void Offer(float e, int32_t x, int32_t y) {
    if (near_ >= 0) {
      if (!(e < nearError_)) return;
      list_.erase(list_.begin() + near_);
    }
    InsertCandidate(list_, {e, x, y, -1});
    if (list_.size() > k_) list_.pop_back();
    if (list_.size() == k_) worst_ = list_.back().error;
    rowValid_ = false;
  }

private:
  static constexpr size_t kRowCapacity = 16;

  float Near(int32_t i) {
    near_ = i;
    nearError_ = list_[i].error;
    return std::min(worst_, nearError_);
  }

  // Notes the kept candidates within 2 rows of y, in list order: only they can be near a
  // window of row y.
  void NoteRowCandidates(int32_t y) {
    rowY_ = y;
    rowValid_ = true;
    rowCount_ = 0;
    for (size_t i = 0; i < list_.size(); ++i)
      if (std::abs(list_[i].y - y) <= 2) row_[rowCount_++] = static_cast<int32_t>(i);
  }

  std::vector<TMatchCandidate>& list_;
  const size_t k_;
  float worst_;
  int32_t near_ = -1;
  float nearError_ = FLT_MAX;
  // Candidates of the row rowY_ while rowValid_ (lists of at most kRowCapacity entries).
  bool rowValid_ = false;
  int32_t rowY_ = 0;
  int32_t rowCount_ = 0;
  int32_t row_[kRowCapacity];
};

}  // namespace

void TRowShare::Reset(int32_t y0, int32_t y1, int32_t lowest, int32_t topStep) {
  y0_ = y0;
  lowest_ = std::max(lowest, y0);
  topStep_ = std::max(topStep, 1);
  const uint64_t count = y1 >= y0 ? static_cast<uint64_t>(static_cast<int64_t>(y1) - y0 + 1) : 0;
  rows_.store(count);
  topWorst_.store(FLT_MAX);
}

bool TRowShare::TakeTop(int32_t* first, int32_t* last) {
  uint64_t v = rows_.load();
  for (;;) {
    const uint64_t top = v >> 32, bottom = v & 0xFFFFFFFFu;
    if (top >= bottom) return false;
    const uint64_t taken = std::min<uint64_t>(topStep_, bottom - top);
    if (rows_.compare_exchange_weak(v, v + (taken << 32))) {
      *first = y0_ + static_cast<int32_t>(top);
      *last = *first + static_cast<int32_t>(taken) - 1;
      return true;
    }
  }
}

bool TRowShare::TakeBottom(int32_t* y) {
  uint64_t v = rows_.load();
  for (;;) {
    const uint64_t top = v >> 32, bottom = v & 0xFFFFFFFFu;
    if (top >= bottom || y0_ + static_cast<int64_t>(bottom) - 1 < lowest_) return false;
    if (rows_.compare_exchange_weak(v, v - 1)) {
      *y = y0_ + static_cast<int32_t>(bottom) - 1;
      return true;
    }
  }
}

int32_t TRowShare::BottomStart() const { return y0_ + static_cast<int32_t>(rows_.load() & 0xFFFFFFFFu); }

bool BandScanPossible(const TScanLevel& level) {
  return level.seed && level.target && level.seed->sampleType == kSampleU8 && level.target->sampleType == kSampleU8 &&
         level.ssd && MaskTestPossible(level);
}

void ScanTopRows(const TScanLevel& level, int32_t x0, int32_t x1, size_t k, TRowShare& share,
                 std::vector<TMatchCandidate>& list) {
  if (x0 > x1 || k == 0) return;
  const TWindowError<> windows(level);
  if (!windows.Possible()) return;
  TKeptList kept(list, k);
  float noted = kept.Worst();
  share.NoteTopWorst(noted);
  int32_t first, last;
  while (share.TakeTop(&first, &last)) {
    for (int32_t y = first; y <= last; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        const float bound = kept.Bound(x, y);
        float e;
        if (!windows.Evaluate(x, y, bound, &e)) continue;
        kept.Offer(e, x, y);
        if (kept.Worst() != noted) share.NoteTopWorst(noted = kept.Worst());
      }
    }
  }
}

void ScanBottomRowsAhead(const TScanLevel& level, int32_t x0, int32_t x1, TRowShare& share, TWindowOutcome* outcomes) {
  if (x0 > x1) return;
  const TWindowError<> windows(level);
  const ptrdiff_t length = static_cast<ptrdiff_t>(x1) - x0 + 1;
  int32_t y;
  while (share.TakeBottom(&y)) {
    TWindowOutcome* out = outcomes + (y - share.Lowest()) * length;
    // Read once a row: the other side changes it rarely, and an older value bounds as well.
    const float bound = share.TopWorst();
    for (int32_t x = x0; x <= x1; ++x, ++out) {
      if (!windows.Possible() || !windows.Enabled(x, y)) {
        out->kind = TWindowOutcome::kMasked;
        continue;
      }
      float sum;
      if (!windows.Sum(x, y, bound, &sum)) {
        out->kind = TWindowOutcome::kCut;
        out->sum = bound;
        continue;
      }
      out->kind = TWindowOutcome::kExact;
      out->sum = sum;
      out->error = windows.Penalised(x, y, sum);
    }
  }
}

size_t ReplayWindows(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
                     const TWindowOutcome* outcomes, std::vector<TMatchCandidate>& list) {
  if (x0 > x1 || y0 > y1 || k == 0) return 0;
  const TWindowError<> windows(level);
  if (!windows.Possible()) return 0;
  TKeptList kept(list, k);
  size_t again = 0;
  const TWindowOutcome* out = outcomes;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x, ++out) {
      if (out->kind == TWindowOutcome::kMasked) continue;
      const float bound = kept.Bound(x, y);
      float e;
      if (out->kind == TWindowOutcome::kExact) {
        // ScanWindows rejects exactly the windows whose sum exceeds its bound.
        if (out->sum > bound) continue;
        e = out->error;
      } else {
        // The sum exceeds the bound it was cut at, and so any bound not above that one.
        if (out->sum >= bound) continue;
        ++again;
        float sum;
        if (!windows.Sum(x, y, bound, &sum)) continue;
        e = windows.Penalised(x, y, sum);
      }
      kept.Offer(e, x, y);
    }
  }
  return again;
}


namespace {

template <bool kAvx2>
void ScanWindowsWith(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
                     std::vector<TMatchCandidate>& list) {
  if (x0 > x1 || y0 > y1 || k == 0) return;
  const TWindowError<kAvx2> windows(level);
  if (!windows.Possible()) return;
  TKeptList kept(list, k);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const float bound = kept.Bound(x, y);
      float e;
      if (windows.Evaluate(x, y, bound, &e)) kept.Offer(e, x, y);
    }
  }
}

template <bool kAvx2>
bool RefineWindowWith(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t cx, int32_t cy,
                      TMatchCandidate* result) {
  if (x0 > x1 || y0 > y1) return false;
  // Every position of the range is within 2 of every other, so a scan in raster order keeps
  // exactly one window: the first one of least error. Starting with the likely best (the one
  // nearest (cx, cy)) gives the others a tight bound.
  const TWindowError<kAvx2> windows(level);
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

#ifdef TESSARAN_WINDOW_AVX2
// The sums of a level are the AVX2 forms.
bool UsesAvx2(const TScanLevel& level) {
  return level.seed && level.target && level.seed->sampleType == kSampleU8 && level.target->sampleType == kSampleU8 &&
         level.ssd == SsdU8Avx2;
}

// The two hot loops compiled for AVX2 with every call in them inlined, the block sums included.
__attribute__((target("avx2"), flatten)) void ScanWindowsAvx2(const TScanLevel& level, int32_t x0, int32_t x1,
                                                               int32_t y0, int32_t y1, size_t k,
                                                               std::vector<TMatchCandidate>& list) {
  ScanWindowsWith<true>(level, x0, x1, y0, y1, k, list);
}

__attribute__((target("avx2"), flatten)) bool RefineWindowAvx2(const TScanLevel& level, int32_t x0, int32_t x1,
                                                                int32_t y0, int32_t y1, int32_t cx, int32_t cy,
                                                                TMatchCandidate* result) {
  return RefineWindowWith<true>(level, x0, x1, y0, y1, cx, cy, result);
}
#endif

}  // namespace

void ScanWindows(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
                 std::vector<TMatchCandidate>& list) {
#ifdef TESSARAN_WINDOW_AVX2
  if (UsesAvx2(level)) return ScanWindowsAvx2(level, x0, x1, y0, y1, k, list);
#endif
  ScanWindowsWith<false>(level, x0, x1, y0, y1, k, list);
}

bool RefineWindow(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t cx, int32_t cy,
                  TMatchCandidate* result) {
#ifdef TESSARAN_WINDOW_AVX2
  if (UsesAvx2(level)) return RefineWindowAvx2(level, x0, x1, y0, y1, cx, cy, result);
#endif
  return RefineWindowWith<false>(level, x0, x1, y0, y1, cx, cy, result);
}
