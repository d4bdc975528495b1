/*
 * Verify refines a pair of lattice bases in stages. Divide shrinks each base to a peak offset it
 * is a whole multiple of, and Reduce brings the pair to its shortest form. Coarsen then tests,
 * through Contrast, every sublattice of small index against its other cosets in the
 * autocorrelation values. Contrast pairs each sublattice point with the matching coset point
 * (PairedProminence) and turns the differences into a share and a separation. SameLattice decides
 * whether the result differs from the input; the axis tests check a single lag on their own and
 * share only Sample and kReach.
 */
#include "core/seed/TLatticeVerifier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

inline int64_t Dot(TPoint a, TPoint b) { return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y; }

inline int64_t Cross(TPoint a, TPoint b) {
  return static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(a.y) * b.x;
}

inline TPoint Combine(int64_t i, TPoint a, int64_t j, TPoint b) {
  return {static_cast<int32_t>(i * a.x + j * b.x), static_cast<int32_t>(i * a.y + j * b.y)};
}

// The largest value within +-reach of (x, y), which must lie inside ac.
float Sample(const TBitmap1Float& ac, int32_t x, int32_t y, int32_t reach) {
  // The window is clipped to the image; since (x, y) must be inside, it is never empty.
  const int32_t x0 = std::max(x - reach, 0), x1 = std::min(x + reach, ac.width - 1);
  const int32_t y0 = std::max(y - reach, 0), y1 = std::min(y + reach, ac.height - 1);
  float best = -FLT_MAX;
  for (int32_t yy = y0; yy <= y1; ++yy) {
    const float* row = ac.Row(yy);
    for (int32_t xx = x0; xx <= x1; ++xx) best = std::max(best, row[xx]);
  }
  return best;
}

// Values above background of the sublattice points s = i u1 + j u2 (|i|, |j| <= kWindow) and of
// the coset points s + t, in pairs with both inside ac and at least minLag2 (squared) from the
// centre: their sums and the mean and variance of the differences.
struct TPairStats {
  int32_t count = 0;
  double own = 0, other = 0;  // sums
  double mean = 0, variance = 0;  // of own - other
};

// A pair is dropped unless both points pass the image and minLag2 checks. own and other therefore
// sum over the same positions, and their ratio equals the ratio of their means.
TPairStats PairedProminence(TPoint t, TPoint u1, TPoint u2, const TBitmap1Float& ac, TPoint centre, float background,
                            int64_t minLag2) {
  const int32_t w = TLatticeVerifier::kWindow;
  auto value = [&](int64_t dx, int64_t dy, double* v) {
    const int64_t x = centre.x + dx, y = centre.y + dy;
    // dx, dy are offsets from the centre; with minLag2 > 0 this also leaves out the centre itself.
    if (x < 0 || y < 0 || x >= ac.width || y >= ac.height || dx * dx + dy * dy < minLag2) return false;
    *v = Sample(ac, static_cast<int32_t>(x), static_cast<int32_t>(y), TLatticeVerifier::kReach) - background;
    return true;
  };
  TPairStats s;
  double sum = 0, sum2 = 0;
  // Up to (2 kWindow + 1)^2 = 49 pairs.
  for (int32_t i = -w; i <= w; ++i)
    for (int32_t j = -w; j <= w; ++j) {
      const int64_t dx = static_cast<int64_t>(i) * u1.x + static_cast<int64_t>(j) * u2.x;
      const int64_t dy = static_cast<int64_t>(i) * u1.y + static_cast<int64_t>(j) * u2.y;
      double own = 0, other = 0;
      if (!value(dx, dy, &own) || !value(dx + t.x, dy + t.y, &other)) continue;
      s.own += own;
      s.other += other;
      sum += own - other;
      sum2 += (own - other) * (own - other);
      ++s.count;
    }
  if (s.count > 0) s.mean = sum / s.count;
  // Sample variance with n - 1; the max keeps rounding in sum2 - sum * mean from giving a negative
  // value.
  if (s.count > 1) s.variance = std::max(0.0, (sum2 - sum * s.mean) / (s.count - 1));
  return s;
}

