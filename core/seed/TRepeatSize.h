#pragma once
// Axis-aligned repeat sizes of a pattern lattice: the smallest rectangle after which a lattice
// of two integer bases repeats, and the horizontal and vertical periods of detected vectors.
#include <cstdint>

#include "core/image/ImageTypes.h"

struct TRepeatable {
  uint32_t width = 0, height = 0;
  TPoint base1, base2;  // the bases the size was taken from
};

class TRepeatSize {
public:
  // Repeat of the lattice of b1, b2 across and down (sums over the lcm of the other axis);
  // saturates at UINT32_MAX.
  static void LatticeRepeat(TPoint b1, TPoint b2, uint32_t* width, uint32_t* height);

  // Smallest lattice repeat over b1, b2 and near variants of them (components off by one or
  // two pixels snapped to the axes or to each other).
  static TRepeatable Repeatable(TPoint b1, TPoint b2);

  // Horizontal and vertical period (image pixels, each at least 1) of the horizontal vector
  // h and the vertical vector v of a width x height image, de-rotated by angle degrees.
  static void FromVectors(float hx, float hy, float vx, float vy, float angle, int32_t width, int32_t height,
                          float* periodW, float* periodH);
};
