#include "core/seed/TLatticeVerifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "core/seed/TAutocorrelation.h"
#include "core/seed/TLatticeBases.h"
#include "core/seed/TLatticePeaks.h"

namespace {

constexpr int32_t kSize = 256;
constexpr float kBackground = 0.5f;

// A kSize x kSize autocorrelation: background level, zero lag 1 at the centre and a small bump
// of height(m, n) at every point centre + (m a, n a) of a square grid, heights jittered by a
// few per cent as in a photograph.
void GridCorrelation(TBitmap1Float& ac, int32_t a, const std::function<float(int32_t, int32_t)>& height) {
  ASSERT_TRUE(ac.Create(kSize, kSize, 1.0f));
  ac.Fill(kBackground);
  const TPoint c = TAutocorrelation::Centre(kSize, kSize);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> jitter(0.95f, 1.05f);
  const int32_t reach = kSize / a + 1;
  for (int32_t m = -reach; m <= reach; ++m)
    for (int32_t n = -reach; n <= reach; ++n) {
      const float h = (m == 0 && n == 0) ? 1.0f - kBackground : height(m, n) * jitter(rng);
      const int32_t px = c.x + m * a, py = c.y + n * a;
      for (int32_t y = py - 3; y <= py + 3; ++y)
        for (int32_t x = px - 3; x <= px + 3; ++x) {
          if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
          const float d2 = static_cast<float>((x - px) * (x - px) + (y - py) * (y - py));
          ac.Row(y)[x] += h * std::exp(-d2 / 4.0f);
        }
    }
}

std::vector<TLatticePeak> Peaks(const TBitmap1Float& ac) {
  std::vector<TLatticePeak> peaks;
  EXPECT_TRUE(TLatticePeaks::Find(ac, peaks));
  TLatticePeaks::Thin(peaks, TAutocorrelation::Centre(ac.width, ac.height));
  return peaks;
}

int64_t Length2(TPoint v) { return static_cast<int64_t>(v.x) * v.x + static_cast<int64_t>(v.y) * v.y; }

}  // namespace

TEST(TLatticeVerifier, ReductionKeepsTheLatticeAndShortensItsBases) {
  struct Case {
    TPoint b1, b2;
  } cases[] = {{{43, 43}, {0, 172}}, {{-128, -128}, {0, 85}}, {{87, 0}, {43, -43}}, {{1, 0}, {100, 1}}, {{30, 0}, {0, 20}}};
  for (const Case& c : cases) {
    TPoint r1 = c.b1, r2 = c.b2;
    TLatticeVerifier::Reduce(&r1, &r2);
    EXPECT_TRUE(TLatticeVerifier::SameLattice(c.b1, c.b2, r1, r2)) << c.b1.x << "," << c.b1.y;
    EXPECT_LE(Length2(r1), Length2(r2));
    const int64_t dot = static_cast<int64_t>(r1.x) * r2.x + static_cast<int64_t>(r1.y) * r2.y;
    EXPECT_LE(2 * std::llabs(dot), Length2(r1)) << c.b1.x << "," << c.b1.y;
  }
  TPoint r1{43, 43}, r2{0, 172};
  TLatticeVerifier::Reduce(&r1, &r2);
  EXPECT_EQ(r1, (TPoint{43, 43}));
  EXPECT_EQ(std::abs(r2.x), 86);
  EXPECT_EQ(r2.y, -r2.x);

  EXPECT_TRUE(TLatticeVerifier::SameLattice({10, 0}, {0, 10}, {10, 10}, {0, -10}));
  EXPECT_FALSE(TLatticeVerifier::SameLattice({10, 0}, {0, 10}, {20, 0}, {0, 10}));   // a sublattice
  EXPECT_FALSE(TLatticeVerifier::SameLattice({10, 0}, {0, 10}, {15, 5}, {5, 15}));   // same area, other points
  EXPECT_FALSE(TLatticeVerifier::SameLattice({10, 0}, {20, 0}, {10, 0}, {20, 0}));   // degenerate
}

