#pragma once
// Scanning window positions of one seed pyramid level against the matching target level:
// mask test, match error with early termination, pattern-phase penalty and near-candidate
// suppression, keeping the best few windows.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/engine/RectDistance.h"
#include "core/engine/TMatchCandidate.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

constexpr int32_t kMaxMatchRects = 4;

// One level of a search, everything in that level's coordinates.
struct TScanLevel {
  const TBitmap3* seed = nullptr;
  // Mask level; null when the variant has no mask pyramid.
  const TBitmap1U8* mask = nullptr;
  // Every mask pixel is 255: only the emptiness part of the mask test remains.
  bool maskFull = false;
  const TBitmap3* target = nullptr;
  TRect cell;                           // the cell inside the target level
  TRect allRects[kMaxMatchRects];       // every match rectangle (the mask test needs them all)
  int32_t allRectCount = 0;
  TRect rects[kMaxMatchRects];          // the non-empty ones, in order; they are compared
  int32_t rectCount = 0;
  // Expected pattern phase and period; a period of 0 means none.
  float phaseX = 0, phaseY = 0, periodX = 0, periodY = 0;
  TSsdU8Fn ssd = nullptr;               // rectangle sums of 8-bit levels
  // Optional copies of the 8-bit target's rects[i]: rows of the rectangle's pixels at the given
  // stride, each readable for whole 16-byte blocks; null where the target itself is read.
  const uint8_t* rectTargets[kMaxMatchRects] = {};
  ptrdiff_t rectTargetStrides[kMaxMatchRects] = {};

  // Highest window position inside the seed level (negative when the target does not fit).
  int32_t MaxX() const { return seed->width - target->width; }
  int32_t MaxY() const { return seed->height - target->height; }
};

// Inserts c into a list sorted by ascending error, before any candidate of equal error.
void InsertCandidate(std::vector<TMatchCandidate>& list, const TMatchCandidate& c);

// Agreement of position p with the expected phase: 1 on the phase, 0 half a period off; 2
// when there is no period.
float PhaseAgreement(int32_t p, float phase, float period);

// Rounding allowance of the one-pixel-off agreement: a window one pixel before the phase comes
// out a few units below it in float and would otherwise cost twice its error.
constexpr float kPhaseSlack = 1e-5f;

// Multiplies e by the pattern penalty of the window whose cell lies at (px, py) of the level:
// none up to one pixel off the expected phase, 2 to 10 times further off.
float ApplyPhasePenalty(float e, int32_t px, int32_t py, const TScanLevel& level);

// Scans the window positions x0..x1, y0..y1 (inclusive) and keeps at most k candidates in list
// (sorted by ascending error; it may already hold candidates). The list must have room for
// k + 1 entries reserved so that the scan does not allocate.
void ScanWindows(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
                 std::vector<TMatchCandidate>& list);

// What a scan ahead of the keeping decisions learnt about one window.
struct TWindowOutcome {
  enum TKind : uint8_t { kMasked, kCut, kExact };
  // kExact: the sum before the pattern penalty; kCut: a bound the sum certainly exceeds.
  float sum = 0;
  float error = 0;  // kExact: the error with the penalty
  TKind kind = kMasked;
};

// The rows of one scan shared by two threads: one takes rows from the top, the other from the
// bottom, until none is left. The two sides may take rows at the same time.
class TRowShare {
public:
  // Rows y0..y1 are to be taken: by the top side topStep rows at a time (fewer where they run
  // out), by the bottom side one at a time and none above row lowest.
  void Reset(int32_t y0, int32_t y1, int32_t lowest, int32_t topStep = 1);
  // The next rows from the top, *first..*last; false when none is left for the top side.
  bool TakeTop(int32_t* first, int32_t* last);
  // The next row from the bottom; false when none is left for the bottom side.
  bool TakeBottom(int32_t* y);
  // The first row the bottom side took (y1 + 1 when it took none); final once both sides are
  // done.
  int32_t BottomStart() const;
  int32_t Lowest() const { return lowest_; }
  // The worst error the top side's kept list holds (3.4028235e38 until it is full). It never
  // rises, so it bounds the bound of every later window of the scan.
  void NoteTopWorst(float worst) { topWorst_.store(worst, std::memory_order_relaxed); }
  float TopWorst() const { return topWorst_.load(std::memory_order_relaxed); }

private:
  // The number of rows taken from the top in the high half, the number of rows from y0 not
  // taken from the bottom in the low half. It and the worst error change at different rates,
  // so they live in separate cache lines.
  alignas(64) std::atomic<uint64_t> rows_{0};
  alignas(64) std::atomic<float> topWorst_{0.0f};
  int32_t y0_ = 0, lowest_ = 0, topStep_ = 1;
};

// True when the rows of a scan of level can be shared: ScanTopRows and ScanBottomRowsAhead
// then run at the same time and ReplayWindows decides the bottom rows in order (8-bit levels:
// there a window is rejected exactly when its whole sum exceeds the bound).
bool BandScanPossible(const TScanLevel& level);

// ScanWindows over the positions x0..x1 of the rows the top side of share takes, which follow
// each other from the first row; list holds at most k candidates at the start. Notes its worst
// kept error in share as it falls.
void ScanTopRows(const TScanLevel& level, int32_t x0, int32_t x1, size_t k, TRowShare& share,
                 std::vector<TMatchCandidate>& list);

// Records the outcome of every window at x0..x1 of the rows the bottom side of share takes
// (from the last row upwards): row y at outcomes + (y - share.Lowest()) times the row length,
// in order of x. Sums are cut short above the top side's worst kept error, which no later
// window's bound exceeds.
void ScanBottomRowsAhead(const TScanLevel& level, int32_t x0, int32_t x1, TRowShare& share, TWindowOutcome* outcomes);

// Continues ScanWindows on list (which held at most k candidates when the scan began) over the
// positions x0..x1, y0..y1 from the outcomes recorded for them row by row, in order of x,
// keeping exactly what ScanWindows keeps: a recorded sum is compared with the bound the scan
// has reached at its window, and a window that was cut at a lower bound than that is
// evaluated again. Returns how many windows were evaluated again.
size_t ReplayWindows(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
                     const TWindowOutcome* outcomes, std::vector<TMatchCandidate>& list);

// The window a raster scan of the positions x0..x1, y0..y1 keeps when every position is within
// 2 pixels of every other (a 3 x 3 refinement neighbourhood): the first one of least error.
// (cx, cy) is the position expected to be best, evaluated first. False when no window passes
// the mask test.
bool RefineWindow(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t cx, int32_t cy,
                  TMatchCandidate* result);