// The shortest of t plus small combinations of the reduced pair u1, u2.
TPoint ShortestInCoset(TPoint t, TPoint u1, TPoint u2) {
  // Requires det != 0; Coarsen ensures it by rejecting parallel bases before Contrast is reached.
  const int64_t det = Cross(u1, u2);
  // Whole parts of t's coefficients in u1, u2 taken off.
  const int64_t a = std::llround(static_cast<double>(Cross(t, u2)) / static_cast<double>(det));
  const int64_t b = std::llround(static_cast<double>(Cross(u1, t)) / static_cast<double>(det));
  const TPoint base{static_cast<int32_t>(t.x - a * u1.x - b * u2.x), static_cast<int32_t>(t.y - a * u1.y - b * u2.y)};
  TPoint best = base;
  // The nine combinations base + i u1 + j u2 are compared and the shortest is kept; ties keep the
  // earlier one.
  for (int32_t i = -1; i <= 1; ++i)
    for (int32_t j = -1; j <= 1; ++j) {
      const TPoint c{base.x + i * u1.x + j * u2.x, base.y + i * u1.y + j * u2.y};
      if (Dot(c, c) < Dot(best, best)) best = c;
    }
  return best;
}

}  // namespace

// k runs downward, so the largest divisor with any matching peak wins, giving the shortest c;
// within one k the smallest error k c - base wins. Example: base (40, 0) with k = 4 and a peak at
// offset (10, 1) gives error (0, 4), within tolerance 4.
TPoint TLatticeVerifier::Divide(TPoint base, const std::vector<TLatticePeak>& peaks, TPoint centre) {
  for (int32_t k = kMaxDivisor; k >= 2; --k) {
    // c may lie a pixel off base / k (peak positions are whole pixels).
    const int64_t tolerance = k;
    TPoint best = base;
    int64_t bestError = INT64_MAX;
    for (const TLatticePeak& p : peaks) {
      TPoint c{p.x - centre.x, p.y - centre.y};
      // The centre peak is no offset.
      if (c.x == 0 && c.y == 0) continue;
      // Opposite offsets are both lattice vectors; flipping keeps c on base's side. A
      // perpendicular c (dot 0) stays as is.
      if (Dot(c, base) < 0) c = {-c.x, -c.y};
      const int64_t ex = static_cast<int64_t>(k) * c.x - base.x, ey = static_cast<int64_t>(k) * c.y - base.y;
      if (std::llabs(ex) > tolerance || std::llabs(ey) > tolerance) continue;
      if (ex * ex + ey * ey < bestError) {
        bestError = ex * ex + ey * ey;
        best = c;
      }
    }
    if (bestError != INT64_MAX) return best;
  }
  return base;
}

void TLatticeVerifier::Reduce(TPoint* b1, TPoint* b2) {
  // Parallel bases are left unchanged.
  if (Cross(*b1, *b2) == 0) return;
  for (;;) {
    if (Dot(*b2, *b2) < Dot(*b1, *b1)) std::swap(*b1, *b2);
    // Done when b2's projection on b1 is at most half of b1.
    const int64_t dot = Dot(*b1, *b2), norm = Dot(*b1, *b1);
    if (2 * std::llabs(dot) <= norm) return;
    // Each pass subtracts the nearest whole multiple of b1 from b2, which keeps the lattice.
    // Example: (10, 0), (23, 5) gives k = 2 and (3, 5), then a swap, then k = 1 and (7, -5); the
    // result (3, 5), (7, -5) has the same |det| of 50.
    const int64_t k = std::llround(static_cast<double>(dot) / static_cast<double>(norm));
    *b2 = Combine(1, *b2, -k, *b1);
  }
}

bool TLatticeVerifier::SameLattice(TPoint a1, TPoint a2, TPoint b1, TPoint b2) {
  const int64_t da = Cross(a1, a2), db = Cross(b1, b2);
  // Each b lies in the a lattice when both Cramer numerators divide by da; with equal |det| the b
  // lattice is then the whole a lattice. Parallel b has db = 0 and fails here.
  if (da == 0 || std::llabs(da) != std::llabs(db)) return false;
  // Each b must be a whole combination of a1, a2.
  for (const TPoint& b : {b1, b2})
    if (Cross(b, a2) % da != 0 || Cross(a1, b) % da != 0) return false;
  return true;
}

