/*
 * Builds the projective map that sends the unit square onto a quadrilateral, then fills a
 * rectangle of a destination image by sampling the source through it. QuadMap solves the 3x3
 * matrix from the four corners. QuadMapForSize rescales its u and v columns so that the
 * rectangle's pixel indices can be fed in directly. TWarpSetup and TRowMap evaluate the map one
 * row at a time and skip the division when the map is affine. The three warps share this path and
 * differ only in how a source position becomes a colour: nearest pixel, 8-bit bilinear in 1024ths,
 * or float bilinear with the same weights normalised.
 */
#include "core/image/TQuadMap.h"

#include <cmath>
#include <cstdint>

#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3U8.h"

namespace {

float UnsignedToFloat(int32_t v) { return static_cast<float>(static_cast<uint32_t>(v)); }

// Source position of output pixel (u, v); the per-row terms are passed in.
struct TRowMap {
  float m00, m10, m20;
  float rowX, rowY, rowW;  // m01 v, m11 v, m21 v
  float m02, m12;
  bool affine;

  // Gives the source position for column u of this row. The non-affine branch uses 1 for m22,
  // which QuadMap always sets and QuadMapForSize leaves unscaled. Example: an affine map whose m00
  // is 2 sends u = 50 to x = 100 + rowX + m02.
  void At(float u, float& x, float& y) const {
    if (affine) {
      x = m00 * u + rowX + m02;
      y = m10 * u + rowY + m12;
    } else {
      const float w = 1.0f / (m20 * u + rowW + 1.0f);
      x = (m00 * u + rowX + m02) * w;
      y = (m10 * u + rowY + m12) * w;
    }
  }
};

class TWarpSetup {
public:
  explicit TWarpSetup(const TQuadMap& map) : q(map) {
    // The map counts as affine when both perspective terms g and h lie within kFloatEpsilon of
    // zero. QuadMap sets them to exactly zero for a parallelogram, and At then skips the division.
    affine = std::fabs(q.m[2][0]) <= kFloatEpsilon && std::fabs(q.m[2][1]) <= kFloatEpsilon;
  }

  TRowMap Row(int32_t j) const {
    const float v = static_cast<float>(j);
    return {q.m[0][0], q.m[1][0], q.m[2][0], q.m[0][1] * v, q.m[1][1] * v, q.m[2][1] * v, q.m[0][2], q.m[1][2], affine};
  }

private:
  TQuadMap q;
  bool affine;
};

// Rect inside dst, both images with pixels: anything else is left alone.
bool WarpArgumentsUsable(const TBitmap3& dst, const TRect& rect, const TBitmap3& src) {
  // An image without pixels or with a non-positive size, an empty rect, or a rect reaching outside
  // dst makes every warp return without writing anything.
  if (!dst.HasPixels() || !src.HasPixels() || src.width <= 0 || src.height <= 0) return false;
  if (rect.IsEmpty()) return false;
  return rect.left >= 0 && rect.top >= 0 && rect.right <= dst.GetWidth() && rect.bottom <= dst.GetHeight();
}

// NaN goes to the low bound.
float ClampFloat(float v, float lo, float hi) {
  if (!(v <= hi)) v = hi;
  if (!(v >= lo)) v = lo;
  return v;
}

}  // namespace