TEST(TLatticeVerifier, DividesABaseByTheShortestPeakItIsAMultipleOf) {
  const TPoint c{100, 100};
  auto at = [&c](int32_t dx, int32_t dy) { return TLatticePeak{0.6f, c.x + dx, c.y + dy, 50}; };
  const std::vector<TLatticePeak> peaks = {at(43, 43), at(-43, -43), at(0, 43), at(0, 30), at(25, 0), at(-128, -128),
                                           {1.0f, c.x, c.y, 60}};
  struct Case {
    TPoint base, expected;
  } cases[] = {
      {{-128, -128}, {-43, -43}},  // 3 x (43, 43) within rounding, pointing the same way
      {{0, 85}, {0, 43}},          // twice (0, 43), one pixel off
      {{0, 120}, {0, 30}},         // four times (0, 30) beats twice (0, 60)
      {{54, 0}, {54, 0}},          // twice (25, 0) is four pixels short: no division
      {{43, 43}, {43, 43}},        // no peak at a half or a third of it
  };
  for (const Case& k : cases) {
    const TPoint d = TLatticeVerifier::Divide(k.base, peaks, c);
    EXPECT_EQ(d, k.expected) << k.base.x << "," << k.base.y << " gave " << d.x << "," << d.y;
  }
}

// The joints of a herringbone of 2a x a bricks lie on a grid of spacing a, and every grid point
// carries a peak; only the points m = n (mod 4) map the whole laying pattern onto itself and
// stand higher. The verified lattice must be those points, whatever grid lattice it starts from.
TEST(TLatticeVerifier, FindsTheRepeatAmongTheGridPeaks) {
  const int32_t a = 21;
  const TPoint c = TAutocorrelation::Centre(kSize, kSize);
  const TPoint repeat1{a, a}, repeat2{2 * a, -2 * a}, grid1{a, 0}, grid2{0, a};
  struct Case {
    const char* name;
    float repeatHeight, otherHeight;
    TPoint start1, start2;
    TPoint expected1, expected2;
  } cases[] = {
      // Peaks elsewhere on the grid reach two thirds of the repeat's: the repeat lattice, from a
      // multiple of a repeat vector and a grid vector, or from the grid itself.
      {"weak grid, multiples", 0.04f, 0.026f, {-3 * a, -3 * a}, {0, 2 * a}, repeat1, repeat2},
      {"weak grid, grid", 0.04f, 0.026f, grid1, grid2, repeat1, repeat2},
      // All grid points equally strong: the grid is the repeat.
      {"even grid", 0.04f, 0.04f, {-3 * a, -3 * a}, {0, 2 * a}, grid1, grid2},
      // A difference within the spread of real photographs changes nothing.
      {"nearly even grid", 0.04f, 0.038f, grid1, grid2, grid1, grid2},
  };
  for (const Case& k : cases) {
    TBitmap1Float ac;
    GridCorrelation(ac, a, [&k](int32_t m, int32_t n) { return (m - n) % 4 == 0 ? k.repeatHeight : k.otherHeight; });
    const std::vector<TLatticePeak> peaks = Peaks(ac);
    TPoint b1 = k.start1, b2 = k.start2;
    TLatticeVerifier::Verify(&b1, &b2, peaks, ac, c, kBackground);
    EXPECT_TRUE(TLatticeVerifier::SameLattice(b1, b2, k.expected1, k.expected2))
        << k.name << ": " << b1.x << "," << b1.y << " " << b2.x << "," << b2.y;
  }

  // The verified herringbone bases give the axis repeats of four brick heights.
  TBitmap1Float ac;
  GridCorrelation(ac, a, [](int32_t m, int32_t n) { return (m - n) % 4 == 0 ? 0.04f : 0.026f; });
  TPoint b1{-3 * a, -3 * a}, b2{0, 2 * a};
  TLatticeVerifier::Verify(&b1, &b2, Peaks(ac), ac, c, kBackground);
  TPoint h, v;
  TLatticeBases::AxisVectors(b1, b2, &h, &v);
  EXPECT_EQ(h.y, 0);
  EXPECT_EQ(std::abs(h.x), 4 * a);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(std::abs(v.y), 4 * a);
}

