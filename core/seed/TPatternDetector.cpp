/*
 * Detects a repeating pattern in an RGB image and sets a seed's repeat cell from it.
 * FindLatticeImpl shrinks the image to a working grey plane and may search it for skew. It turns
 * the plane into black-and-white structure by local-contrast normalisation and a mid-grey
 * threshold, and autocorrelates that. From the autocorrelation peaks it derives two lattice bases
 * and walks them to average the horizontal and vertical repeat vectors. DetectPattern converts
 * those vectors to cell sizes, drops any side along which the autocorrelation does not fall
 * between repeats, and places the cell near the image centre. grey_, correlation_, peaks_ and
 * background_ are members, so CellSideFalls reads whatever the last FindLatticeImpl or
 * CellSidesFall call left there.
 */
#include "core/seed/TPatternDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/seed/TLatticeBases.h"
#include "core/seed/TLatticeVerifier.h"
#include "core/seed/TRepeatSize.h"
#include "core/seed/TSkewSearch.h"

namespace {

// Example: 3 becomes 4, -3 becomes -4 and 0 becomes 1.
inline int32_t AwayFromZero(int32_t v) { return v < 0 ? v - 1 : v + 1; }

}  // namespace

void TPatternDetector::WorkingSize(int32_t width, int32_t height, int32_t* workingWidth, int32_t* workingHeight) {
  // Both sides are halved together until within the limits, stopping once the shorter side is
  // below 2.
  while ((std::min(width, height) > kMaxWorkingSide || std::max(width, height) > kMaxWorkingLongSide) &&
         std::min(width, height) >= 2) {
    width /= 2;
    height /= 2;
  }
  *workingWidth = width;
  *workingHeight = height;
}

// Median of all correlation values, used as the background level; for an even count nth_element
// yields the upper middle value.
float TPatternDetector::Median(const TBitmap1Float& correlation) {
  std::vector<float> values;
  values.reserve(static_cast<size_t>(correlation.width) * correlation.height);
  for (int32_t y = 0; y < correlation.height; ++y) {
    const float* row = correlation.Row(y);
    values.insert(values.end(), row, row + correlation.width);
  }
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void TPatternDetector::Luminance(TBitmap1U8& grey, const TBitmap3U8& image) {
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* s = image.Row(y);
    uint8_t* d = grey.Row(y);
    for (int32_t x = 0; x < image.width; ++x, s += 3)
      d[x] = static_cast<uint8_t>((19595 * s[0] + 38469 * s[1] + 7471 * s[2] + 32768) >> 16);
  }
}

bool TPatternDetector::WorkingGrey(const TBitmap3U8& image, int32_t ww, int32_t wh) {
  if (ww == image.width) {
    if (!grey_.CreateReuse(ww, wh, 255)) return false;
    Luminance(grey_, image);
    return true;
  }
  // Reduced by 2x2 averaging: every source pixel counts, so fine grain averages out instead of
  // aliasing into the working image.
  if (!halves_[0].CreateReuse(image.width, image.height, 255)) return false;
  Luminance(halves_[0], image);
  TBitmap1U8* from = &halves_[0];
  // Targets alternate between halves_[1] and halves_[0], so a step never reads the bitmap it
  // writes. The last step writes grey_, and the loop relies on ww coming from the same halving in
  // WorkingSize.
  for (int32_t w = image.width / 2, h = image.height / 2, k = 1;; w /= 2, h /= 2, k ^= 1) {
    TBitmap1U8& to = w == ww ? grey_ : halves_[k];
    if (!to.CreateReuse(w, h, 255)) return false;
    to.Downsample2x2Average(*from);
    if (w == ww) return true;
    from = &to;
  }
}

bool TPatternDetector::StructureCorrelation() {
  // Black and white structure: local contrast normalised, thresholded at mid-grey.
  if (!contrast_.Normalize(grey_, 25, 0, 255)) return false;
  for (int32_t y = 0; y < grey_.height; ++y) {
    uint8_t* row = grey_.Row(y);
    for (int32_t x = 0; x < grey_.width; ++x) row[x] = row[x] < 128 ? 0 : 255;
  }
  return autocorrelation_.Compute(correlation_, grey_);
}

