/*
 * Chooses seed scales at which a whole number of the repeat cell's periods fits across the canvas.
 * The periods come from the repeat rectangle and are rescaled to the reference size from
 * ReferenceSize. For each direction, Candidates offers the scale with one repeat more and the
 * scale with one repeat fewer than now. ScalesFromPattern picks the cheapest pairing, and
 * SnapSeedScales writes it back into the seed.
 */
#include "core/seed/TScaleSnapper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPercent = 0.01f;  // single precision on purpose: 0.0099999998

inline bool Empty(float period) { return !(std::fabs(period) > kFloatEpsilon); }

inline bool SameScale(float a, float b) {
  return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * kFloatEpsilon;
}

// One direction's two candidates: one repeat more (a, smaller scale) and one fewer (b).
void Candidates(float canvas, float period, float cur, float lo, float hi, float fallback, float* a, float* b) {
  // g counts repeats at 100% and n counts them at the current scale. Canvas 1000, period 120 and
  // scale 100 give g=n=8.33, so ca=8.33/9*100=92.6 for nine repeats and cb=8.33/8*100=104.2 for
  // eight.
  const float g = canvas / period;
  const float n = g / (cur * kPercent);
  float ca = g / std::ceil(n) * 100.0f;
  // With under one repeat at the current scale, floor(n) is 0 and no one-fewer scale exists.
  float cb = std::fabs(std::floor(n)) <= kFloatEpsilon ? ca : g / std::floor(n) * 100.0f;
  // A one-fewer scale above hi falls back to the one-more scale. Otherwise a one-more scale below
  // lo falls back to the one-fewer one.
  if (cb > hi)
    cb = ca;
  else if (ca < lo)
    ca = cb;
  if (!std::isfinite(ca) || !std::isfinite(cb)) ca = cb = fallback;
  *a = ca;
  *b = cb;
}

}  // namespace

bool TScaleSnapper::HasPeriodX(const TSeedSettings& seed) { return !Empty(seed.repeatRight - seed.repeatLeft); }
bool TScaleSnapper::HasPeriodY(const TSeedSettings& seed) { return !Empty(seed.repeatBottom - seed.repeatTop); }

void TScaleSnapper::ReferenceSize(uint32_t w, uint32_t h, uint32_t cw, uint32_t ch, uint32_t* rw, uint32_t* rh) {
  *rw = w;
  *rh = h;
  if (w == 0 || h == 0) return;
  uint32_t refW, refH;
  // A 3000x2000 seed on a 1920x1080 canvas is landscape, so refH=1080 and
  // refW=3000*1080/2000=1620.
  if (w < h) {
    refW = std::max(cw, kMinReferenceSide);
    refH = h * refW / w;
  } else {
    refH = std::max(ch, kMinReferenceSide);
    refW = w * refH / h;
  }
  // A fitted size larger than the seed on either side leaves the seed's own size.
  if (refW > w || refH > h) return;
  *rw = refW;
  *rh = refH;
}

void TScaleSnapper::ScaledSize(uint32_t refWidth, uint32_t refHeight, float hScale, float vScale, int32_t* width,
                               int32_t* height) {
  auto scaled = [](uint32_t ref, float scale) {
    const double v = std::floor(static_cast<double>(ref) * static_cast<double>(scale) * static_cast<double>(kPercent));
    if (!(v >= 1.0)) return 1;  // also NaN
    return v > 2147483647.0 ? 2147483647 : static_cast<int32_t>(v);
  };
  *width = scaled(refWidth, hScale);
  *height = scaled(refHeight, vScale);
}

TSnappedScales TScaleSnapper::ScalesFromPattern(float curH, float curV, float lo, float hi, const TSeedSettings& seed,
                                                uint32_t w, uint32_t h, uint32_t cw, uint32_t ch) {
  TSnappedScales out;
  out.hScale = seed.hScale;
  out.vScale = seed.vScale;
  float pw = seed.repeatRight - seed.repeatLeft, ph = seed.repeatBottom - seed.repeatTop;
  uint32_t rw = 0, rh = 0;
  ReferenceSize(w, h, cw, ch, &rw, &rh);
  // The cell is measured in straightened pixels while scales apply to the reference size, so the
  // periods are rescaled when the two differ.
  if ((rw != w || rh != h) && w > 0 && h > 0) {
    pw = pw * static_cast<float>(rw) / static_cast<float>(w);
    ph = ph * static_cast<float>(rh) / static_cast<float>(h);
  }
  const bool hasW = !Empty(pw), hasH = !Empty(ph);
  if (!hasW && !hasH) return out;

  // A direction without a period keeps the seed's scale as both candidates.
  float hA = seed.hScale, hB = seed.hScale, vA = seed.vScale, vB = seed.vScale;
  if (hasW) Candidates(static_cast<float>(cw), pw, curH, lo, hi, seed.hScale, &hA, &hB);
  if (hasH) Candidates(static_cast<float>(ch), ph, curV, lo, hi, seed.vScale, &vA, &vB);

  auto cost = [&](float sh, float sv) {
    return std::fabs(sh - curH) + std::fabs(sv - curV) + (seed.scaleLocked ? std::fabs(sh - sv) : 0.0f);
  };
  const float pairs[4][2] = {{hB, vB}, {hA, vA}, {hB, vA}, {hA, vB}};
  float costs[4];
  for (int32_t i = 0; i < 4; ++i) costs[i] = cost(pairs[i][0], pairs[i][1]);
  int32_t chosen = 0;
  // The first pair whose cost is not above any other wins, so ties go to both one-fewer, then both
  // one-more.
  for (int32_t i = 0; i < 4; ++i) {
    bool cheapest = true;
    for (int32_t j = 0; j < 4; ++j)
      if (costs[i] > costs[j]) cheapest = false;
    if (cheapest) {
      chosen = i;
      break;
    }
  }
  out.hScale = pairs[chosen][0];
  out.vScale = pairs[chosen][1];
  // A valid bit is set only for a direction with a period whose chosen scale lies inside lo..hi.
  if (hasW && out.hScale >= lo && out.hScale <= hi) out.valid |= kHorizontalValid;
  if (hasH && out.vScale >= lo && out.vScale <= hi) out.valid |= kVerticalValid;
  return out;
}

bool TScaleSnapper::SnapSeedScales(TSeedSettings& seed, uint32_t straightWidth, uint32_t straightHeight,
                                   uint32_t canvasWidth, uint32_t canvasHeight) {
  if (!seed.scaleSnap || (!HasPeriodX(seed) && !HasPeriodY(seed))) return false;
  const TSnappedScales s = ScalesFromPattern(seed.hScale, seed.vScale, kMinScale, kMaxScale, seed, straightWidth,
                                             straightHeight, canvasWidth, canvasHeight);
  const bool changed = !SameScale(s.hScale, seed.hScale) || !SameScale(s.vScale, seed.vScale);
  seed.hScale = s.hScale;
  seed.vScale = s.vScale;
  return changed;
}

const wchar_t* TScaleSnapper::PatternInfoText(const TSeedSettings* seed) {
  if (!seed) return L"";
  const bool w = HasPeriodX(*seed), h = HasPeriodY(*seed);
  if (!w && !h) return L"[no pattern]";
  if (!w) return L"[height only]";
  if (!h) return L"[width only]";
  return L"";
}
