/*
 * Checks the quad-to-rectangle projective map, and the nearest and bilinear warps built on it,
 * against a homography solved separately in double precision. Helpers build coded sources whose
 * red and green channels hold each pixel's own x and y, so an output pixel shows which source
 * position it was read from. Apply evaluates a TQuadMap's 3 x 3 matrix in double. The map tests
 * cover the exact parallelogram path, corner accuracy and the degenerate fallback. The warp tests
 * cover exact identity copies, agreement with the reference, clamping at and beyond the source
 * edges, and that a warp writes only its target rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/image/TBitmap3U8.h"
#include "core/image/TQuadMap.h"

namespace {

// Corners in the order the map pairs them with the unit square: p0 with (0,0), p1 with (1,0), p2
// with (0,1) and p3 with (1,1), as the uv table in Of lists them.
struct Quad {
  TPoint p0, p1, p2, p3;
};

// Projective map of the unit square onto the quad, solved as a linear system in double
// precision (independent of the closed form under test).
struct Homography {
  // The eight unknowns of x = (a0 u + a1 v + a2) / w and y = (a3 u + a4 v + a5) / w, with w = a6 u
  // + a7 v + 1, so the ninth coefficient is fixed to 1.
  double a[8];

  static Homography Of(const Quad& q) {
    const TPoint pts[4] = {q.p0, q.p1, q.p2, q.p3};
    const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    double m[8][9] = {};
    for (int k = 0; k < 4; ++k) {
      const double u = uv[k][0], v = uv[k][1], x = pts[k].x, y = pts[k].y;
      // Multiplying out the denominator turns x = (a0 u + a1 v + a2) / w into a0 u + a1 v + a2 -
      // a6 u x - a7 v x = x, which is linear in the unknowns; the last column holds the right-hand
      // side, and the four corners give eight rows.
      const double rx[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x};
      const double ry[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
      std::memcpy(m[2 * k], rx, sizeof rx);
      std::memcpy(m[2 * k + 1], ry, sizeof ry);
    }
    // Gauss-Jordan elimination with partial pivoting: the largest remaining entry of each column
    // is swapped onto the diagonal, then that column is cleared from every other row, leaving a
    // diagonal system.
    for (int c = 0; c < 8; ++c) {
      int pivot = c;
      for (int r = c + 1; r < 8; ++r)
        if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
      for (int k = 0; k < 9; ++k) std::swap(m[c][k], m[pivot][k]);
      for (int r = 0; r < 8; ++r) {
        if (r == c) continue;
        const double f = m[r][c] / m[c][c];
        // Starting at k = c is enough, because the columns left of c are already zero in both
        // rows.
        for (int k = c; k < 9; ++k) m[r][k] -= f * m[c][k];
      }
    }
    Homography h;
    // After elimination each row holds a single unknown, so dividing the right-hand side by the
    // diagonal entry gives that unknown directly.
    for (int c = 0; c < 8; ++c) h.a[c] = m[c][8] / m[c][c];
    return h;
  }

  void Map(double u, double v, double& x, double& y) const {
    const double w = a[6] * u + a[7] * v + 1;
    x = (a[0] * u + a[1] * v + a[2]) / w;
    y = (a[3] * u + a[4] * v + a[5]) / w;
  }
};

// Uses the whole third row as the denominator, m[2][2] included, so the map is compared by the
// point it projects to and not by how its matrix is scaled.
void Apply(const TQuadMap& q, double u, double v, double& x, double& y) {
  const double w = q.m[2][0] * u + q.m[2][1] * v + q.m[2][2];
  x = (q.m[0][0] * u + q.m[0][1] * v + q.m[0][2]) / w;
  y = (q.m[1][0] * u + q.m[1][1] * v + q.m[1][2]) / w;
}

// Every pixel tells where it came from: red = x, green = y, blue a checksum of both.
uint8_t Code(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + 5); }

// Red and green hold the low bytes of x and y, which stay exact for the 200 x 150 sources used
// here because both coordinates are below 256. Blue ties the two together, so a pixel whose
// channels come from different source pixels fails the checksum.
void MakeCoded(TBitmap3U8& img, int w, int h) {
  ASSERT_TRUE(img.Create(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = Code(x, y);
    }
}

// Fills only the 3 * width visible bytes of each row; any padding keeps whatever Create left
// there.
void FillRandom(TBitmap3U8& img, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t i = 0; i < 3 * img.width; ++i) img.Row(y)[i] = static_cast<uint8_t>(rng());
}

// The quads the warps are checked against: parallelograms and perspective views inside a
// 200 x 150 source.
const Quad kInsideQuads[] = {
    {{0, 0}, {200, 0}, {0, 150}, {200, 150}},      // identity
    {{20, 10}, {120, 30}, {10, 110}, {110, 130}},  // rotated parallelogram
    {{40, 5}, {160, 5}, {0, 149}, {199, 149}},     // trapezoid
    {{30, 20}, {180, 40}, {10, 140}, {150, 100}},  // general perspective
    {{190, 140}, {10, 130}, {180, 5}, {5, 15}},    // turned upside down
};

TEST(QuadMap, IdentityQuadTakesTheParallelogramPath) {
  for (const auto& [w, h] : {std::pair<int, int>{7, 5}, {100, 37}, {640, 480}}) {
    const TQuadMap q = QuadMap({0, 0}, {w, 0}, {0, h}, {w, h});
    const float expected[3][3] = {{float(w), 0, 0}, {0, float(h), 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(q.m[r][c], expected[r][c]) << w << "x" << h << " m" << r << c;

    const TQuadMap s = QuadMapForSize({0, 0}, {w, 0}, {0, h}, {w, h}, w, h);
    EXPECT_EQ(s.m[0][0], float(w) * (1.0f / float(w)));
    EXPECT_EQ(s.m[1][1], float(h) * (1.0f / float(h)));
    EXPECT_EQ(s.m[0][1], 0.0f);
    EXPECT_EQ(s.m[1][0], 0.0f);
    EXPECT_EQ(s.m[2][0], 0.0f);
    EXPECT_EQ(s.m[2][1], 0.0f);
    EXPECT_EQ(s.m[2][2], 1.0f);
  }
}

TEST(QuadMap, MapsTheUnitSquareCornersOntoTheQuad) {
  for (const Quad& quad : kInsideQuads) {
    const TPoint corners[4] = {quad.p0, quad.p1, quad.p2, quad.p3};
    const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const TQuadMap q = QuadMap(quad.p0, quad.p1, quad.p2, quad.p3);
    // QuadMapForSize takes pixel coordinates of a 64 x 48 target, so its corners are checked at
    // (0,0), (64,0), (0,48) and (64,48) instead of on the unit square.
    const TQuadMap s = QuadMapForSize(quad.p0, quad.p1, quad.p2, quad.p3, 64, 48);
    for (int k = 0; k < 4; ++k) {
      double x, y;
      Apply(q, uv[k][0], uv[k][1], x, y);
      EXPECT_NEAR(x, corners[k].x, 1e-3) << "corner " << k << " of quad starting " << quad.p0.x << "," << quad.p0.y;
      EXPECT_NEAR(y, corners[k].y, 1e-3) << "corner " << k;
      Apply(s, uv[k][0] * 64, uv[k][1] * 48, x, y);
      EXPECT_NEAR(x, corners[k].x, 1e-3) << "sized, corner " << k;
      EXPECT_NEAR(y, corners[k].y, 1e-3) << "sized, corner " << k;
    }
  }
}

// Every expected value here is exact in float, so equality is checked rather than a tolerance.
TEST(QuadMap, DegenerateQuadUsesUnitPerspectiveTerms) {
  // p1, p2 and p3 on one line: no projective map exists.
  const TQuadMap q = QuadMap({0, 0}, {10, 0}, {0, 10}, {5, 5});
  EXPECT_EQ(q.m[2][0], 1.0f);
  EXPECT_EQ(q.m[2][1], 1.0f);
  EXPECT_EQ(q.m[0][0], 20.0f);  // x1 - x0 + x1
  EXPECT_EQ(q.m[1][1], 20.0f);  // y2 - y0 + y2
  EXPECT_EQ(q.m[2][2], 1.0f);
}

// Warps with a power-of-two size make the identity map exact.
TEST(QuadWarp, IdentityQuadReproducesTheSource) {
  // The source is random (seed 7). Nearest must match every sample exactly; bilinear must match
  // inner pixels exactly and border pixels within 1.
  TBitmap3U8 src, nearest, bilinear;
  ASSERT_TRUE(src.Create(64, 32));
  FillRandom(src, 7);
  ASSERT_TRUE(nearest.Create(64, 32));
  ASSERT_TRUE(bilinear.Create(64, 32));
  const TRect all = src.Bounds();
  QuadWarpNearest(nearest, all, {0, 0}, {64, 0}, {0, 32}, {64, 32}, src);
  QuadWarpBilinear(bilinear, all, {0, 0}, {64, 0}, {0, 32}, {64, 32}, src);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) {
        const int s = src.Pixel(x, y)[c];
        ASSERT_EQ(nearest.Pixel(x, y)[c], s) << x << "," << y;
        // Bilinear positions are kept 0.001 inside the border, so border pixels mix in 1/1024.
        const bool border = x == 0 || y == 0 || x == 63 || y == 31;
        if (border)
          ASSERT_NEAR(bilinear.Pixel(x, y)[c], s, 1) << x << "," << y;
        else
          ASSERT_EQ(bilinear.Pixel(x, y)[c], s) << x << "," << y;
      }
}

TEST(QuadWarp, NearestPicksThePixelUnderTheProjectedPosition) {
  TBitmap3U8 src;
  MakeCoded(src, 200, 150);
  for (const Quad& quad : kInsideQuads) {
    TBitmap3U8 out;
    ASSERT_TRUE(out.Create(90, 70));
    QuadWarpNearest(out, out.Bounds(), quad.p0, quad.p1, quad.p2, quad.p3, src);
    const Homography h = Homography::Of(quad);
    for (int j = 0; j < out.height; ++j)
      for (int i = 0; i < out.width; ++i) {
        double x, y;
        // The reference samples at i / 90 and j / 70, the top-left corner of output pixel (i, j)
        // and not its centre. Clamping to 0..199 and 0..149 gives the pixel the warp is expected
        // to read when the position lies at or past the edge.
        h.Map(i / 90.0, j / 70.0, x, y);
        x = std::min(std::max(x, 0.0), 199.0);
        y = std::min(std::max(y, 0.0), 149.0);
        const uint8_t* p = out.Pixel(i, j);
        // Single precision may land just across a pixel edge.
        ASSERT_TRUE(p[0] == std::floor(x - 0.01) || p[0] == std::floor(x + 0.01))
            << "pixel " << i << "," << j << " red " << int(p[0]) << " expected x " << x;
        ASSERT_TRUE(p[1] == std::floor(y - 0.01) || p[1] == std::floor(y + 0.01))
            << "pixel " << i << "," << j << " green " << int(p[1]) << " expected y " << y;
        // The matching checksum proves that red and green were read from the same source pixel.
        ASSERT_EQ(p[2], Code(p[0], p[1]));
      }
  }
}

TEST(QuadWarp, BilinearInterpolatesBetweenSourcePixels) {
  // Red and green are linear ramps, so bilinear interpolation gives back the position.
  TBitmap3U8 src;
  MakeCoded(src, 200, 150);
  for (const Quad& quad : kInsideQuads) {
    TBitmap3U8 out;
    ASSERT_TRUE(out.Create(90, 70));
    QuadWarpBilinear(out, out.Bounds(), quad.p0, quad.p1, quad.p2, quad.p3, src);
    const Homography h = Homography::Of(quad);
    for (int j = 0; j < out.height; ++j)
      for (int i = 0; i < out.width; ++i) {
        double x, y;
        h.Map(i / 90.0, j / 70.0, x, y);
        // The 0.001..198.999 clamp matches the bilinear warp keeping positions that far inside the
        // border, so a right and lower neighbour always exist for interpolation.
        x = std::min(std::max(x, 0.001), 198.999);
        y = std::min(std::max(y, 0.001), 148.999);
        // Truncated weights lose up to 4/1024 of the value, plus rounding.
        ASSERT_NEAR(out.Pixel(i, j)[0], x, 1.3) << "pixel " << i << "," << j;
        ASSERT_NEAR(out.Pixel(i, j)[1], y, 1.3) << "pixel " << i << "," << j;
      }
  }
}

// Quads reaching outside the source, folded quads whose projective denominator passes
// through zero, and sources one pixel wide or high: every read stays inside the source
// (the sanitizer build checks the memory), every output pixel is a source pixel or a mix.
TEST(QuadWarp, PositionsOutsideTheSourceAreClamped) {
  struct Case {
    const char* name;
    int srcW, srcH;
    Quad quad;
    // Red that nearest must give at every output pixel; bilinear must be within 1 of it.
    int expectRed;  // -1: any
  };
  // "right of the source" and "far away" clamp every x to the last column, 199. "left column" and
  // "single point" collapse the quad, so every read comes from one column. The sources one pixel
  // wide or high force clamping to a single column or row.
  const Case cases[] = {
      {"right of the source", 200, 150, {{1000, 10}, {1100, 10}, {1000, 60}, {1100, 60}}, 199},
      {"far away", 200, 150, {{60000, 60000}, {70000, 60000}, {60000, 70000}, {70000, 70000}}, 199},
      {"left column", 200, 150, {{0, 0}, {0, 0}, {0, 149}, {0, 149}}, 0},
      {"single point", 200, 150, {{50, 40}, {50, 40}, {50, 40}, {50, 40}}, 50},
      {"bow tie", 200, 150, {{0, 0}, {199, 0}, {199, 149}, {0, 149}}, -1},
      {"strong perspective", 200, 150, {{0, 0}, {5000, 0}, {0, 149}, {1, 149}}, -1},
      {"degenerate", 200, 150, {{0, 0}, {10, 0}, {0, 10}, {5, 5}}, -1},
      {"one column source", 1, 40, {{0, 0}, {30, 0}, {0, 40}, {30, 40}}, 0},
      {"one row source", 40, 1, {{3, 0}, {3, 0}, {3, 40}, {3, 40}}, 3},
      {"one pixel source", 1, 1, {{0, 0}, {9, 0}, {0, 9}, {9, 9}}, 0},
  };
  for (const Case& c : cases) {
    TBitmap3U8 src;
    MakeCoded(src, c.srcW, c.srcH);
    TBitmap3U8 nearest, bilinear;
    ASSERT_TRUE(nearest.Create(33, 21));
    ASSERT_TRUE(bilinear.Create(33, 21));
    const Quad& q = c.quad;
    QuadWarpNearest(nearest, nearest.Bounds(), q.p0, q.p1, q.p2, q.p3, src);
    QuadWarpBilinear(bilinear, bilinear.Bounds(), q.p0, q.p1, q.p2, q.p3, src);
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 33; ++x) {
        const uint8_t* n = nearest.Pixel(x, y);
        // A nearest output must be an actual source pixel: its coordinates lie within the source
        // and its checksum matches.
        ASSERT_LT(n[0], c.srcW) << c.name;
        ASSERT_LT(n[1], c.srcH) << c.name;
        ASSERT_EQ(n[2], Code(n[0], n[1])) << c.name;
        if (c.expectRed >= 0) {
          ASSERT_EQ(n[0], c.expectRed) << c.name << " at " << x << "," << y;
          ASSERT_NEAR(bilinear.Pixel(x, y)[0], c.expectRed, 1) << c.name << " at " << x << "," << y;
        }
        // Bilinear output mixes neighbours, so only its range is checked: red and green must not
        // exceed the source's last column and row.
        ASSERT_LE(bilinear.Pixel(x, y)[0], std::max(c.srcW - 1, 0)) << c.name;
        ASSERT_LE(bilinear.Pixel(x, y)[1], std::max(c.srcH - 1, 0)) << c.name;
      }
  }
}

TEST(QuadWarp, WritesOnlyInsideTheRectangle) {
  TBitmap3U8 src;
  MakeCoded(src, 200, 150);
  // The general-perspective quad, so the rectangle's contents vary in both directions.
  const Quad q = kInsideQuads[3];
  const TRect rect = MakeRect(3, 2, 10, 7);

  // Reference: the same warp into an image of the rectangle's size.
  TBitmap3U8 alone;
  // The warp maps the quad onto the rectangle itself. A separate image of the rectangle's size
  // therefore holds the expected contents, offset by rect.left and rect.top.
  ASSERT_TRUE(alone.Create(rect.Width(), rect.Height()));

  for (bool bilinear : {false, true}) {
    auto warp = bilinear ? QuadWarpBilinear : QuadWarpNearest;
    warp(alone, alone.Bounds(), q.p0, q.p1, q.p2, q.p3, src);

    TBitmap3U8 dst;
    // Sixteen pixels take 48 bytes, so a stride of 55 leaves 7 padding bytes per row; these must
    // keep the 0xAB fill, like every byte outside the rectangle.
    ASSERT_TRUE(dst.Create(16, 12, 0, 16 * 3 + 7));  // padded rows
    const size_t bytes = static_cast<size_t>(dst.stride) * dst.height;
    std::memset(dst.data, 0xAB, bytes);
    warp(dst, rect, q.p0, q.p1, q.p2, q.p3, src);
    for (int y = 0; y < dst.height; ++y)
      for (int i = 0; i < dst.stride; ++i) {
        const int x = i / 3;
        const bool inside = i < 3 * dst.width && x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        const uint8_t expected = inside ? alone.Pixel(x - rect.left, y - rect.top)[i % 3] : 0xAB;
        ASSERT_EQ(dst.RowPtr(y)[i], expected) << (bilinear ? "bilinear" : "nearest") << " byte " << i << " row " << y;
      }

    // A rectangle reaching past the image is refused as a whole.
    std::vector<uint8_t> before(dst.data, dst.data + bytes);
    // The image must stay as it was, byte for byte, padding included.
    warp(dst, MakeRect(10, 5, 10, 3), q.p0, q.p1, q.p2, q.p3, src);
    EXPECT_EQ(std::memcmp(before.data(), dst.data, bytes), 0);
  }
}

}  // namespace
