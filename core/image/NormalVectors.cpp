/*
 * Decodes each stored component as v / (maxValue / 2) - 1, rescales the vector to unit length, and
 * encodes it back. Negation reflects a stored value about the midpoint by taking maxValue - v.
 */
#include "core/image/NormalVectors.h"

#include <cmath>

void RenormaliseNormals(TBitmap3Float& image, const TRect& rect) {
  const float half = image.maxValue * 0.5f;
  // Returns untouched when maxValue is zero, negative or NaN, because the encoding then has no
  // usable midpoint.
  if (!(half > 0)) return;
  const float toVector = 1.0f / half;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    float* p = image.Pixel(rect.left, y);
    for (int32_t x = rect.left; x < rect.right; ++x, p += 3) {
      const float nx = p[0] * toVector - 1.0f, ny = p[1] * toVector - 1.0f, nz = p[2] * toVector - 1.0f;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      // Worked case with maxValue 2: pixel (1, 1, 1) decodes to (0, 0, 0) and is stored as (1, 1,
      // 2), which is (0, 0, 1). A NaN length also takes this path.
      if (!(length > 1e-6f)) {
        p[0] = p[1] = half;
        p[2] = 2 * half;
        continue;
      }
      const float s = half / length;
      p[0] = half + nx * s;
      p[1] = half + ny * s;
      p[2] = half + nz * s;
    }
  }
}

void NegateNormalComponents(TBitmap3Float& image, bool negateX, bool negateY) {
  const float full = image.maxValue;
  for (int32_t y = 0; y < image.height; ++y) {
    float* p = image.Row(y);
    for (int32_t x = 0; x < image.width; ++x, p += 3) {
      // Maps v to maxValue - v. For example, 0.25 × maxValue (component -0.5) becomes 0.75 ×
      // maxValue (component 0.5).
      if (negateX) p[0] = full - p[0];
      if (negateY) p[1] = full - p[1];
    }
  }
}