TCosetContrast TLatticeVerifier::Contrast(TPoint e1, TPoint e2, int32_t p, int32_t q, int32_t r,
                                         const TBitmap1Float& ac, TPoint centre, float background) {
  TCosetContrast result;
  // This Hermite-form pair spans a sublattice of index p r; it is reduced before its fit is
  // checked.
  TPoint u1 = Combine(p, e1, 0, e2), u2 = Combine(q, e1, r, e2);
  Reduce(&u1, &u2);
  // The room from the centre to the nearest edge on each axis; a reduced base exceeding it in
  // either component returns the invalid default.
  const int32_t reachX = std::min(centre.x, ac.width - 1 - centre.x);
  const int32_t reachY = std::min(centre.y, ac.height - 1 - centre.y);
  for (const TPoint& u : {u1, u2})
    if (std::abs(u.x) > reachX || std::abs(u.y) > reachY) return result;
  TPoint shortest1 = e1, shortest2 = e2;
  Reduce(&shortest1, &shortest2);
  // Taken from the shortest vector of the full lattice: a shortest base of length 10 gives minLag2
  // near 121, leaving out lags under about 11 pixels.
  const double nearLag = kNearLag * std::sqrt(static_cast<double>(Dot(shortest1, shortest1)));
  const int64_t minLag2 = static_cast<int64_t>(std::ceil(nearLag * nearLag));

  // The first coset overwrites these; every call from Coarsen has p r >= 2, so at least one coset
  // is visited.
  result.share = -FLT_MAX;
  result.separation = FLT_MAX;
  // Each of the p r - 1 combinations a e1 + b e2 stands for one coset. It is moved to its shortest
  // representative, so more shifted points s + t stay inside ac.
  for (int32_t a = 0; a < p; ++a)
    for (int32_t b = 0; b < r; ++b) {
      if (a == 0 && b == 0) continue;
      const TPoint t = ShortestInCoset(Combine(a, e1, b, e2), u1, u2);
      const TPairStats pairs = PairedProminence(t, u1, u2, ac, centre, background, minLag2);
      // One coset without enough points, or a sublattice not summing above background, voids the
      // whole result, not just that coset.
      if (pairs.count < kMinPoints || !(pairs.own > 0)) return TCosetContrast{};
      // share is the worst case over cosets: the largest ratio of coset sum to sublattice sum.
      result.share = std::max(result.share, static_cast<float>(pairs.other / pairs.own));
      // Standard error of the mean difference. Example: mean 0.2, variance 0.09 and 25 pairs give
      // error 0.06 and separation about 3.3, just above kMinSeparation.
      const double error = std::sqrt(pairs.variance / pairs.count);
      // Zero spread counts as fully separated when the mean is positive, and as not separated
      // otherwise.
      const double separation = error > 0 ? pairs.mean / error : (pairs.mean > 0 ? FLT_MAX : 0.0);
      result.separation = std::min(result.separation, static_cast<float>(separation));
    }
  result.valid = true;
  return result;
}

int32_t TLatticeVerifier::AxisRepeatCount(float vx, float vy, const TBitmap1Float& ac, TPoint centre, float background,
                                          float minProminence, int32_t* multiples) {
  *multiples = 0;
  // The negated test also rejects NaN components.
  if (!(vx * vx + vy * vy > 0)) return 0;
  auto inside = [&](double dx, double dy) {
    const int64_t x = centre.x + std::llround(dx), y = centre.y + std::llround(dy);
    return x >= 0 && y >= 0 && x < ac.width && y < ac.height;
  };
  auto value = [&](double dx, double dy) {
    return Sample(ac, static_cast<int32_t>(centre.x + std::llround(dx)), static_cast<int32_t>(centre.y + std::llround(dy)),
                  kReach) - background;
  };
  int32_t repeats = 0;
  // Both directions are walked from k = 1 until k v leaves ac, so multiples counts the inside
  // multiples of both sides together.
  for (int32_t sign : {1, -1})
    for (int32_t k = 1;; ++k) {
      const double s = sign * k, h = sign * (k + 0.5), l = sign * (k - 0.5);
      if (!inside(s * vx, s * vy)) break;
      ++*multiples;
      // A repeat stands out above the background and above both half steps beside it.
      const double own = value(s * vx, s * vy);
      // At k = 1 the half step toward the centre is not compared, and a half step outside ac is
      // not compared either.
      const double before = k > 1 ? value(l * vx, l * vy) : -FLT_MAX;
      const double after = inside(h * vx, h * vy) ? value(h * vx, h * vy) : -FLT_MAX;
      if (own >= minProminence && own > before && own > after) ++repeats;
    }
  return repeats;
}

bool TLatticeVerifier::AxisRepeats(float vx, float vy, const TBitmap1Float& ac, TPoint centre, float background,
                                   float minProminence) {
  int32_t multiples = 0;
  const int32_t repeats = AxisRepeatCount(vx, vy, ac, centre, background, minProminence, &multiples);
  // Example: 8 multiples need at least 6 repeats (24 >= 24); 5 repeats fail (20 < 24).
  return multiples >= 2 && repeats * 4 >= multiples * 3;
}

