#pragma once
// Scanning window positions of one seed pyramid level against the matching target level:
// mask test, match error with early termination, pattern-phase penalty and near-candidate
// suppression, keeping the best few windows.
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

// The window a raster scan of the positions x0..x1, y0..y1 keeps when every position is within
// 2 pixels of every other (a 3 x 3 refinement neighbourhood): the first one of least error.
// (cx, cy) is the position expected to be best, evaluated first. False when no window passes
// the mask test.
bool RefineWindow(const TScanLevel& level, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t cx, int32_t cy,
                  TMatchCandidate* result);
