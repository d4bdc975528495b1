#include "core/engine/TSearchArrayList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/engine/RectDistance.h"
#include "core/engine/TThreadCallable.h"
#include "core/engine/TWorkerPool.h"
#include "core/engine/WindowScan.h"
#include "core/image/SymmetryBits.h"

namespace {

TRect ShiftRect(const TRect& r, int32_t bits) {
  return {r.left >> bits, r.top >> bits, r.right >> bits, r.bottom >> bits};
}

// Level k of a pyramid from level k-1: even reduction on odd levels, odd one on even levels.
bool ReduceLevel(TBitmap3& dst, const TBitmap3& src, int32_t k) {
  return (k & 1) ? dst.Reduce2xEven(src) : dst.Reduce2xOdd(src);
}

bool MaskAllEnabled(const TBitmap1U8& mask) {
  for (int32_t y = 0; y < mask.height; ++y) {
    const uint8_t* row = mask.Row(y);
    for (int32_t x = 0; x < mask.width; ++x)
      if (row[x] != 255) return false;
  }
  return true;
}

// The axes a variant is mirrored along: the rotated copy is flipped and mirrored at once.
uint32_t MirrorBits(int32_t variant) {
  switch (variant) {
    case kFlipVertical: return kFlipVertical;
    case kFlipHorizontal: return kFlipHorizontal;
    case kFlipBoth: return kFlipVertical | kFlipHorizontal;
    default: return 0;
  }
}

// Refines a run of candidates of one level: for each, the best window of the 3 x 3 positions
// around its doubled position one level finer. Each result depends on its candidate only, so
// runs can be refined on different threads.
class TRefineRun : public TThreadCallable {
public:
  const TScanLevel* level = nullptr;
  const std::vector<TMatchCandidate>* current = nullptr;
  std::vector<TMatchCandidate>* results = nullptr;
  std::vector<uint8_t>* found = nullptr;

  void call(uint32_t from, uint32_t to, uint32_t, uint32_t) override { refine(from, to); }

  void refine(size_t from, size_t to) const {
    const int32_t maxX = level->MaxX(), maxY = level->MaxY();
    for (size_t i = from; i < to; ++i) {
      const TMatchCandidate& c = (*current)[i];
      (*found)[i] = RefineWindow(*level, std::max(2 * c.x - 1, 0), std::min(2 * c.x + 1, maxX),
                                 std::max(2 * c.y - 1, 0), std::min(2 * c.y + 1, maxY), 2 * c.x, 2 * c.y,
                                 &(*results)[i]);
    }
  }
};

// Scans rows of an exhaustive scan from the bottom up, ahead of the decisions.
class TScanBand : public TThreadCallable {
public:
  const TScanLevel* level = nullptr;
  TRowShare* share = nullptr;
  TWindowOutcome* outcomes = nullptr;

  void call(uint32_t, uint32_t, uint32_t, uint32_t) override {
    ScanBottomRowsAhead(*level, 0, level->MaxX(), *share, outcomes);
  }
};

// Samples one window of a level compares (before early termination).
int64_t LevelSamples(const TScanLevel& level) {
  int64_t samples = 0;
  for (int32_t i = 0; i < level.rectCount; ++i)
    samples += 3 * static_cast<int64_t>(level.rects[i].Width()) * level.rects[i].Height();
  return samples;
}

// Windows the searching thread takes at a time when it shares a scan's rows.
constexpr int64_t kTopTakeWindows = 128;
// Outcomes the pool thread may record at most (12 bytes each); it takes no rows beyond them.
constexpr int64_t kMaxBandOutcomes = int64_t{1} << 18;

}  // namespace

namespace {

// The match rectangles of one target level whose last row could not be read in whole 16-byte
// blocks (they end too near the end of the image), copied with rows padded to whole blocks so
// that every window reads the target in blocks.
struct TPaddedRects {
  std::vector<uint8_t> bytes;
  size_t offsets[kMaxMatchRects] = {};
  ptrdiff_t strides[kMaxMatchRects] = {};
  bool copied[kMaxMatchRects] = {};
  bool ready = false;  // for the current search

