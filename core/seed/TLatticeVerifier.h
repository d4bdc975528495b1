#pragma once
// Checks the lattice chosen from peak offsets against the autocorrelation values.
//
// Peak positions alone cannot tell a pattern's repeat from a finer grid that its parts share:
// the joints of a herringbone lie on a grid a quarter of its repeat wide, and every point of
// that grid carries a peak. A true repeat maps the whole pattern onto itself, a shift on the
// finer grid only part of it, so the autocorrelation is clearly higher at the true lattice
// points. The lattice is made as fine as the peaks allow, then coarsened to the sublattice
// whose points stand out from the rest.
#include <cstdint>
#include <vector>

#include "core/image/ImageTypes.h"
#include "core/image/TBitmap1Core.h"
#include "core/seed/TLatticePeaks.h"

// How the points of one sublattice stand out from the other cosets of its lattice.
struct TCosetContrast {
  float share = 0;       // the strongest coset's mean prominence over the sublattice's
  float separation = 0;  // the smallest difference of the means, in standard errors
  bool valid = false;    // false: too few points, or the sublattice is not prominent
};

class TLatticeVerifier {
public:
  static constexpr int32_t kMaxDivisor = 4;  // a base may be up to this many times a peak offset
  static constexpr int32_t kMaxIndex = 4;    // sublattices of index 2 to kMaxIndex are tried
  static constexpr int32_t kWindow = 3;      // points centre + t + i u1 + j u2 with |i|, |j| <= kWindow
  static constexpr int32_t kReach = 2;       // a point's value is the largest within +-kReach
  static constexpr int32_t kMinPoints = 6;   // fewer points inside the image give no verdict
  // Lags shorter than this many times the shortest base are left out: there a pattern element
  // still overlaps itself, which raises the autocorrelation whether or not the lag is a repeat.
  static constexpr float kNearLag = 1.1f;
  // A sublattice replaces its lattice when every other coset's mean prominence stays below
  // kMaxCosetShare of its own and is at least kMinSeparation standard errors below it.
  static constexpr float kMaxCosetShare = 0.9f;
  static constexpr float kMinSeparation = 3.0f;

  // Replaces the lattice of b1, b2 by the verified one (b1 the shorter base of a reduced pair);
  // leaves b1 and b2 as they are when the lattice does not change. background is the level of
  // the autocorrelation between unrelated shifts (its median); prominence is measured above it.
  static void Verify(TPoint* b1, TPoint* b2, const std::vector<TLatticePeak>& peaks, const TBitmap1Float& ac,
                     TPoint centre, float background);

  // The shortest peak offset c (from centre, pointing along base) with base = k c for some
  // k = 2..kMaxDivisor, c within a pixel of base / k in each component; base itself when there is none.
  static TPoint Divide(TPoint base, const std::vector<TLatticePeak>& peaks, TPoint centre);

  // Contrast of the sublattice u1 = p e1, u2 = q e1 + r e2 of the lattice of e1, e2 against
  // its other cosets. Not valid when a reduced base of the sublattice does not fit on both
  // sides of the centre (its points would lie along one row, which a stripe can favour), when
  // it or a coset has fewer than kMinPoints points inside ac, or when it is not prominent.
  static TCosetContrast Contrast(TPoint e1, TPoint e2, int32_t p, int32_t q, int32_t r, const TBitmap1Float& ac,
                                 TPoint centre, float background);

  // The one-way lattice of the lag v = (vx, vy) (working pixels, not 0): of the multiples k v
  // (k = +-1, +-2, ...) inside ac (their number goes to multiples), how many are repeats,
  // standing at least minProminence above background and above the half steps (k +- 1/2) v
  // beside them. A wrong period drifts off the true repeats after a step or two.
  static int32_t AxisRepeatCount(float vx, float vy, const TBitmap1Float& ac, TPoint centre, float background,
                                 float minProminence, int32_t* multiples);
  // At least two multiples inside ac, and at least three quarters of them repeats.
  static bool AxisRepeats(float vx, float vy, const TBitmap1Float& ac, TPoint centre, float background,
                          float minProminence);

  // Whether the autocorrelation falls between the multiples of the lag v = (vx, vy) (working
  // pixels): along each segment from k v to (k + 1) v (k = 0, 1, ... while (k + 1) v lies inside
  // ac), the lowest value lies at least minFall below both ends (for k = 0 below the far end);
  // every value is the largest within kReach, as for the repeats. True when at least half of
  // the segments fall. Along a structure that does not change in the direction of v (stripes
  // running along it, or within kReach of it) the autocorrelation is a flat ridge: every lag
  // on it matches as well as any other, so none is a period.
  static bool AxisFalls(float vx, float vy, const TBitmap1Float& ac, TPoint centre, float minFall);

  // Replaces the lattice of b1, b2 by its coarsest sublattice of index 2 to kMaxIndex that
  // stands out (see kMaxCosetShare), among equally coarse ones the one with the smallest share.
  // False when none stands out.
  static bool Coarsen(TPoint* b1, TPoint* b2, const TBitmap1Float& ac, TPoint centre, float background);

  // Lagrange reduction: the shortest pair of bases of the same lattice, b1 the shorter.
  static void Reduce(TPoint* b1, TPoint* b2);

  // True when a1, a2 and b1, b2 generate the same (non-degenerate) lattice.
  static bool SameLattice(TPoint a1, TPoint a2, TPoint b1, TPoint b2);
};
