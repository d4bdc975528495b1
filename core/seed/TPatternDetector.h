#pragma once
// Pattern grid detection: the two lattice vectors of a seed's repeating structure, how
// convincing the repetition is, and the small rotation of the photograph.
//
// The work is done on a reduced grey copy: local contrast is normalised, the result made
// black and white, its autocorrelation computed, the strongest isolated peaks collected and
// the lattice chosen that explains most peak-to-peak offsets.
#include <cstdint>
#include <vector>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"
#include "core/seed/TAutocorrelation.h"
#include "core/seed/TLatticePeaks.h"
#include "core/seed/TLocalContrast.h"
#include "core/seed/TSeed.h"

struct TLattice {
  // Horizontal and vertical lattice vectors in image pixels.
  float hx = 0, hy = 0, vx = 0, vy = 0;
  float periodicity = 0;     // share of expected lattice positions that carry a peak, for the
                             // lattice first chosen from the peak offsets
  float skewAngle = 0;       // degrees, positive when horizontal structure rises to the right
  float skewConfidence = 0;  // of the line search; 0 when no search was made
  // The angle rests on straight structure: a confident line search, or a pattern lattice whose
  // both axis vectors were walked. Only such an angle is worth straightening the seed for.
  bool skewConfident = false;

  // How the result came about.
  TPoint base1, base2;                    // verified lattice bases in working pixels
  int32_t hSteps = 0, vSteps = 0;         // peaks found walking each axis vector
  float searchAngle = 0, basesAngle = 0;  // the two angle estimates
  int32_t peakCount = 0;
};

class TPatternDetector {
public:
  static constexpr int32_t kMaxWorkingSide = 512;       // cap of the shorter working side
  static constexpr int32_t kMaxWorkingLongSide = 4096;  // cap of the longer one, for long narrow images
  static constexpr float kMaxSkewAngle = 12.0f;    // degrees searched when skew is wanted
  static constexpr float kMinPeriodicity = 0.45f;  // a lattice at least this periodic is a pattern
  static constexpr float kConfidentSkew = 4.0f;    // line search confidence trusted over the bases
  static constexpr float kAngleAgreement = 0.0251f;
  // A peak counts as a lattice position only when it rises at least this share of the zero-lag
  // peak's height above the median of the autocorrelation.
  static constexpr float kMinProminence = 0.1f;
  // A period's autocorrelation falls at least this share of the zero-lag peak's height above
  // the median between its multiples (see TLatticeVerifier::AxisFalls).
  static constexpr float kMinFall = 0.05f;

  // Halves width and height together while the shorter exceeds kMaxWorkingSide or the longer
  // kMaxWorkingLongSide, as long as the shorter keeps at least one pixel.
  static void WorkingSize(int32_t width, int32_t height, int32_t* workingWidth, int32_t* workingHeight);

  // Finds the lattice of image; maxSkewAngle 0 disables the skew search. False when no
  // lattice could be formed (too few peaks, uniform image, out of memory).
  bool FindLattice(const TBitmap3U8& image, float maxSkewAngle, TLattice* lattice);

  // Sets the repeat cell, detectedRepeat and needsGridPattern of seed from image (the source
  // image of a new seed, the straightened image after a manual edit). Searches skew only
  // when skewAngle is given, and hands the angle back there (0 when no lattice was found);
  // skewConfident (optional) tells whether the angle rests on straight structure.
  // A cell side along which the autocorrelation does not fall between the period's multiples
  // is dropped (a one-way pattern's lattice is free along its stripes); one too long for the
  // autocorrelation to show is kept.
  // True when a pattern was found. The cell stays empty and needsGridPattern is set when not.
  bool DetectPattern(TSeedSettings& seed, const TBitmap3U8& image, float* skewAngle,
                     bool* skewConfident = nullptr);

  // Whether image repeats every period pixels along one axis (horizontal: a horizontal period,
  // the repeat of columns), checked on the autocorrelation as the lattice is (see
  // TLatticeVerifier::AxisRepeats and AxisFalls). A period under 2 working pixels or beyond half
  // the image fails. False also when memory runs out.
  bool PeriodRepeats(const TBitmap3U8& image, float period, bool horizontal);

  // Whether the autocorrelation of image falls between the multiples of each side of a
  // periodX x periodY cell (image pixels; see TLatticeVerifier::AxisFalls): a side along which
  // the structure does not change is no period. A side under 2 working pixels or reaching past
  // the autocorrelation fails. Both false when memory runs out.
  void CellSidesFall(const TBitmap3U8& image, float periodX, float periodY, bool* xFalls, bool* yFalls);

  // Grey luminance of the working image, (19595 R + 38469 G + 7471 B + 32768) >> 16.
  static void Luminance(TBitmap1U8& grey, const TBitmap3U8& image);

  // Median of the autocorrelation: its level between unrelated shifts.
  static float Median(const TBitmap1Float& correlation);

private:
  bool FindLatticeImpl(const TBitmap3U8& image, float maxSkewAngle, TLattice* lattice);
  // grey_ becomes the working luminance of image (ww x wh).
  bool WorkingGrey(const TBitmap3U8& image, int32_t ww, int32_t wh);
  // correlation_ becomes the autocorrelation of grey_'s black-and-white structure.
  bool StructureCorrelation();
  // Whether correlation_ falls between the multiples of a cell side of period image pixels
  // (horizontal or vertical in the image de-rotated by angle degrees); beyondPasses for a side
  // reaching past correlation_, which cannot be judged.
  bool CellSideFalls(float period, bool horizontal, float angle, int32_t width, int32_t height,
                     bool beyondPasses) const;

  TBitmap1U8 halves_[2];  // luminance at full and intermediate sizes
  TBitmap1U8 grey_;
  TBitmap1Float correlation_;
  float background_ = 0;  // median of correlation_
  TLocalContrast contrast_;
  TAutocorrelation autocorrelation_;
  std::vector<TLatticePeak> peaks_;
};