TEST(TLatticeVerifier, LeavesAVerifiedLatticeAsFound) {
  // An even grid given by non-reduced bases keeps those very bases.
  const int32_t a = 21;
  const TPoint c = TAutocorrelation::Centre(kSize, kSize);
  TBitmap1Float ac;
  GridCorrelation(ac, a, [](int32_t, int32_t) { return 0.04f; });
  TPoint b1{a, 0}, b2{3 * a, a};
  TLatticeVerifier::Verify(&b1, &b2, Peaks(ac), ac, c, kBackground);
  EXPECT_EQ(b1, (TPoint{a, 0}));
  EXPECT_EQ(b2, (TPoint{3 * a, a}));
  // Parallel bases are left alone.
  TPoint p1{a, 0}, p2{2 * a, 0};
  TLatticeVerifier::Verify(&p1, &p2, Peaks(ac), ac, c, kBackground);
  EXPECT_EQ(p2, (TPoint{2 * a, 0}));
}

TEST(TLatticeVerifier, ContrastNeedsPointsSpreadInTwoDirections) {
  // Rows of the grid at multiples of 4a stand out, but a sublattice with a base of 4a rows
  // reaches only the centre row inside the image, which could be any stripe: no verdict. The
  // index-2 sublattice of every other row still fits and is judged.
  const int32_t a = 40;
  const TPoint c = TAutocorrelation::Centre(kSize, kSize);
  TBitmap1Float ac;
  GridCorrelation(ac, a, [](int32_t, int32_t n) { return n == 0 ? 0.06f : 0.03f; });
  const TCosetContrast rows4 = TLatticeVerifier::Contrast({a, 0}, {0, a}, 1, 0, 4, ac, c, kBackground);
  EXPECT_FALSE(rows4.valid);
  const TCosetContrast rows2 = TLatticeVerifier::Contrast({a, 0}, {0, a}, 1, 0, 2, ac, c, kBackground);
  EXPECT_TRUE(rows2.valid);
  EXPECT_GT(rows2.share, 0.0f);
}

TEST(TLatticeVerifier, AStripeRidgeFallsOnlyAcrossIt) {
  // Vertical stripes every 20 pixels: the autocorrelation is a ridge along every multiple of 20
  // across, the same all the way down (a slight ripple as noise leaves it).
  const int32_t a = 20;
  const TPoint c = TAutocorrelation::Centre(kSize, kSize);
  TBitmap1Float ridges;
  ASSERT_TRUE(ridges.Create(kSize, kSize, 1.0f));
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      const int32_t d = ((x - c.x) % a + a + a / 2) % a - a / 2;
      const float ripple = 0.002f * static_cast<float>((x * 7 + y * 3) % 5);
      ridges.Row(y)[x] = kBackground + 0.4f * std::exp(-static_cast<float>(d * d) / 8.0f) + ripple;
    }
  const float fall = 0.05f * (1.0f - kBackground);
  struct TCase {
    float vx, vy;
    bool falls;
  } cases[] = {{20, 0, true}, {40, 0, true}, {0, 19, false}, {0, 60, false}, {1.7f, 17.2f, false}, {20, 30, true}};
  for (const TCase& k : cases)
    EXPECT_EQ(TLatticeVerifier::AxisFalls(k.vx, k.vy, ridges, c, fall), k.falls) << k.vx << "," << k.vy;
  // A grid of peaks falls between its points both ways.
  TBitmap1Float grid;
  GridCorrelation(grid, 24, [](int32_t, int32_t) { return 0.3f; });
  EXPECT_TRUE(TLatticeVerifier::AxisFalls(24, 0, grid, c, fall));
  EXPECT_TRUE(TLatticeVerifier::AxisFalls(0, 24, grid, c, fall));
  EXPECT_FALSE(TLatticeVerifier::AxisFalls(1, 0, grid, c, fall));  // too short to fall
}
