#include "core/seed/TLatticeBases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/seed/TAutocorrelation.h"
#include "core/seed/TLatticePeaks.h"

namespace {

// Peaks on the lattice centre + i b1 + j b2 inside w x h, the centre last (most isolated).
std::vector<TLatticePeak> LatticePeaks(TPoint centre, TPoint b1, TPoint b2, int32_t w, int32_t h) {
  std::vector<TLatticePeak> peaks;
  for (int32_t i = -8; i <= 8; ++i)
    for (int32_t j = -8; j <= 8; ++j) {
      const int32_t x = centre.x + i * b1.x + j * b2.x, y = centre.y + i * b1.y + j * b2.y;
      if ((i || j) && x >= 0 && x < w && y >= 0 && y < h) peaks.push_back({0.5f, x, y, 100.0f});
    }
  peaks.push_back({1.0f, centre.x, centre.y, 101.0f});
  return peaks;
}

}  // namespace

TEST(TLatticeBases, FindsTheBasesOfALattice) {
  const TPoint c{128, 128};
  const std::vector<TLatticePeak> peaks = LatticePeaks(c, {40, 0}, {20, 30}, 256, 256);
  const TVectorBases b = TLatticeBases::Find(peaks, c);
  ASSERT_GT(b.score, 0.0f);
  // The two bases span the lattice (unit determinant against the generating pair).
  const int64_t det = static_cast<int64_t>(b.base1.x) * b.base2.y - static_cast<int64_t>(b.base1.y) * b.base2.x;
  EXPECT_EQ(std::llabs(det), 40 * 30);
  EXPECT_GT(TLatticeBases::PeriodicityFactor(b.base1, b.base2, peaks, c, 0.0f), 0.9f);
  // Peaks below the level do not count.
  EXPECT_EQ(TLatticeBases::PeriodicityFactor(b.base1, b.base2, peaks, c, 0.6f), 0.0f);

  TPoint h, v;
  TLatticeBases::AxisVectors(b.base1, b.base2, &h, &v);
  EXPECT_EQ(h.y, 0);
  EXPECT_EQ(std::abs(h.x), 40);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(std::abs(v.y), 60);
}

TEST(TLatticeBases, FailuresAndDegenerateBases) {
  const TPoint c{10, 10};
  std::vector<TLatticePeak> two = {{0.5f, 20, 10, 1}, {1.0f, 10, 10, 2}};
  EXPECT_EQ(TLatticeBases::Find(two, c).score, -2.0f);
  EXPECT_EQ(TLatticeBases::PeriodicityFactor({10, 0}, {0, 10}, two, c, 0), -2.0f);
  std::vector<TLatticePeak> centreOnly = {{1.0f, 10, 10, 1}, {1.0f, 10, 10, 2}, {1.0f, 10, 10, 3}};
  EXPECT_EQ(TLatticeBases::Find(centreOnly, c).score, -1.0f);
  const std::vector<TLatticePeak> line = LatticePeaks({100, 100}, {20, 0}, {0, 0}, 200, 200);
  const TVectorBases b = TLatticeBases::Find(line, {100, 100});
  EXPECT_EQ(b.base2, (TPoint{0, 0}));  // one direction only
  EXPECT_EQ(TLatticeBases::PeriodicityFactor({20, 0}, {40, 0}, line, {100, 100}, 0), -1.0f);
}

TEST(TLatticeBases, PerpendicularBaseSpansTheImage) {
  EXPECT_EQ(TLatticeBases::PerpendicularBase({20, 0}, 300, 200), (TPoint{0, 200}));
  EXPECT_EQ(TLatticeBases::PerpendicularBase({0, 25}, 300, 200), (TPoint{-300, 0}));
  const TPoint d = TLatticeBases::PerpendicularBase({10, 10}, 300, 400);
  EXPECT_EQ(d, (TPoint{-353, 353}));  // the diagonal, 500, across
}

TEST(TLatticeBases, WalkAveragesTheStepsBetweenPeaks) {
  // Peaks every 30.5 pixels on average (alternating 30 and 31) along x.
  std::vector<TLatticePeak> peaks;
  const TPoint c{200, 50};
  const int32_t xs[] = {200 - 61, 200 - 31, 200 + 30, 200 + 61, 200 + 91, 200 + 122};
  for (int32_t x : xs) peaks.push_back({0.5f, x, 50, 50.0f});
  peaks.push_back({1.0f, 200, 50, 51.0f});
  const TPeakWalk walk = TLatticeBases::Walk({30, 0}, peaks, c, 400, 100);
  EXPECT_EQ(walk.steps, 6);
  EXPECT_EQ(walk.sum, (TPoint{183, 0}));
  EXPECT_EQ(TLatticeBases::Walk({0, 0}, peaks, c, 400, 100).steps, 0);
}

TEST(TLatticeBases, BasesAngle) {
  struct Case {
    float hx, hy, vx, vy, angle;
  } cases[] = {
      {100, 0, 0, 100, 0},
      {100, -3, 3, 100, 1.718f},   // rising to the right: positive
      {100, 3, -3, 100, -1.718f},
      {0, 0, 3, 100, 1.718f},      // only the vertical vector has a direction
      {100, -2, 0, 100, 1.146f},
  };
  for (const Case& c : cases) EXPECT_NEAR(TLatticeBases::BasesAngle(c.hx, c.hy, c.vx, c.vy), c.angle, 0.01f);
}

TEST(TAutocorrelation, PeaksAtThePeriodsOfAGrid) {
  TBitmap1U8 plane;
  ASSERT_TRUE(plane.Create(97, 70, 255));  // odd width: padded for the transform
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 97; ++x) plane.At(x, y) = (x % 19 < 5 || y % 16 < 4) ? 0 : 255;
  TAutocorrelation ac;
  TBitmap1Float out;
  ASSERT_TRUE(ac.Compute(out, plane));
  const TPoint c = TAutocorrelation::Centre(97, 70);
  EXPECT_EQ(c, (TPoint{49, 35}));
  float best = 0;
  TPoint at;
  for (int32_t y = 0; y < 70; ++y)
    for (int32_t x = 0; x < 97; ++x)
      if (out.At(x, y) > best) {
        best = out.At(x, y);
        at = {x, y};
      }
  EXPECT_EQ(at, c);
  EXPECT_LE(best, 1.0f);
  // One period away it correlates far better than half a period away.
  EXPECT_GT(out.At(c.x + 19, c.y), out.At(c.x + 9, c.y) + 0.1f);
  EXPECT_GT(out.At(c.x, c.y + 16), out.At(c.x, c.y + 8) + 0.1f);

  std::vector<TLatticePeak> peaks;
  ASSERT_TRUE(TLatticePeaks::Find(out, peaks));
  ASSERT_GE(peaks.size(), 3u);
  EXPECT_EQ(peaks.back().x, c.x);  // the strongest, zero lag, comes last
  EXPECT_EQ(peaks.back().y, c.y);
  for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LE(peaks[i - 1].key, peaks[i].key);
}