TQuadMap QuadMap(TPoint p0, TPoint p1, TPoint p2, TPoint p3) {
  TQuadMap q;
  const float x0 = UnsignedToFloat(p0.x), y0 = UnsignedToFloat(p0.y);
  const float x1 = UnsignedToFloat(p1.x), y1 = UnsignedToFloat(p1.y);
  const float x2 = UnsignedToFloat(p2.x), y2 = UnsignedToFloat(p2.y);
  const float x3 = UnsignedToFloat(p3.x), y3 = UnsignedToFloat(p3.y);

  const int64_t ex = static_cast<int64_t>(p0.x) - p1.x;
  const int64_t ey = static_cast<int64_t>(p0.y) - p1.y;
  // p0 - p1 equal to p2 - p3 means the top and bottom edges are the same vector, so the quad is a
  // parallelogram. Example: p0 (0,0), p1 (10,0), p2 (2,5), p3 (12,5) gives x = 10 u + 2 v and y =
  // 5 v, and (1,1) lands on (12,5).
  if (ex == static_cast<int64_t>(p2.x) - p3.x && ey == static_cast<int64_t>(p2.y) - p3.y) {
    q.m[0][0] = x1 - x0;
    q.m[0][1] = x2 - x0;
    q.m[0][2] = x0;
    q.m[1][0] = y1 - y0;
    q.m[1][1] = y2 - y0;
    q.m[1][2] = y0;
    q.m[2][0] = 0.0f;
    q.m[2][1] = 0.0f;
    q.m[2][2] = 1.0f;
    return q;
  }

  const float sx = static_cast<float>(ex + p3.x - p2.x);
  const float sy = static_cast<float>(ey + p3.y - p2.y);
  const float dx1 = x1 - x3, dx2 = x2 - x3;
  const float dy1 = y1 - y3, dy2 = y2 - y3;
  const float det = dx1 * dy2 - dx2 * dy1;
  float g = 1.0f, h = 1.0f;
  if (std::fabs(det) > kFloatEpsilon) {
    const float inv = 1.0f / det;
    g = (sx * dy2 - dx2 * sy) * inv;
    h = (dx1 * sy - sx * dy1) * inv;
  }
  // Check at (1,0): x = (x1 - x0 + g x1 + x0) / (g + 1) = x1. The same holds for y, and for (0,1)
  // with h.
  q.m[0][0] = x1 - x0 + g * x1;
  q.m[0][1] = x2 - x0 + h * x2;
  q.m[0][2] = x0;
  q.m[1][0] = y1 - y0 + g * y1;
  q.m[1][1] = y2 - y0 + h * y2;
  q.m[1][2] = y0;
  q.m[2][0] = g;
  q.m[2][1] = h;
  q.m[2][2] = 1.0f;
  return q;
}

// Every row, including the perspective row, has columns 0 and 1 divided by width and height. Pixel
// indices u = i and v = j then stand for i / width and j / height; with width 200, column 100 is u
// = 0.5. Column 2 is untouched, so m22 stays 1.
TQuadMap QuadMapForSize(TPoint p0, TPoint p1, TPoint p2, TPoint p3, uint32_t width, uint32_t height) {
  TQuadMap q = QuadMap(p0, p1, p2, p3);
  const float sx = 1.0f / static_cast<float>(width);
  const float sy = 1.0f / static_cast<float>(height);
  for (auto& row : q.m) {
    row[0] *= sx;
    row[1] *= sy;
  }
  return q;
}