  // Copies those of rects[0..count) of image (8-bit) that need it, unless done for this search
  // already.
  void Fill(const TBitmap3& image, const TRect* rects, int32_t count) {
    if (ready) return;
    ready = true;
    for (bool& c : copied) c = false;
    if (image.sampleType != kSampleU8 || image.height <= 0) return;
    const ptrdiff_t span = static_cast<ptrdiff_t>(image.height - 1) * image.stride + 3 * static_cast<ptrdiff_t>(image.width);
    bool wanted[kMaxMatchRects] = {};
    size_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
      const TRect& r = rects[i];
      strides[i] = 16 * ((3 * static_cast<ptrdiff_t>(r.Width()) + 15) / 16);
      const ptrdiff_t read = static_cast<ptrdiff_t>(r.bottom - 1) * image.stride + 3 * static_cast<ptrdiff_t>(r.left) + strides[i];
      wanted[i] = read > span;
      if (!wanted[i]) continue;
      offsets[i] = total;
      total += static_cast<size_t>(strides[i]) * static_cast<size_t>(r.Height());
    }
    try {
      if (bytes.size() < total) bytes.resize(total);
    } catch (const std::bad_alloc&) {
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      if (!wanted[i]) continue;
      const size_t rowBytes = 3 * static_cast<size_t>(rects[i].Width());
      uint8_t* out = bytes.data() + offsets[i];
      for (int32_t y = rects[i].top; y < rects[i].bottom; ++y, out += strides[i])
        std::memcpy(out, image.PixelPtr(rects[i].left, y), rowBytes);
      copied[i] = true;
    }
  }
};

}  // namespace

struct TSearchArrayList::Scratch {
  TPaddedRects padded[kMaxPyramidLevels];  // per target level
  // Target pyramid levels 1.. (level 0 is the target's own image).
  std::vector<std::unique_ptr<TBitmap3>> targetLevels;
  std::vector<TMatchCandidate> current;  // candidates of the level being refined
  std::vector<TMatchCandidate> next;     // candidates of the next finer level
  std::vector<TMatchCandidate> refined;  // per current candidate: its refined window
  std::vector<uint8_t> refinedFound;     // per current candidate: a window passed
  TRefineRun refineRun;
  std::vector<TWindowOutcome> bandOutcomes;  // per window of its rows, in raster order
  TRowShare rowShare;
  TScanBand scanBand;
};

TSearchArrayList::TSearchArrayList() : scratch_(new (std::nothrow) Scratch) {}

TSearchArrayList::~TSearchArrayList() = default;

void TSearchArrayList::clear() {
  // Level 0 of either pyramid is borrowed and stays alive; the owned levels go with the array.
  arrays.clear();
}