bool TLatticeVerifier::AxisFalls(float vx, float vy, const TBitmap1Float& ac, TPoint centre, float minFall) {
  const double length = std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
  // A lag of at least 2 pixels is required; this also rejects NaN and makes the walk below leave
  // the image and end.
  if (!(length >= 2)) return false;
  auto position = [&](double t, int64_t* x, int64_t* y) {
    *x = centre.x + std::llround(t * vx);
    *y = centre.y + std::llround(t * vy);
    return *x >= 0 && *y >= 0 && *x < ac.width && *y < ac.height;
  };
  // Interior samples about a pixel apart.
  const int32_t steps = static_cast<int32_t>(std::ceil(length));
  auto value = [&](double t) {
    int64_t x = 0, y = 0;
    position(t, &x, &y);
    return static_cast<double>(Sample(ac, static_cast<int32_t>(x), static_cast<int32_t>(y), kReach));
  };
  int32_t segments = 0, falls = 0;
  for (int32_t k = 0;; ++k) {
    int64_t x = 0, y = 0;
    if (!position(k + 1, &x, &y)) break;
    // Positions between two inside the image lie inside too.
    const double ends = k > 0 ? std::min(value(k), value(k + 1)) : value(k + 1);
    double lowest = DBL_MAX;
    for (int32_t i = 1; i < steps; ++i) lowest = std::min(lowest, value(k + static_cast<double>(i) / steps));
    ++segments;
    // A fall is measured from the lower end, so one strong end alone cannot make a segment fall.
    if (ends - lowest >= minFall) ++falls;
  }
  // Example: 3 falling segments of 5 pass (6 >= 5); 2 of 5 do not.
  return segments > 0 && falls * 2 >= segments;
}

bool TLatticeVerifier::Coarsen(TPoint* b1, TPoint* b2, const TBitmap1Float& ac, TPoint centre, float background) {
  TPoint e1 = *b1, e2 = *b2;
  // Parallel input has no sublattices to try.
  if (Cross(e1, e2) == 0) return false;
  Reduce(&e1, &e2);
  // Every sublattice of index n: u1 = p e1, u2 = q e1 + r e2 with p r = n, 0 <= q < p. The
  // coarsest that stands out wins (a finer one it lies in stands out too, less clearly), then
  // the one with the weakest cosets.
  int32_t bestIndex = 0;
  float bestShare = FLT_MAX;
  TPoint u1, u2;
  // Index 2, 3 and 4 have 3, 4 and 7 such sublattices, so Contrast runs 14 times.
  for (int32_t n = 2; n <= kMaxIndex; ++n)
    for (int32_t r = 1; r <= n; ++r) {
      if (n % r != 0) continue;
      const int32_t p = n / r;
      for (int32_t q = 0; q < p; ++q) {
        const TCosetContrast c = Contrast(e1, e2, p, q, r, ac, centre, background);
        if (!c.valid || c.share >= kMaxCosetShare || c.separation < kMinSeparation) continue;
        // n only grows, so any valid sublattice of higher index replaces the best so far whatever
        // its share; at equal n only a smaller share replaces it. Example: index 2 with share 0.5
        // loses to index 4 with share 0.8.
        if (n > bestIndex || c.share < bestShare) {
          bestIndex = n;
          bestShare = c.share;
          u1 = Combine(p, e1, 0, e2);
          u2 = Combine(q, e1, r, e2);
        }
      }
    }
  // u1 and u2 are set only once bestIndex is above 0.
  if (bestIndex == 0) return false;
  // Reduced so that b1 is the shorter base.
  Reduce(&u1, &u2);
  *b1 = u1;
  *b2 = u2;
  return true;
}

void TLatticeVerifier::Verify(TPoint* b1, TPoint* b2, const std::vector<TLatticePeak>& peaks, const TBitmap1Float& ac,
                              TPoint centre, float background) {
  if (Cross(*b1, *b2) == 0) return;
  // Each base is divided on its own; if the results turn out parallel, both originals are used
  // instead.
  TPoint f1 = Divide(*b1, peaks, centre), f2 = Divide(*b2, peaks, centre);
  if (Cross(f1, f2) == 0) {
    f1 = *b1;
    f2 = *b2;
  }
  Reduce(&f1, &f2);
  // When no sublattice stands out, Coarsen leaves f1, f2 as they are, so the divided lattice is
  // kept.
  Coarsen(&f1, &f2, ac, centre, background);
  // An unchanged lattice keeps the caller's own pair, even when that pair is not reduced.
  if (SameLattice(*b1, *b2, f1, f2)) return;
  *b1 = f1;
  *b2 = f2;
}
