#pragma once
// The search arrays of all seed variants of one generation, and the coarse-to-fine candidate
// search over them.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/engine/SearchArray.h"
#include "core/engine/TMatchCandidate.h"
#include "core/engine/TPatchTarget.h"

class TWorkerPool;
struct TScanLevel;

class TSearchArrayList {
public:
  TSearchArrayList();
  ~TSearchArrayList();
  TSearchArrayList(const TSearchArrayList&) = delete;
  TSearchArrayList& operator=(const TSearchArrayList&) = delete;

  // Frees every array (level 0 of either pyramid belongs to the seed entry); keeps capacity.
  void clear();
  // Appends a new array for one variant and builds its pyramids. False when memory runs out
  // (the array stays in the list as far as it was built).
  bool buildSearchArray(const TBitmap3* image, const TBitmap1U8* mask, int32_t seedGroup, int32_t variant,
                        float periodX, float periodY);
  // Fixes the pattern phase of the seed group of array index from a patch taken at (x, y).
  void setReferencePhase(int32_t index, int32_t x, int32_t y);
  // Forgets every reference phase.
  void clearReferencePhases();
  // The axis every period lies along when all arrays that have one repeat one way only, along
  // the same axis: kLockRows for horizontal periods, kLockColumns for vertical ones;
  // kLockGlobal otherwise (two-way lattices, mixed directions, or no period).
  int32_t oneWayAxis() const;
  static constexpr int32_t kLockGlobal = 0, kLockRows = 1, kLockColumns = 2;
  // For this generation, leaves out the one-way periods along which a window of window x
  // window pixels finds fewer than kMinLockPositions positions of one phase in its array:
  // locked, the cells would repeat those few seed strips. The others are kept.
  void dropCrowdedLocks(int32_t window);
  static constexpr int32_t kMinLockPositions = 4;
  // Empties candidates and fills them, sorted by ascending error, with up to k results per
  // array; (offsetX, offsetY) is the cell's offset from the cell whose pick set the reference
  // phases (the generation's first cell, or the first of the cell's line). False
  // when memory runs out or the target's sample kind has no pyramid (candidates then empty);
  // a search that finds nothing is true.
  bool searchVariants(const TPatchTarget& target, int32_t offsetX, int32_t offsetY,
                      std::vector<TMatchCandidate>& candidates);

  size_t size() const { return arrays.size(); }
  SearchArray& operator[](size_t i) { return *arrays[i]; }
  const SearchArray& operator[](size_t i) const { return *arrays[i]; }

  std::vector<std::unique_ptr<SearchArray>> arrays;
  // Square of the first variant's maximum sample value (65025 for 8-bit images).
  float errorScale = 0;
  // Use the vectorised rectangle distance (the processor offers SSE2).
  bool useSimd = true;
  // Pool threads take a share of large exhaustive scans and of the candidate refinement when
  // it has any; the candidate list is the same either way.
  TWorkerPool* pool = nullptr;
  // Exhaustive scans of at least this many samples (windows x match rectangle samples), and
  // refinements of at least this many (candidates x 9 windows x match rectangle samples),
  // share their work with a pool thread; below that waking the thread costs about as much as
  // the share saves (a small seed's sub-cells scan 1500 windows of 160 samples each).
  int64_t shareScanSamples = int64_t{1} << 20;
  int64_t shareRefineSamples = int64_t{1} << 20;
  // Lengths of the canvas axes that wrap around the generated rectangle, 0 for an axis that
  // does not. The pattern lock then uses the whole fraction of that length nearest to the
  // seed's period (see WrapPeriod), so that the repeat continues across the wrap.
  int32_t wrapWidth = 0, wrapHeight = 0;
  // Where the line describing each built pyramid goes; none when null (the default: a host
  // that wants the line, e.g. on the standard output, sets it).
  std::FILE* diagnostics = nullptr;

private:
  // The exhaustive scan of every window position of level into list; the lower rows go to a
  // pool thread when the scan is large enough.
  void scanLevel(const TScanLevel& level, size_t k, std::vector<TMatchCandidate>& list);
  // Refines every candidate of current into the scratch results (shared with the pool).
  void refineLevel(const TScanLevel& level, const std::vector<TMatchCandidate>& current);

  struct Scratch;
  std::unique_ptr<Scratch> scratch_;  // target pyramid and candidate work lists, reused
};

// The period the pattern lock uses along an axis of wrapLength pixels (0: no wrap) for a seed
// period over seedLength pixels: wrapLength / n with n the nearest whole number of repeats, when
// that moves the phase across the whole seed by at most one pixel (the lock's tolerance);
// otherwise, and without a wrap, the seed's period itself.
float WrapPeriod(float period, int32_t wrapLength, int32_t seedLength);

// Best fully enabled (255) rectangle of a mask by width x height + |width - height|: (0, 0) when
// no pixel is enabled. False when memory runs out.
bool largestEnabledRect(const TBitmap1U8& mask, int32_t* width, int32_t* height);
