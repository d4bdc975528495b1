/*
 * Turns a seed's quad into an upright image. StraightenedSize estimates the output size from the
 * midlines of the quad and from the vanishing points of its perspective map. Straighten copies or
 * warps sourceImage into straightImage at that size, shrunk to the seed limit. QuadFromSkewAngle
 * builds a quad for a detected rotation, and ReanalyzeAfterEdit chains Straighten with pattern
 * detection and scale snapping.
 */
#include "core/seed/TSeedStraightener.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/image/TQuadMap.h"
#include "core/seed/TPatternDetector.h"
#include "core/seed/TScaleSnapper.h"
#include "core/seed/TSeedBudget.h"

namespace {

struct TVec {
  double x, y;
};

double Length(TPoint a, TPoint b) { return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y); }
double Distance(TVec a, TVec b) { return std::hypot(b.x - a.x, b.y - a.y); }
TVec Mid(TPoint a, TPoint b) {
  // The sums are taken in 64 bits so that coordinates near the int32 limits cannot overflow; the
  // integer division truncates the midpoint.
  return {static_cast<double>((static_cast<int64_t>(a.x) + b.x) / 2), static_cast<double>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

uint32_t RoundSide(double v) {
  const double r = std::round(v);
  // A NaN or non-positive value gives 0, and values beyond the uint32 range saturate.
  if (!(r > 0)) return 0;
  return r >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(r);
}

}  // namespace

void TSeedStraightener::StraightenedSize(const TPoint q[4], float maxRatio, uint32_t* width, uint32_t* height) {
  const TPoint tl = q[0], tr = q[1], bl = q[2], br = q[3];
  const double top = Length(tl, tr), bottom = Length(bl, br), left = Length(tl, bl), right = Length(tr, br);
  double r = 1;
  // If any side has zero length, no map is built and the ratio stays 1.
  if (top > 0 && bottom > 0 && left > 0 && right > 0) {
    const TQuadMap map = QuadMap(tl, tr, bl, br);
    const float(*m)[3] = map.m;
    const TVec ml = Mid(tl, bl), mr = Mid(tr, br), mt = Mid(tl, tr), mb = Mid(bl, br);
    const double dH = Distance(ml, mr), dV = Distance(mt, mb);
    double a = 1, b = 1;
    if (std::fabs(m[2][0]) > kFloatEpsilon) {
      const TVec vh{m[0][0] / m[2][0], m[1][0] / m[2][0]};
      const double far = Distance(ml, vh);
      // This reduces to the ratio of the distances of the right and left midpoints from the
      // horizontal vanishing point, which corrects the height-to-width ratio for foreshortening. b
      // does the same vertically, with the top and bottom midpoints.
      a = 1 - (far - Distance(mr, vh)) / far;
    }
    if (std::fabs(m[2][1]) > kFloatEpsilon) {
      const TVec vv{m[0][1] / m[2][1], m[1][1] / m[2][1]};
      const double far = Distance(mb, vv);
      b = 1 - (far - Distance(mt, vv)) / far;
    }
    // r is height over width. When the perspective terms are within kFloatEpsilon of zero, a and b
    // stay 1; for an upright 200 x 100 quad, r = 100 / 200 = 0.5. A NaN (for example, from zero
    // midline lengths) falls back to 1.
    r = (dV * a) / (dH * b);
    if (std::isnan(r)) r = 1;
  }
  const double m = maxRatio;
  r = std::clamp(r, 1.0 / m, m);
  uint32_t w, h;
  // The longer dimension takes the longer of its two quad sides, and the other dimension follows
  // from r. For r = 0.5 with top and bottom of length 200, the result is w = 200 and h = 100.
  if (r < 1) {
    w = RoundSide(std::max(top, bottom));
    h = RoundSide(w * r);
  } else {
    h = RoundSide(std::max(left, right));
    w = RoundSide(h / r);
  }
  *width = w;
  *height = h;
}

void TSeedStraightener::QuadFromSkewAngle(int32_t w, int32_t h, float angle, TPoint q[4]) {
  q[0] = {0, 0};
  q[1] = {w, 0};
  q[2] = {0, h};
  q[3] = {w, h};
  // The identity quad is kept for an angle of about zero or for an empty source.
  if (std::fabs(angle) <= kFloatEpsilon || w <= 0 || h <= 0) return;
  const float a = -angle * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  float rx[4], ry[4];
  float left = 0, topEdge = 0, right = 0, bottom = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const float x = static_cast<float>(q[i].x), y = static_cast<float>(q[i].y);
    rx[i] = x * c - y * s;
    ry[i] = x * s + y * c;
    if (i == 0 || rx[i] < left) left = rx[i];
    if (i == 0 || rx[i] > right) right = rx[i];
    if (i == 0 || ry[i] < topEdge) topEdge = ry[i];
    if (i == 0 || ry[i] > bottom) bottom = ry[i];
  }
  // The corners are rotated about the origin, and their bounding box is stretched back onto the w
  // x h source. Each corner therefore lands on an image edge, and rounding is clamped into 0..w
  // and 0..h.
  const float bw = right - left, bh = bottom - topEdge;
  for (int32_t i = 0; i < 4; ++i) {
    const float x = (rx[i] - left) * static_cast<float>(w) / bw;
    const float y = (ry[i] - topEdge) * static_cast<float>(h) / bh;
    q[i].x = std::clamp(static_cast<int32_t>(std::lround(x)), 0, w);
    q[i].y = std::clamp(static_cast<int32_t>(std::lround(y)), 0, h);
  }
}