bool TSearchArrayList::buildSearchArray(const TBitmap3* image, const TBitmap1U8* mask, int32_t seedGroup,
                                        int32_t variant, float periodX, float periodY) {
  if (!image) return false;
  std::unique_ptr<SearchArray> created(new (std::nothrow) SearchArray);
  if (!created) return false;
  SearchArray* array = created.get();
  try {
    arrays.push_back(std::move(created));
    array->levels.reserve(kMaxPyramidLevels);
    array->ownedLevels.reserve(kMaxPyramidLevels);
    array->seedGroup = seedGroup;
    array->variant = variant;

    array->levels.push_back(image);
    for (int32_t k = 1; k < kMaxPyramidLevels; ++k) {
      const TBitmap3& prev = *array->levels[k - 1];
      const int32_t w = prev.width / 2, h = prev.height / 2;
      if (w < kMinPyramidSize || h < kMinPyramidSize) break;
      std::unique_ptr<TBitmap3> level = NewBitmap3(image->GetSampleType());
      if (!level || !level->Create(w, h, image->GetMaxValueExact()) || !ReduceLevel(*level, prev, k)) return false;
      array->levels.push_back(level.get());
      array->ownedLevels.push_back(std::move(level));
    }

    if (mask && mask->width == image->width && mask->height == image->height) {
      array->maskLevels.reserve(array->levels.size());
      array->ownedMaskLevels.reserve(array->levels.size());
      array->maskLevels.push_back(mask);
      for (size_t k = 1; k < array->levels.size(); ++k) {
        const TBitmap1U8& prev = *array->maskLevels[k - 1];
        std::unique_ptr<TBitmap1U8> level(new (std::nothrow) TBitmap1U8);
        if (!level || !level->Create(prev.width / 2, prev.height / 2, 255)) return false;
        level->Downsample2x2Average(prev);
        array->maskLevels.push_back(level.get());
        array->ownedMaskLevels.push_back(std::move(level));
      }
      array->maskFull = MaskAllEnabled(*mask);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }

  array->periodX = periodX;
  array->periodY = periodY;
  array->phaseX = -1;
  array->phaseY = -1;
  if (arrays.size() == 1) {
    const float maxValue = static_cast<float>(image->GetMaxValueExact());
    errorScale = maxValue * maxValue;
  }
  const TBitmap3& last = *array->levels.back();
  if (diagnostics)
    std::fprintf(diagnostics, "SearchArray[%u] Pyramid built with %i levels, minSize: %ix%i\n",
                 static_cast<unsigned>(arrays.size() - 1), static_cast<int>(array->levels.size()), last.width,
                 last.height);
  return true;
}

void TSearchArrayList::setReferencePhase(int32_t index, int32_t x, int32_t y) {
  if (index < 0 || static_cast<size_t>(index) >= arrays.size()) return;
  const SearchArray& chosen = *arrays[index];
  if (chosen.phaseX >= 0) return;
  const uint32_t c = MirrorBits(chosen.variant);
  const int32_t w = chosen.levels.empty() ? 0 : chosen.levels[0]->width;
  const int32_t h = chosen.levels.empty() ? 0 : chosen.levels[0]->height;
  const int32_t group = chosen.seedGroup;
  for (auto& a : arrays) {
    if (a->seedGroup != group || a->phaseX >= 0) continue;
    const uint32_t f = c ^ MirrorBits(a->variant);
    a->phaseY = (f & kFlipVertical) ? h - y : y;
    a->phaseX = (f & kFlipHorizontal) ? w - x : x;
  }
}

void TSearchArrayList::clearReferencePhases() {
  for (auto& a : arrays) a->phaseX = a->phaseY = -1;
}

int32_t TSearchArrayList::oneWayAxis() const {
  bool rows = false, columns = false, other = false;
  for (const auto& a : arrays) {
    const bool x = std::fabs(a->periodX) > kFloatEpsilon, y = std::fabs(a->periodY) > kFloatEpsilon;
    if (x && y) other = true;
    else if (x) rows = true;
    else if (y) columns = true;
  }
  if (other || rows == columns) return kLockGlobal;
  return rows ? kLockRows : kLockColumns;
}

void TSearchArrayList::dropCrowdedLocks(int32_t window) {
  for (auto& a : arrays) {
    a->lockDropped = false;
    const bool x = std::fabs(a->periodX) > kFloatEpsilon, y = std::fabs(a->periodY) > kFloatEpsilon;
    if (x == y || a->levels.empty()) continue;
    const float period = std::fabs(x ? a->periodX : a->periodY);
    const int32_t room = (x ? a->levels[0]->width : a->levels[0]->height) - window;
    const float positions = std::floor(static_cast<float>(std::max(room, 0)) / period) + 1.0f;
    a->lockDropped = positions < static_cast<float>(kMinLockPositions);
  }
}

namespace {

// Sets up the scan of pyramid level j of one variant against target level j, whose match
// rectangles at the image's end are copied into padded once a search.
void SetupLevel(TScanLevel& level, const SearchArray& array, const TBitmap3& targetLevel, const TPatchTarget& target,
                int32_t j, const float phase[2], const float period[2], TSsdU8Fn ssd, TPaddedRects& padded) {
  level.seed = array.levels[j];
  level.mask = array.maskLevels.empty() ? nullptr : array.maskLevels[j];
  level.maskFull = array.maskFull;
  level.target = &targetLevel;
  level.cell = ShiftRect({target.patchLeft, target.patchTop, target.patchRight, target.patchBottom}, j);
  level.allRectCount = 0;
  level.rectCount = 0;
  const size_t count = std::min<size_t>(target.matchRects.size(), kMaxMatchRects);
  for (size_t i = 0; i < count; ++i) {
    const TRect r = ShiftRect(target.matchRects[i], j);
    level.allRects[level.allRectCount++] = r;
    if (!r.IsEmpty()) level.rects[level.rectCount++] = r;
  }
  const float scale = static_cast<float>(1 << j);
  level.phaseX = phase[0] / scale;
  level.phaseY = phase[1] / scale;
  level.periodX = period[0] / scale;
  level.periodY = period[1] / scale;
  level.ssd = ssd;
  padded.Fill(targetLevel, level.rects, level.rectCount);
  for (int32_t i = 0; i < level.rectCount; ++i) {
    level.rectTargets[i] = padded.copied[i] ? padded.bytes.data() + padded.offsets[i] : nullptr;
    level.rectTargetStrides[i] = padded.strides[i];
  }
}

// Coarsest level at which the cell and at least one match rectangle keep an area; -1 if none.
int32_t StartLevel(const TPatchTarget& target, int32_t levelCount) {
  const TRect cell{target.patchLeft, target.patchTop, target.patchRight, target.patchBottom};
  for (int32_t j = levelCount - 1; j >= 0; --j) {
    if (ShiftRect(cell, j).IsEmpty()) continue;
    for (const TRect& r : target.matchRects)
      if (!ShiftRect(r, j).IsEmpty()) return j;
  }
  return -1;
}

// Expected phase of the cell along one axis: the reference phase moved on by the cell's offset
// from the first cell, within one period; period 0 when there is none.
void ExpectedPhase(int32_t reference, int32_t offset, float period, float* phase, float* periodOut) {
  *phase = 0.0f;
  *periodOut = 0.0f;
  if (reference < 0 || !(std::fabs(period) > kFloatEpsilon)) return;
  float r = std::fmod(static_cast<float>(offset), period);
  if (r < 0.0f) r += period;
  *phase = static_cast<float>(reference) + r;
  *periodOut = period;
}

}  // namespace

float WrapPeriod(float period, int32_t wrapLength, int32_t seedLength) {
  if (wrapLength <= 0 || !(std::fabs(period) > kFloatEpsilon)) return period;
  const double repeats = std::max(1.0, std::round(static_cast<double>(wrapLength) / std::fabs(period)));
  const double whole = static_cast<double>(wrapLength) / repeats;
  const double drift = std::fabs(whole / std::fabs(period) - 1.0) * static_cast<double>(seedLength);
  if (drift > 1.0) return period;
  return static_cast<float>(period < 0 ? -whole : whole);
}

bool TSearchArrayList::searchVariants(const TPatchTarget& target, int32_t offsetX, int32_t offsetY,
                                      std::vector<TMatchCandidate>& candidates) {
  candidates.clear();
  if (!scratch_) return false;
  if (arrays.empty() || !target.image || !target.image->HasPixels() || target.matchRects.empty()) return true;
  Scratch& s = *scratch_;
  const size_t k = std::max<size_t>(10 / arrays.size(), 2);

  // Target pyramid, as deep as the deepest variant needs.
  size_t wanted = 0;
  for (const auto& a : arrays) wanted = std::max(wanted, a->levels.size());
  const TBitmap3* targetLevels[kMaxPyramidLevels] = {target.image.get()};
  int32_t targetLevelCount = 1;
  try {
    s.current.reserve(k + 1);
    s.next.reserve(k + 1);
    s.refined.reserve(k + 1);
    s.refinedFound.reserve(k + 1);
    candidates.reserve(k * arrays.size());
    const TSampleType type = target.image->GetSampleType();
    for (int32_t j = 1; j < static_cast<int32_t>(std::min<size_t>(wanted, kMaxPyramidLevels)); ++j) {
      const TBitmap3& prev = *targetLevels[j - 1];
      if (prev.width < kMinPyramidSize || prev.height < kMinPyramidSize) break;
      if (s.targetLevels.size() < static_cast<size_t>(j)) s.targetLevels.emplace_back();
      std::unique_ptr<TBitmap3>& level = s.targetLevels[j - 1];
      if (!level || level->GetSampleType() != type) level = NewBitmap3(type);
      if (!level || !level->CreateReuse(prev.width / 2, prev.height / 2, target.image->GetMaxValueExact()) ||
          !ReduceLevel(*level, prev, j))
        return false;
      targetLevels[targetLevelCount++] = level.get();
    }
  } catch (const std::bad_alloc&) {
    return false;
  }

  for (TPaddedRects& p : s.padded) p.ready = false;
  const TSsdU8Fn ssd = SelectSsdU8(useSimd);
  const float factor = 1.0f / (errorScale * static_cast<float>(target.pixelCount));
  TScanLevel level;
  for (size_t i = 0; i < arrays.size(); ++i) {
    const SearchArray& array = *arrays[i];
    const int32_t levelCount = std::min<int32_t>(targetLevelCount, static_cast<int32_t>(array.levels.size()));
    const int32_t start = StartLevel(target, levelCount);
    if (start < 0) continue;
    float phase[2], period[2];
    const float periodX = array.lockDropped ? 0.0f : WrapPeriod(array.periodX, wrapWidth, array.levels[0]->width);
    const float periodY = array.lockDropped ? 0.0f : WrapPeriod(array.periodY, wrapHeight, array.levels[0]->height);
    ExpectedPhase(array.phaseX, offsetX, periodX, &phase[0], &period[0]);
    ExpectedPhase(array.phaseX >= 0 ? array.phaseY : -1, offsetY, periodY, &phase[1], &period[1]);

    // Exhaustive scan at the coarsest level that yields any window.
    std::vector<TMatchCandidate>& current = s.current;
    current.clear();
    int32_t j = start;
    for (; j >= 0; --j) {
      SetupLevel(level, array, *targetLevels[j], target, j, phase, period, ssd, s.padded[j]);
      scanLevel(level, k, current);
      if (!current.empty()) break;
    }
    if (current.empty()) continue;

    // Refinement, one level finer at a time: for each survivor in order, the best of the 3 x 3
    // positions around its doubled position (a scan of them keeps exactly one window); new
    // positions join in error order and the first k go on.
    while (j > 0 && !current.empty()) {
      --j;
      SetupLevel(level, array, *targetLevels[j], target, j, phase, period, ssd, s.padded[j]);
      refineLevel(level, current);
      std::vector<TMatchCandidate>& next = s.next;
      next.clear();
      for (size_t n = 0; n < current.size(); ++n) {
        if (!s.refinedFound[n]) continue;
        const TMatchCandidate& r = s.refined[n];
        const bool known = std::any_of(next.begin(), next.end(),
                                       [&](const TMatchCandidate& m) { return m.x == r.x && m.y == r.y; });
        if (!known) InsertCandidate(next, r);
      }
      if (next.size() > k) next.resize(k);
      current.swap(next);
    }

    for (size_t n = 0; n < current.size() && n < k; ++n) {
      TMatchCandidate c = current[n];
      c.error *= factor;
      c.entry = static_cast<int32_t>(i);
      InsertCandidate(candidates, c);
    }
  }
  return true;
}

void TSearchArrayList::scanLevel(const TScanLevel& level, size_t k, std::vector<TMatchCandidate>& list) {
  Scratch& s = *scratch_;
  const int32_t maxX = level.MaxX(), maxY = level.MaxY();
  const int64_t columns = static_cast<int64_t>(maxX) + 1, rows = static_cast<int64_t>(maxY) + 1;
  if (pool && pool->count() > 0 && maxX >= 0 && rows >= 2 && columns * rows * LevelSamples(level) >= shareScanSamples &&
      BandScanPossible(level)) {
    // This thread scans rows from the top on the list itself while a pool thread scans rows
    // from the bottom ahead of the decisions, until they meet (where depends on how late the
    // pool thread starts and how fast either runs); then the bottom rows' outcomes are decided
    // in order.
    const int32_t lowest = static_cast<int32_t>(std::max<int64_t>(1, rows - kMaxBandOutcomes / columns));
    const size_t outcomes = static_cast<size_t>(columns * (rows - lowest));
    bool ready = true;
    try {
      if (s.bandOutcomes.size() < outcomes) s.bandOutcomes.resize(outcomes);
    } catch (const std::bad_alloc&) {
      ready = false;
    }
    // This thread takes rows in groups of about kTopTakeWindows windows (fewer claims on the
    // shared counter); the pool thread takes single rows, so the two meet closely.
    s.rowShare.Reset(0, maxY, lowest, static_cast<int32_t>((kTopTakeWindows + columns - 1) / columns));
    TScanBand& band = s.scanBand;
    band.level = &level;
    band.share = &s.rowShare;
    band.outcomes = s.bandOutcomes.data();
    const int32_t slot = ready ? pool->dispatch(&band) : -1;
    if (slot >= 0) {
      ScanTopRows(level, 0, maxX, k, s.rowShare, list);
      pool->wait(slot);
      const int32_t start = s.rowShare.BottomStart();
      ReplayWindows(level, 0, maxX, start, maxY, k, s.bandOutcomes.data() + (start - lowest) * columns, list);
      return;
    }
  }
  ScanWindows(level, 0, maxX, 0, maxY, k, list);
}

void TSearchArrayList::refineLevel(const TScanLevel& level, const std::vector<TMatchCandidate>& current) {
  Scratch& s = *scratch_;
  const size_t n = current.size();
  s.refined.resize(n);  // within the reserved capacity
  s.refinedFound.resize(n);
  TRefineRun& run = s.refineRun;
  run.level = &level;
  run.current = &current;
  run.results = &s.refined;
  run.found = &s.refinedFound;
  // The second half goes to a pool thread while this thread refines the first, when there is
  // enough work to share.
  const int64_t samples = LevelSamples(level);
  const size_t split = n / 2;
  const bool share =
      pool && pool->count() > 0 && split > 0 && samples * 9 * static_cast<int64_t>(n) >= shareRefineSamples;
  const int32_t slot = share ? pool->dispatch(&run, static_cast<uint32_t>(split), static_cast<uint32_t>(n)) : -1;
  run.refine(0, slot >= 0 ? split : n);
  if (slot >= 0) pool->wait(slot);
}