bool TPatternDetector::PeriodRepeats(const TBitmap3U8& image, float period, bool horizontal) {
  if (!image.HasPixels() || image.width <= 0 || image.height <= 0 || !(period > 0)) return false;
  try {
    int32_t ww = 0, wh = 0;
    WorkingSize(image.width, image.height, &ww, &wh);
    const float scale = horizontal ? static_cast<float>(ww) / static_cast<float>(image.width)
                                   : static_cast<float>(wh) / static_cast<float>(image.height);
    // Period converted to working pixels: 100 on a 2000-wide image worked at 500 gives lag 25.
    const float lag = period * scale;
    // Needs at least 2 working pixels per lag and two whole lags within the working side.
    if (!(lag >= 2.0f) || 2.0f * lag > static_cast<float>(horizontal ? ww : wh)) return false;
    if (!WorkingGrey(image, ww, wh) || !StructureCorrelation()) return false;
    const TPoint centre = TAutocorrelation::Centre(ww, wh);
    const float median = Median(correlation_);
    // Peak height of the zero lag above the background; both thresholds below scale with it.
    const float height = correlation_.At(centre.x, centre.y) - median;
    const float vx = horizontal ? lag : 0.0f, vy = horizontal ? 0.0f : lag;
    return TLatticeVerifier::AxisRepeats(vx, vy, correlation_, centre, median, kMinProminence * height) &&
           TLatticeVerifier::AxisFalls(vx, vy, correlation_, centre, kMinFall * height);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void TPatternDetector::CellSidesFall(const TBitmap3U8& image, float periodX, float periodY, bool* xFalls,
                                     bool* yFalls) {
  *xFalls = *yFalls = false;
  if (!image.HasPixels() || image.width <= 0 || image.height <= 0) return;
  try {
    int32_t ww = 0, wh = 0;
    WorkingSize(image.width, image.height, &ww, &wh);
    if (!WorkingGrey(image, ww, wh) || !StructureCorrelation()) return;
    // Stored for CellSideFalls. With beyondPasses false, a period reaching past the correlation
    // counts as not falling.
    background_ = Median(correlation_);
    *xFalls = periodX > 0 && CellSideFalls(periodX, true, 0.0f, image.width, image.height, false);
    *yFalls = periodY > 0 && CellSideFalls(periodY, false, 0.0f, image.width, image.height, false);
  } catch (const std::bad_alloc&) {
    *xFalls = *yFalls = false;
  }
}

bool TPatternDetector::FindLattice(const TBitmap3U8& image, float maxSkewAngle, TLattice* lattice) {
  try {
    return FindLatticeImpl(image, maxSkewAngle, lattice);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TPatternDetector::FindLatticeImpl(const TBitmap3U8& image, float maxSkewAngle, TLattice* out) {
  *out = TLattice{};
  if (!image.HasPixels() || image.width <= 0 || image.height <= 0) return false;

  // Working image: the shorter side at most kMaxWorkingSide, the longer at most kMaxWorkingLongSide.
  int32_t ww = 0, wh = 0;
  WorkingSize(image.width, image.height, &ww, &wh);
  if (!WorkingGrey(image, ww, wh)) return false;

  TSkewResult skew;
  // The skew search must read grey_ before StructureCorrelation thresholds it in place; with no
  // angle allowed, skew keeps its default.
  if (std::fabs(maxSkewAngle) > kFloatEpsilon) skew = TSkewSearch::Search(grey_, maxSkewAngle);

  if (!StructureCorrelation()) return false;
  const TPoint centre = TAutocorrelation::Centre(ww, wh);

  if (!TLatticePeaks::Find(correlation_, peaks_)) return false;
  TLatticePeaks::Thin(peaks_, centre);
  out->peakCount = static_cast<int32_t>(peaks_.size());

  const TVectorBases bases = TLatticeBases::Find(peaks_, centre);
  if (bases.score < 0) return false;
  TPoint b1 = bases.base1, b2 = bases.base2;
  // With no second base found, a perpendicular one is used.
  if (b2.x == 0 && b2.y == 0) b2 = TLatticeBases::PerpendicularBase(b1, ww, wh);
  const float median = Median(correlation_);
  // Kept for the CellSideFalls calls that DetectPattern makes afterwards.
  background_ = median;
  const float zeroLag = correlation_.At(centre.x, centre.y);
  // A peak counts when it rises kMinProminence of the zero-lag height above the median.
  out->periodicity = TLatticeBases::PeriodicityFactor(b1, b2, peaks_, centre,
                                                      median + kMinProminence * (zeroLag - median));
  // The peak offsets may fit a finer grid than the pattern repeats on; the autocorrelation
  // values tell which of its points are repeats.
  if (out->periodicity >= kMinPeriodicity && (bases.base2.x != 0 || bases.base2.y != 0))
    TLatticeVerifier::Verify(&b1, &b2, peaks_, correlation_, centre, median);
  out->base1 = b1;
  out->base2 = b2;

  TPoint hv, vv;
  TLatticeBases::AxisVectors(b1, b2, &hv, &vv);
  TPeakWalk hw = TLatticeBases::Walk(hv, peaks_, centre, ww, wh);
  TPeakWalk vw = TLatticeBases::Walk(vv, peaks_, centre, ww, wh);
  // A purely horizontal walk whose offsets add up to one less than the working width is lengthened
  // by one: ww 200 turns sum -199 into -200.
  if (ww == std::abs(hw.sum.x) + 1 && hw.sum.y == 0) hw.sum.x = AwayFromZero(hw.sum.x);
  if (wh == std::abs(vw.sum.y) + 1 && vw.sum.x == 0) vw.sum.y = AwayFromZero(vw.sum.y);

  float hx = static_cast<float>(hv.x), hy = static_cast<float>(hv.y);
  // Average step over the walk, sub-pixel; with no steps the integer axis vector stays.
  if (hw.steps > 0) {
    hx = static_cast<float>(hw.sum.x) / static_cast<float>(hw.steps);
    hy = static_cast<float>(hw.sum.y) / static_cast<float>(hw.steps);
  }
  float vx = static_cast<float>(vv.x), vy = static_cast<float>(vv.y);
  if (vw.steps > 0) {
    vx = static_cast<float>(vw.sum.x) / static_cast<float>(vw.steps);
    vy = static_cast<float>(vw.sum.y) / static_cast<float>(vw.steps);
  }
  // Working vectors scaled back to image pixels by the width and height ratios.
  const float sx = static_cast<float>(image.width) / static_cast<float>(ww);
  const float sy = static_cast<float>(image.height) / static_cast<float>(wh);
  out->hx = hx * sx;
  out->hy = hy * sx;
  out->vx = vx * sy;
  out->vy = vy * sy;
  out->hSteps = hw.steps;
  out->vSteps = vw.steps;

  out->searchAngle = skew.angle;
  out->skewConfidence = skew.confidence;
  out->basesAngle = TLatticeBases::BasesAngle(out->hx, out->hy, out->vx, out->vy);
  const bool walked = hw.steps > 0 && vw.steps > 0;
  // A confident search angle wins unless both walks succeeded and the bases angle agrees within
  // kAngleAgreement. Without a confident search, the bases angle is used if both walks succeeded,
  // otherwise 0.
  if (skew.confidence >= kConfidentSkew)
    out->skewAngle =
        walked && std::fabs(out->basesAngle - skew.angle) <= kAngleAgreement ? out->basesAngle : skew.angle;
  else
    out->skewAngle = walked ? out->basesAngle : 0.0f;
  // Confident from the search alone, or from two successful walks on a lattice periodic enough.
  out->skewConfident = skew.confidence >= kConfidentSkew || (walked && out->periodicity >= kMinPeriodicity);
  return true;
}

bool TPatternDetector::CellSideFalls(float period, bool horizontal, float angle, int32_t width, int32_t height,
                                     bool beyondPasses) const {
  const int32_t ww = correlation_.width, wh = correlation_.height;
  // The side in working pixels, rotated back into the image.
  const float p = period * (horizontal ? static_cast<float>(ww) / static_cast<float>(width)
                                       : static_cast<float>(wh) / static_cast<float>(height));
  float vx = horizontal ? p : 0.0f, vy = horizontal ? 0.0f : p;
  // Angle in degrees; with y pointing down, the horizontal side rotates to (p cos a, -p sin a).
  if (std::fabs(angle) > kFloatEpsilon) {
    const double a = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    vx = static_cast<float>(horizontal ? p * c : p * s);
    vy = static_cast<float>(horizontal ? -p * s : p * c);
  }
  const TPoint centre = TAutocorrelation::Centre(ww, wh);
  const int64_t ex = centre.x + std::llround(vx), ey = centre.y + std::llround(vy);
  // Example: centre x 100, ww 200 and vx 120 put the end at 220, outside, so the caller's default
  // applies.
  if (ex < 0 || ey < 0 || ex >= ww || ey >= wh) return beyondPasses;
  // Required fall is kMinFall of the zero-lag height above the stored background.
  const float fall = kMinFall * (correlation_.At(centre.x, centre.y) - background_);
  return TLatticeVerifier::AxisFalls(vx, vy, correlation_, centre, fall);
}

bool TPatternDetector::DetectPattern(TSeedSettings& seed, const TBitmap3U8& image, float* skewAngle,
                                     bool* skewConfident) {
  if (skewConfident) *skewConfident = false;
  // Cleared up front so every return path leaves defined repeat edges.
  seed.repeatLeft = seed.repeatTop = seed.repeatRight = seed.repeatBottom = 0;
  seed.needsGridPattern = false;
  auto noPattern = [&seed]() {
    seed.needsGridPattern = true;
    for (float& v : seed.detectedRepeat) v = 0;
    return false;
  };

  TLattice lattice;
  // The skew search runs only when the caller asks for the angle.
  if (!FindLattice(image, skewAngle ? kMaxSkewAngle : 0.0f, &lattice)) {
    if (skewAngle) *skewAngle = 0;
    return noPattern();
  }
  if (skewAngle) *skewAngle = lattice.skewAngle;
  if (skewConfident) *skewConfident = skewAngle && lattice.skewConfident;
  // Written as a negation so a NaN periodicity also counts as no pattern.
  if (!(lattice.periodicity >= kMinPeriodicity)) return noPattern();

  float pw = 0, ph = 0;
  TRepeatSize::FromVectors(lattice.hx, lattice.hy, lattice.vx, lattice.vy, -lattice.skewAngle, image.width,
                           image.height, &pw, &ph);
  // A period as long as the image shows no repeat within it.
  pw = std::round(pw);
  ph = std::round(ph);
  if (pw >= static_cast<float>(image.width)) pw = 0;
  if (ph >= static_cast<float>(image.height)) ph = 0;
  // The peaks of stripes lie anywhere along their ridges, and some lattice across them fits:
  // a side along which the structure does not change is no period. A side too long to judge
  // keeps what the lattice says.
  if (pw > 0 && !CellSideFalls(pw, true, lattice.skewAngle, image.width, image.height, true)) pw = 0;
  if (ph > 0 && !CellSideFalls(ph, false, lattice.skewAngle, image.width, image.height, true)) ph = 0;
  // Any side without a period asks for a grid pattern.
  if (std::fabs(pw) <= kFloatEpsilon || std::fabs(ph) <= kFloatEpsilon) seed.needsGridPattern = true;

  // The cell starts at a whole number of periods near the image centre.
  const float left = pw > 0 ? std::floor(std::floor(static_cast<float>(image.width) / pw) * 0.5f) * pw : 0.0f;
  const float top = ph > 0 ? std::floor(std::floor(static_cast<float>(image.height) / ph) * 0.5f) * ph : 0.0f;
  seed.repeatLeft = left;
  seed.repeatTop = top;
  seed.repeatRight = left + pw;
  seed.repeatBottom = top + ph;
  // detectedRepeat keeps a copy of the cell.
  seed.detectedRepeat[0] = seed.repeatLeft;
  seed.detectedRepeat[1] = seed.repeatTop;
  seed.detectedRepeat[2] = seed.repeatRight;
  seed.detectedRepeat[3] = seed.repeatBottom;
  return true;
}