bool TSeedStraightener::Straighten(TSeed& seed) {
  if (!seed.sourceImage || !seed.sourceImage->HasPixels()) return false;
  const TBitmap3U8& src = *seed.sourceImage;
  if (!seed.straightImage) {
    seed.straightImage.reset(new (std::nothrow) TBitmap3U8);
    if (!seed.straightImage) return false;
  }
  TBitmap3U8& dst = *seed.straightImage;
  // The existing straightImage object is reused when there is one. CreateReuse resizes it in
  // place.
  if (seed.IsIdentityQuad()) {
    if (!dst.CreateReuse(src.width, src.height, src.maxValue)) return false;
    dst.CopyFrom(src);
    return true;
  }
  uint32_t w = 0, h = 0;
  StraightenedSize(seed.quad, kMaxRatio, &w, &h);
  // A quad along the diagonals of a long photograph would straighten into far more pixels than
  // it has: the size shrinks, keeping its shape, to what a seed may have.
  const TImageSizeLimit& limit = TSeedBudget::kSeedLimit;
  if (w > 0 && h > 0 && !limit.Allows(w, h)) {
    const double f = std::min(std::sqrt(static_cast<double>(limit.maxPixels) / (static_cast<double>(w) * h)),
                              static_cast<double>(limit.maxSide) / std::max(w, h));
    w = static_cast<uint32_t>(std::max(1.0, std::floor(w * f)));
    h = static_cast<uint32_t>(std::max(1.0, std::floor(h * f)));
  }
  // A size of 0 from StraightenedSize becomes kMinSide, so a degenerate quad still yields a 32 x
  // 32 image.
  const int32_t ow = static_cast<int32_t>(std::clamp<uint32_t>(w, kMinSide, kMaxSide));
  const int32_t oh = static_cast<int32_t>(std::clamp<uint32_t>(h, kMinSide, kMaxSide));
  if (!dst.CreateReuse(ow, oh, src.maxValue)) return false;
  dst.WarpBilinearRect(dst.Bounds(), seed.quad[0], seed.quad[1], seed.quad[2], seed.quad[3], src);
  return true;
}

bool TSeedStraightener::ReanalyzeAfterEdit(TSeed& seed, TPatternDetector& detector, uint32_t canvasWidth,
                                           uint32_t canvasHeight) {
  if (!Straighten(seed)) return false;
  const TBitmap3U8& straight = *seed.straightImage;
  // Passing nullptr runs detection without the skew search. The scales start from the seed's
  // present ones and are bounded by the snapper's range.
  if (detector.DetectPattern(seed, straight, nullptr)) {
    const TSnappedScales s =
        TScaleSnapper::ScalesFromPattern(seed.hScale, seed.vScale, TScaleSnapper::kMinScale, TScaleSnapper::kMaxScale,
                                         seed, static_cast<uint32_t>(straight.width),
                                         static_cast<uint32_t>(straight.height), canvasWidth, canvasHeight);
    seed.hScale = s.hScale;
    seed.vScale = s.vScale;
  }
  return true;
}
