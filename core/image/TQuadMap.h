#pragma once
// Projective map from the unit square onto a quadrilateral, and the perspective warps of
// 8-bit images that use it.
#include "core/image/ImageTypes.h"

class TBitmap3Float;
class TBitmap3U8;

// Row-major 3x3: (x, y) = ((m00 u + m01 v + m02) / w, (m10 u + m11 v + m12) / w)
// with w = m20 u + m21 v + m22.
struct TQuadMap {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// (0,0) -> p0 (top-left), (1,0) -> p1 (top-right), (0,1) -> p2 (bottom-left), (1,1) -> p3.
TQuadMap QuadMap(TPoint p0, TPoint p1, TPoint p2, TPoint p3);
// QuadMap scaled so that output pixel coordinates 0..width x 0..height map onto the quad.
TQuadMap QuadMapForSize(TPoint p0, TPoint p1, TPoint p2, TPoint p3, uint32_t width, uint32_t height);

// Fill rect of dst from src so that the rectangle's corners land on the quad's corners.
void QuadWarpNearest(TBitmap3U8& dst, const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                     const TBitmap3U8& src);
void QuadWarpBilinear(TBitmap3U8& dst, const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                      const TBitmap3U8& src);
// The bilinear warp of float images: the 8-bit form's positions and weights, normalised and
// without rounding.
void QuadWarpBilinearFloat(TBitmap3Float& dst, const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                      const TBitmap3Float& src);
