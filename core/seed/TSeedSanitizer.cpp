/*
 * Checks seed settings from the settings store against the source image size and replaces what
 * cannot describe it: scales become 100, quads the whole image, repeat cells empty, and unknown
 * flipMask bits are cleared. Sanitize runs each fix in turn and ORs their result bits together.
 * QuadDescribes and CellFits are the tests that Sanitize and callers share, and the quad test
 * resolves far-edge markers before it measures anything.
 */
#include "core/seed/TSeedSanitizer.h"

#include <algorithm>
#include <cmath>

namespace {

// The far-edge value new seeds carried in earlier versions; stored settings may still hold it.
constexpr int32_t kOldFarEdge = 2147483647;

// Returns true when the scale was replaced. A NaN fails isfinite, so it is replaced as well.
bool FixScale(float& scale) {
  if (std::isfinite(scale) && scale >= TSeedSanitizer::kMinRestoredScale &&
      scale <= TSeedSanitizer::kMaxRestoredScale)
    return false;
  scale = 100.0f;
  return true;
}

// The coordinate with a far-edge marker resolved; -1 when it lies outside 0..limit.
int64_t Resolve(int32_t v, int32_t limit) {
  // Both marker forms resolve to the far edge, and any in-range value is kept as it is. So in a
  // quad that passes QuadDescribes, only markers can change.
  if (v == TSeedSettings::kFarEdge || v == kOldFarEdge) return limit;
  return v >= 0 && v <= limit ? v : -1;
}

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

// Replaces the quad by the whole image when it does not describe part of it, else resolves
// its markers. Returns kChanged, with kQuadDropped when the quad was replaced.
uint32_t FixQuad(TPoint quad[4], int32_t w, int32_t h) {
  if (!TSeedSanitizer::QuadDescribes(quad, w, h)) {
    // The corner order is top-left, top-right, bottom-left, bottom-right. With a zero width or
    // height (Sanitize turns non-positive sizes into 0), QuadDescribes is false, so the quad is
    // always replaced.
    const TPoint whole[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    std::copy(whole, whole + 4, quad);
    return TSeedSanitizer::kChanged | TSeedSanitizer::kQuadDropped;
  }
  uint32_t changed = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const TPoint p{static_cast<int32_t>(Resolve(quad[i].x, w)), static_cast<int32_t>(Resolve(quad[i].y, h))};
    if (p != quad[i]) changed = TSeedSanitizer::kChanged;
    quad[i] = p;
  }
  return changed;
}

// left, top, right, bottom
bool FixCell(float& left, float& top, float& right, float& bottom) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom) ||
      right < left || bottom < top) {
    const bool empty = left == 0 && top == 0 && right == 0 && bottom == 0;
    left = top = right = bottom = 0;
    return !empty;
  }
  return false;
}

bool PeriodFits(float start, float end, int32_t side) {
  const float period = end - start;
  // The test is written negated so that a NaN start fails. A period of 0 means no repeat along
  // that axis; any other period must lie in kMinPeriod..side. For example, on a side of 100 the
  // cell 10..11 (period 1) fails and 10..40 passes.
  if (!(start >= 0 && start <= static_cast<float>(side))) return false;
  return period == 0 || (period >= TSeedSanitizer::kMinPeriod && period <= static_cast<float>(side));
}

}  // namespace

bool TSeedSanitizer::QuadDescribes(const TPoint quad[4], int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  int64_t x[4], y[4];
  for (int32_t i = 0; i < 4; ++i) {
    x[i] = Resolve(quad[i].x, width);
    y[i] = Resolve(quad[i].y, height);
    if (x[i] < 0 || y[i] < 0) return false;
  }
  // Around the outline: top-left, top-right, bottom-right, bottom-left.
  const int32_t order[4] = {0, 1, 3, 2};
  // Edges shorter than kMinQuadEdge are rejected. On an image whose shorter side is below that
  // value, the side's length is the bound instead, for example 5 on a 5 x 200 image.
  const int64_t minEdge = std::min<int64_t>(kMinQuadEdge, std::min(width, height));
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t a = order[k], b = order[(k + 1) % 4], c = order[(k + 2) % 4];
    const int64_t ex = x[b] - x[a], ey = y[b] - y[a];
    if (ex * ex + ey * ey < minEdge * minEdge) return false;
    // Each pair of consecutive edges must turn with a strictly positive cross product, so crossed,
    // reflex or collinear corners fail. For the whole 100 x 50 image, the first turn is (100,0)
    // then (0,50), which gives a cross product of 5000. 64-bit values keep the products of int32
    // coordinates exact.
    if (Cross(ex, ey, x[c] - x[b], y[c] - y[b]) <= 0) return false;
  }
  return true;
}

bool TSeedSanitizer::CellFits(const TSeedSettings& s, int32_t width, int32_t height) {
  if (!std::isfinite(s.repeatLeft) || !std::isfinite(s.repeatTop) || !std::isfinite(s.repeatRight) ||
      !std::isfinite(s.repeatBottom))
    return false;
  return PeriodFits(s.repeatLeft, s.repeatRight, width) && PeriodFits(s.repeatTop, s.repeatBottom, height);
}

uint32_t TSeedSanitizer::Sanitize(TSeedSettings& s, int32_t sourceWidth, int32_t sourceHeight) {
  const int32_t w = sourceWidth > 0 ? sourceWidth : 0, h = sourceHeight > 0 ? sourceHeight : 0;
  uint32_t result = 0;
  // hScale is fixed before the test, so both scales are always fixed. In a single || expression,
  // the second call would be skipped whenever the first one had already replaced its scale.
  const bool hDropped = FixScale(s.hScale);
  if (FixScale(s.vScale) || hDropped) result |= kChanged | kScalesDropped;
  result |= FixQuad(s.quad, w, h);
  // Replacing autoQuad counts only as kChanged, never as kQuadDropped.
  if (FixQuad(s.autoQuad, w, h)) result |= kChanged;
  if (FixCell(s.repeatLeft, s.repeatTop, s.repeatRight, s.repeatBottom)) result |= kChanged | kCellDropped;
  if (FixCell(s.detectedRepeat[0], s.detectedRepeat[1], s.detectedRepeat[2], s.detectedRepeat[3]))
    result |= kChanged;
  if (s.flipMask & ~kFlipMaskBits) {
    s.flipMask &= kFlipMaskBits;
    result |= kChanged;
  }
  return result;
}
