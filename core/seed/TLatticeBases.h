#pragma once
// The lattice that explains most peak-to-peak offsets of an autocorrelation, and the axis
// vectors derived from it.
#include <cstdint>
#include <vector>

#include "core/image/ImageTypes.h"
#include "core/seed/TLatticePeaks.h"

struct TVectorBases {
  TPoint base1, base2;  // base2 (0,0) when only one direction repeats
  float score = -1;     // negative: no bases (-2 too few peaks, -1 no candidates)
};

struct TPeakWalk {
  TPoint sum;         // sum of the steps actually taken, all pointing along the vector
  int32_t steps = 0;  // peaks found
};

class TLatticeBases {
public:
  // Cosine of 43 degrees: the second base must be at least that far from the first.
  static constexpr double kMaxBaseCosine = 0.7313537016191705;
  static constexpr int32_t kMinPeriodicityCount = 7;
  static constexpr int32_t kWalkTolerance = 4;

  // Scores every peak offset from the centre by how well it explains the offsets between
  // peaks, and picks the best two non-parallel ones. peaks in their list order.
  static TVectorBases Find(const std::vector<TLatticePeak>& peaks, TPoint centre);

  // A base perpendicular to base1, as long as the extent of a width x height image across it.
  static TPoint PerpendicularBase(TPoint base1, int32_t width, int32_t height);

  // Share of the lattice positions centre + i b1 + j b2 (i, j within -3..3) inside the
  // autocorrelation that carry a peak of at least minValue: -2 with fewer than 3 peaks, 0 when
  // fewer than kMinPeriodicityCount positions lie inside, -1 for parallel bases.
  static float PeriodicityFactor(TPoint b1, TPoint b2, const std::vector<TLatticePeak>& peaks, TPoint centre,
                                 float minValue);

  // The most horizontal and, of the rest, the most vertical of eight short lattice vectors.
  static void AxisVectors(TPoint b1, TPoint b2, TPoint* horizontal, TPoint* vertical);

  // Walks from the centre peak to peak along vector and back along its opposite while a peak
  // lies within the tolerance of the expected position.
  static TPeakWalk Walk(TPoint vector, const std::vector<TLatticePeak>& peaks, TPoint centre, int32_t width,
                        int32_t height);

  // Rotation in degrees shown by the horizontal result h or the vertical result v.
  static float BasesAngle(float hx, float hy, float vx, float vy);
};
