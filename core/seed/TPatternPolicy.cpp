/*
 * Turns a pattern choice into the periods a seed is generated with, and places the repeat cell for
 * them. Parse reads the choice from text. Decide maps it to periods in straightImage pixels and
 * consults the detector's checks only in auto mode. ApplyCell writes the decided periods into the
 * seed's repeat rectangle. Decide reads the detected periods through PeriodX and PeriodY, so the
 * automatic analysis must have filled the repeat cell first.
 */
#include "core/seed/TPatternPolicy.h"

#include "core/image/PlainDecimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool Positive(float v) { return v > kFloatEpsilon; }

// Fails both for text that is no plain decimal and for a value that a double holds but a float
// cannot keep finite.
bool ParseNumber(const std::string& text, float* value) {
  double v = 0;
  if (!ParsePlainDecimal(text, &v) || !std::isfinite(static_cast<float>(v))) return false;
  *value = static_cast<float>(v);
  return true;
}

// The cell starts at half the whole periods that fit, rounded down, so it lies near the middle:
// size 1000 and period 120 give floor(8.33)=8, half 4, start 480 and a cell over 480..600. A zero
// period starts at 0.
float CellStart(int32_t size, float period) {
  return Positive(period) ? std::floor(std::floor(static_cast<float>(size) / period) * 0.5f) * period : 0.0f;
}

}  // namespace

bool TPatternPolicy::Parse(const std::string& text, TPatternChoice* choice) {
  if (text == "auto" || text == "none" || text == "detected") {
    choice->mode = text == "auto" ? TPatternMode::kAuto : (text == "none" ? TPatternMode::kNone : TPatternMode::kDetected);
    choice->width = choice->height = 0;
    return true;
  }
  // Text without an x or X, or with either side not a number, is rejected.
  const size_t x = text.find_first_of("xX");
  float w = 0, h = 0;
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), &w) || !ParseNumber(text.substr(x + 1), &h))
    return false;
  choice->mode = TPatternMode::kGiven;
  choice->width = w;
  choice->height = h;
  return true;
}

TPatternDecision TPatternPolicy::Decide(const TSeed& seed, const TPatternChoice& choice, TPatternDetector& detector) {
  TPatternDecision d;
  const float px = seed.PeriodX(), py = seed.PeriodY();
  bool hasX = Positive(px), hasY = Positive(py);
  switch (choice.mode) {
    case TPatternMode::kNone:
      d.reason = "no period wanted";
      return d;
    case TPatternMode::kGiven: {
      d.used = "given";
      d.reason = "period given";
      const TBitmap3U8* source = seed.sourceImage.get();
      const TBitmap3U8* straight = seed.straightImage.get();
      // Given periods are measured on the photograph, and the straightened-to-source ratio
      // converts them: a 2000-pixel-wide source straightened to 1000 turns a given 100 into 50.
      // Without both images they pass unchanged.
      const float sx = source && straight && source->width > 0
                           ? static_cast<float>(straight->width) / static_cast<float>(source->width) : 1.0f;
      const float sy = source && straight && source->height > 0
                           ? static_cast<float>(straight->height) / static_cast<float>(source->height) : 1.0f;
      d.periodX = choice.width * sx;
      d.periodY = choice.height * sy;
      return d;
    }
    case TPatternMode::kDetected:
      if (!hasX && !hasY) {
        d.reason = "no pattern detected";
        return d;
      }
      d.used = "detected";
      d.reason = hasX && hasY ? "detected two-way repeat" : "detected one-way period, not checked";
      d.periodX = px;
      d.periodY = py;
      return d;
    case TPatternMode::kAuto:
    default:
      break;
  }
  if (!hasX && !hasY) {
    d.reason = "no pattern detected";
    return d;
  }
  const TBitmap3U8* straight = seed.straightImage.get();
  bool oneWayOfTwo = false;
  if (hasX && hasY) {
    // The lattice check chose the cell from peak positions. The peaks of stripes lie anywhere
    // along their ridges, and some lattice across them passes: both sides must also be periods
    // of the image the seed is generated from.
    bool xFalls = false, yFalls = false;
    // Without a straightened image both flags stay false and the lattice is rejected below.
    if (straight) detector.CellSidesFall(*straight, px, py, &xFalls, &yFalls);
    if (xFalls && yFalls) {
      d.used = "detected";
      d.reason = "two-way repeat verified by the lattice check";
      d.periodX = px;
      d.periodY = py;
      return d;
    }
    if (!xFalls && !yFalls) {
      d.reason = "two-way lattice not verified: neither side is a period of the seed";
      return d;
    }
    // Exactly one side falls, so that side alone goes on as a one-way period; hasX names which.
    oneWayOfTwo = true;
    if (!xFalls) hasX = false;
  }
  // The repeat test runs for a detected one-way period and for the surviving side of a two-way
  // cell, and it fails without a straightened image.
  if (straight && detector.PeriodRepeats(*straight, hasX ? px : py, hasX)) {
    d.used = "detected";
    d.reason = oneWayOfTwo ? "one side of the two-way lattice verified as a one-way period"
                           : "one-way period verified: its multiples repeat";
    d.periodX = hasX ? px : 0.0f;
    d.periodY = hasX ? 0.0f : py;
    return d;
  }
  d.reason = oneWayOfTwo ? "two-way lattice not verified: one side is no period, the other does not repeat"
                         : "one-way period not verified: its multiples do not repeat";
  return d;
}

void TPatternPolicy::ApplyCell(TSeedSettings& settings, const TPatternDecision& decision, int32_t width,
                               int32_t height) {
  const float left = CellStart(width, decision.periodX), top = CellStart(height, decision.periodY);
  settings.repeatLeft = left;
  settings.repeatTop = top;
  settings.repeatRight = left + (Positive(decision.periodX) ? decision.periodX : 0.0f);
  settings.repeatBottom = top + (Positive(decision.periodY) ? decision.periodY : 0.0f);
}