// Output pixel (i, j) of rect samples the map at u = i, v = j without a half-pixel offset, so the
// rect's top-left pixel takes its colour from p0.
void QuadWarpNearest(TBitmap3U8& dst, const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                     const TBitmap3U8& src) {
  if (!WarpArgumentsUsable(dst, rect, src)) return;
  const int32_t w = rect.Width(), h = rect.Height();
  const TWarpSetup setup(QuadMapForSize(p0, p1, p2, p3, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  const float maxX = static_cast<float>(src.width - 1);
  const float maxY = static_cast<float>(src.height - 1);

  for (int32_t j = 0; j < h; ++j) {
    const TRowMap row = setup.Row(j);
    uint8_t* out = dst.Pixel(rect.left, rect.top + j);
    for (int32_t i = 0; i < w; ++i, out += 3) {
      float x, y;
      row.At(static_cast<float>(i), x, y);
      // Clamping before truncation equals truncating then clamping, without overflow.
      const int32_t sx = static_cast<int32_t>(ClampFloat(x, 0.0f, maxX));
      const int32_t sy = static_cast<int32_t>(ClampFloat(y, 0.0f, maxY));
      const uint8_t* s = src.Pixel(sx, sy);
      out[0] = s[0];
      out[1] = s[1];
      out[2] = s[2];
    }
  }
}

void QuadWarpBilinear(TBitmap3U8& dst, const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                      const TBitmap3U8& src) {
  if (!WarpArgumentsUsable(dst, rect, src)) return;
  const int32_t w = rect.Width(), h = rect.Height();
  const TWarpSetup setup(QuadMapForSize(p0, p1, p2, p3, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  // These bounds keep x between 0.001 and width - 1.001, so the truncated ix is at most width - 2
  // and its right neighbour exists. For width 1 the clamp ends at 0.001, and ix is 0.
  const float loX = 0.001f, hiX = static_cast<float>(src.width) - 1.001f;
  const float loY = 0.001f, hiY = static_cast<float>(src.height) - 1.001f;
  // A source one pixel wide or high has no right or lower neighbour: reuse the pixel itself.
  const ptrdiff_t stepX = src.width > 1 ? 3 : 0;
  const ptrdiff_t stepY = src.height > 1 ? src.stride : 0;

  for (int32_t j = 0; j < h; ++j) {
    const TRowMap row = setup.Row(j);
    uint8_t* out = dst.Pixel(rect.left, rect.top + j);
    for (int32_t i = 0; i < w; ++i, out += 3) {
      float x, y;
      row.At(static_cast<float>(i), x, y);
      x = ClampFloat(x, loX, hiX);
      y = ClampFloat(y, loY, hiY);
      const int32_t ix = static_cast<int32_t>(x);
      const int32_t iy = static_cast<int32_t>(y);
      // fx and fy are fractions in 32ths, so each weight is a product in 1024ths. fx = 8, fy = 0
      // gives w00 = 768, w10 = 256 and the other two 0.
      const float fx = (x - static_cast<float>(ix)) * 32.0f;
      const float fy = (y - static_cast<float>(iy)) * 32.0f;
      const int32_t w00 = static_cast<int32_t>((32.0f - fx) * (32.0f - fy));
      const int32_t w10 = static_cast<int32_t>(fx * (32.0f - fy));
      const int32_t w01 = static_cast<int32_t>((32.0f - fx) * fy);
      const int32_t w11 = static_cast<int32_t>(fx * fy);
      const uint8_t* s00 = src.Pixel(ix, iy);
      const uint8_t* s10 = s00 + stepX;
      const uint8_t* s01 = s00 + stepY;
      const uint8_t* s11 = s01 + stepX;
      for (int c = 0; c < 3; ++c) {
        // Adding 512 rounds the shift by 10 to nearest. With the weights above, s00 = 100 and s10
        // = 200 give (76800 + 51200 + 512) >> 10 = 125.
        out[c] = static_cast<uint8_t>((w00 * s00[c] + w10 * s10[c] + w01 * s01[c] + w11 * s11[c] + 512) >> 10);
      }
    }
  }
}

void QuadWarpBilinearFloat(TBitmap3Float& dst, const TRect& rect, TPoint p0, TPoint p1, TPoint p2, TPoint p3,
                      const TBitmap3Float& src) {
  if (!WarpArgumentsUsable(dst, rect, src)) return;
  const int32_t w = rect.Width(), h = rect.Height();
  const TWarpSetup setup(QuadMapForSize(p0, p1, p2, p3, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  const float loX = 0.001f, hiX = static_cast<float>(src.width) - 1.001f;
  const float loY = 0.001f, hiY = static_cast<float>(src.height) - 1.001f;
  const ptrdiff_t stepX = src.width > 1 ? 3 : 0;
  const ptrdiff_t stepY = src.height > 1 ? src.stride / static_cast<ptrdiff_t>(sizeof(float)) : 0;

  for (int32_t j = 0; j < h; ++j) {
    const TRowMap row = setup.Row(j);
    float* out = dst.Pixel(rect.left, rect.top + j);
    for (int32_t i = 0; i < w; ++i, out += 3) {
      float x, y;
      row.At(static_cast<float>(i), x, y);
      x = ClampFloat(x, loX, hiX);
      y = ClampFloat(y, loY, hiY);
      const int32_t ix = static_cast<int32_t>(x);
      const int32_t iy = static_cast<int32_t>(y);
      // The 8-bit form's weights (in 1024ths), so that both land on the same positions.
      const float fx = (x - static_cast<float>(ix)) * 32.0f;
      const float fy = (y - static_cast<float>(iy)) * 32.0f;
      const float w00 = static_cast<float>(static_cast<int32_t>((32.0f - fx) * (32.0f - fy)));
      const float w10 = static_cast<float>(static_cast<int32_t>(fx * (32.0f - fy)));
      const float w01 = static_cast<float>(static_cast<int32_t>((32.0f - fx) * fy));
      const float w11 = static_cast<float>(static_cast<int32_t>(fx * fy));
      // Truncation can leave the four weights a little under 1024. Dividing by their actual sum
      // makes them total exactly 1, so a flat source stays flat.
      const float sum = w00 + w10 + w01 + w11;
      const float* s00 = src.Pixel(ix, iy);
      const float* s10 = s00 + stepX;
      const float* s01 = s00 + stepY;
      const float* s11 = s01 + stepX;
      for (int c = 0; c < 3; ++c) out[c] = (w00 * s00[c] + w10 * s10[c] + w01 * s01[c] + w11 * s11[c]) / sum;
    }
  }
}
