#include "core/engine/RectDistance.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"

namespace {

// The defining form: 64-bit sum of squared differences of every sample.
uint64_t ReferenceSsd(const uint8_t* a, ptrdiff_t sa, const uint8_t* b, ptrdiff_t sb, int32_t n, int32_t rows) {
  uint64_t sum = 0;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t i = 0; i < n; ++i) {
      const int64_t d = static_cast<int64_t>(a[y * sa + i]) - b[y * sb + i];
      sum += static_cast<uint64_t>(d * d);
    }
  return sum;
}

struct TFormCase {
  const char* name;
  TSsdU8Fn fn;
  bool needsAvx2;
};

const TFormCase kForms[] = {{"plain", SsdU8Plain, false}, {"sse2", SsdU8Sse2, false}, {"avx2", SsdU8Avx2, true}};

TEST(RectDistance, EveryFormGivesTheDefiningSumOnRandomBlocks) {
  std::mt19937 rng(7);
  // Widths around every vector step (8, 16, 32 samples) and odd pixel counts.
  const int32_t widths[] = {1, 2, 3, 5, 7, 8, 11, 13, 16, 21, 33, 65, 130, 257};
  for (const TFormCase& form : kForms) {
    if (form.needsAvx2 && !CpuHasAvx2()) continue;
    for (int32_t w : widths) {
      const int32_t rows = 1 + static_cast<int32_t>(rng() % 9);
      const ptrdiff_t sa = 3 * w + static_cast<ptrdiff_t>(rng() % 7), sb = 3 * w + static_cast<ptrdiff_t>(rng() % 5);
      std::vector<uint8_t> a(static_cast<size_t>(sa * rows)), b(static_cast<size_t>(sb * rows));
      for (auto& v : a) v = static_cast<uint8_t>(rng());
      for (auto& v : b) v = static_cast<uint8_t>(rng());
      // Extremes exercise the saturating absolute difference.
      a[0] = 0;
      b[0] = 255;
      const uint64_t expected = ReferenceSsd(a.data(), sa, b.data(), sb, 3 * w, rows);
      EXPECT_EQ(form.fn(a.data(), sa, b.data(), sb, 3 * w, rows, UINT64_MAX), expected) << form.name << " w=" << w;
      // Unaligned starts.
      EXPECT_EQ(form.fn(a.data() + 1, sa, b.data() + 2, sb, 3 * w - 3, rows, UINT64_MAX),
                ReferenceSsd(a.data() + 1, sa, b.data() + 2, sb, 3 * w - 3, rows))
          << form.name << " w=" << w;
    }
  }
}

TEST(RectDistance, LongRowsOfMaximalDifferenceDoNotOverflowTheVectorLanes) {
  const int32_t n = 3 * 20000;  // longer than one accumulation chunk
  std::vector<uint8_t> a(n, 0), b(n, 255);
  for (const TFormCase& form : kForms) {
    if (form.needsAvx2 && !CpuHasAvx2()) continue;
    EXPECT_EQ(form.fn(a.data(), n, b.data(), n, n, 1, UINT64_MAX), uint64_t{65025} * n) << form.name;
  }
}

TEST(RectDistance, StopsAfterTheRowThatReachesTheStopSum) {
  // Every row sums to 3 * 100 = 300.
  std::vector<uint8_t> a(3 * 4 * 10, 0), b(3 * 4 * 10, 0);
  for (int32_t y = 0; y < 10; ++y) b[static_cast<size_t>(y) * 12] = 10, b[y * 12 + 1] = 10, b[y * 12 + 2] = 10;
  for (const TFormCase& form : kForms) {
    if (form.needsAvx2 && !CpuHasAvx2()) continue;
    EXPECT_EQ(form.fn(a.data(), 12, b.data(), 12, 12, 10, 700), 900u) << form.name;
    EXPECT_EQ(form.fn(a.data(), 12, b.data(), 12, 12, 10, 600), 600u) << form.name;
    EXPECT_EQ(form.fn(a.data(), 12, b.data(), 12, 12, 10, 5000), 3000u) << form.name;
  }
}

// The forms that read rows in whole 16-byte blocks, and the longest rows each takes itself
// (longer ones go to a row-wise form).
const struct {
  const char* name;
  TSsdU8Fn fn;
  bool needsAvx2;
  int32_t longestRow;
} kBlockForms[] = {{"blocks", SsdU8Blocks, false, kBlockRowSamples}, {"avx2 blocks", SsdU8BlocksAvx2, true, 1 << 20}};

TEST(RectDistance, BlockFormGivesTheDefiningSumWhateverLiesPastTheRows) {
  for (const auto& form : kBlockForms) {
    if (form.needsAvx2 && !CpuHasAvx2()) continue;
    std::mt19937 rng(13);
    // Every length around the 16- and 32-byte steps, in single rows and in pairs of rows.
    for (int32_t n = 1; n <= 200; ++n) {
      for (bool stop : {false, true}) {
        const int32_t rows = 1 + static_cast<int32_t>(rng() % 9);
        const ptrdiff_t sa = n + static_cast<ptrdiff_t>(rng() % 4), sb = n + static_cast<ptrdiff_t>(rng() % 3);
        // 15 readable bytes past the last row, and noise everywhere past the rows.
        std::vector<uint8_t> a(static_cast<size_t>(sa * rows + 15)), b(static_cast<size_t>(sb * rows + 15));
        for (auto& v : a) v = static_cast<uint8_t>(rng());
        for (auto& v : b) v = static_cast<uint8_t>(rng());
        a[0] = 255;
        b[0] = 0;
        const uint64_t expected = ReferenceSsd(a.data(), sa, b.data(), sb, n, rows);
        // A stop sum out of reach changes nothing.
        EXPECT_EQ(form.fn(a.data(), sa, b.data(), sb, n, rows, stop ? expected + 1 : UINT64_MAX), expected)
            << form.name << ", " << n << " samples";
      }
    }
  }
}

TEST(RectDistance, BlockFormStopsAfterTheRowThatReachesTheStopSumAndKeepsLongSumsExact) {
  for (const auto& form : kBlockForms) {
    if (form.needsAvx2 && !CpuHasAvx2()) continue;
    // Every row sums to 300, as in the row-wise test.
    std::vector<uint8_t> a(3 * 4 * 10 + 15, 0), b(3 * 4 * 10 + 15, 0);
    for (int32_t y = 0; y < 10; ++y) b[static_cast<size_t>(y) * 12] = 10, b[y * 12 + 1] = 10, b[y * 12 + 2] = 10;
    EXPECT_EQ(form.fn(a.data(), 12, b.data(), 12, 12, 10, 700), 900u) << form.name;
    EXPECT_EQ(form.fn(a.data(), 12, b.data(), 12, 12, 10, 600), 600u) << form.name;
    EXPECT_EQ(form.fn(a.data(), 12, b.data(), 12, 12, 10, 5000), 3000u) << form.name;
    // The same over rows of 40 samples (a 32-byte step and a 16-byte one): 300 each.
    std::vector<uint8_t> c(40 * 10 + 15, 0), d(40 * 10 + 15, 0);
    for (int32_t y = 0; y < 10; ++y) d[static_cast<size_t>(y) * 40 + 37] = 10, d[y * 40 + 38] = 10, d[y * 40 + 39] = 10;
    if (form.longestRow >= 40) {
      EXPECT_EQ(form.fn(c.data(), 40, d.data(), 40, 40, 10, 700), 900u) << form.name;
      EXPECT_EQ(form.fn(c.data(), 40, d.data(), 40, 40, 10, 5000), 3000u) << form.name;
    }
  }
  // Full differences: the 32-bit lanes hold 4096 16-byte blocks or 16384 32-byte steps at most,
  // more go to a row-wise form; nothing wraps.
  const struct {
    TSsdU8Fn fn;
    bool needsAvx2;
    int32_t samples;
    int32_t rows;
  } longSums[] = {{SsdU8Blocks, false, 64, 1024},     {SsdU8Blocks, false, 64, 1025},
                  {SsdU8Blocks, false, 64, 3000},     {SsdU8BlocksAvx2, true, 48, 8192},
                  {SsdU8BlocksAvx2, true, 48, 8193},  {SsdU8BlocksAvx2, true, 16, 20000},
                  {SsdU8BlocksAvx2, true, 300, 1500}};
  for (const auto& c : longSums) {
    if (c.needsAvx2 && !CpuHasAvx2()) continue;
    const size_t bytes = static_cast<size_t>(c.samples) * c.rows + 15;
    std::vector<uint8_t> zeros(bytes, 0), full(bytes, 255);
    EXPECT_EQ(c.fn(zeros.data(), c.samples, full.data(), c.samples, c.samples, c.rows, UINT64_MAX),
              uint64_t{65025} * c.samples * c.rows)
        << c.samples << " samples, " << c.rows << " rows";
  }
}

TEST(RectDistance, StopSumGuaranteesTheFloatSumExceedsTheBound) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> value(0.0f, 1e7f);
  for (int i = 0; i < 20000; ++i) {
    const float previous = (i % 3 == 0) ? 0.0f : value(rng);
    const float bound = previous + value(rng) * ((i % 5 == 0) ? 1e-3f : 1.0f);
    const uint64_t stop = SsdStopFor(previous, bound);
    ASSERT_NE(stop, UINT64_MAX);
    for (uint64_t sum : {stop, stop + 1, stop + 2, stop + 3 * 1000}) {
      ASSERT_GT(previous + SsdToError(sum), bound) << previous << " " << bound << " " << sum;
    }
    // Close to the least such sum: a few float steps above it at most.
    const float below = previous + SsdToError(stop > 3 * 64 ? stop - 3 * 64 : 0);
    const float slack = (bound + 1.0f) * 1e-6f + 64.0f;
    ASSERT_LE(below, bound + slack);
  }
  EXPECT_EQ(SsdStopFor(0.0f, FLT_MAX), UINT64_MAX);
  EXPECT_EQ(SsdStopFor(5.0f, 2.0f), 0u);
}

TEST(RectDistance, ErrorIsATruncatedThirdOfTheSum) {
  TBitmap3U8 a, b;
  ASSERT_TRUE(a.Create(5, 3));
  ASSERT_TRUE(b.Create(7, 4));
  a.Fill(10, 20, 30);
  b.Fill(0, 0, 0);
  b.FillRect({2, 1, 7, 4}, 11, 20, 30);  // one unit off in red: sum 15 over 5 x 3
  b.SetPixel8(2, 1, 13, 20, 30);         // 9 instead of 1 at the first pixel: sum 23
  for (bool simd : {false, true}) {
    EXPECT_EQ(RectDistance(a, {0, 0, 5, 3}, b, {2, 1}, simd), 7.0f);  // 23 / 3
    EXPECT_EQ(RectDistance(a, {1, 1, 4, 3}, b, {3, 2}, simd), 2.0f);  // 6 / 3
  }
}

TEST(RectDistance, ErrorsBeyond32BitsAreNotWrapped) {
  // 300 x 300 pixels of full difference: a third of the sum is 5.85e9, beyond 2^32.
  TBitmap3U8 a, b;
  ASSERT_TRUE(a.Create(300, 300));
  ASSERT_TRUE(b.Create(300, 300));
  a.Fill(0, 0, 0);
  b.Fill(255, 255, 255);
  const float expected = static_cast<float>(uint64_t{90000} * 65025);
  EXPECT_EQ(RectDistance(a, a.Bounds(), b, {0, 0}, true), expected);
  EXPECT_EQ(RectDistance(a, a.Bounds(), b, {0, 0}, false), expected);
}

TEST(RectDistance, FloatImagesUseAThirdOfTheSumAndOtherKindsTheFloatMaximum) {
  TBitmap3Float f1, f2;
  ASSERT_TRUE(f1.Create(2, 2));
  ASSERT_TRUE(f2.Create(2, 2));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t i = 0; i < 6; ++i) f1.Row(y)[i] = 0.0f, f2.Row(y)[i] = 0.5f;
  EXPECT_FLOAT_EQ(RectDistance(f1, {0, 0, 2, 2}, f2, {0, 0}, true), 12 * 0.25f * 0.33333334f);

  TBitmap3S16 s1, s2;
  ASSERT_TRUE(s1.Create(2, 2));
  ASSERT_TRUE(s2.Create(2, 2));
  EXPECT_EQ(RectDistance(s1, {0, 0, 2, 2}, s2, {0, 0}, true), FLT_MAX);
  TBitmap3U8 u;
  ASSERT_TRUE(u.Create(2, 2));
  EXPECT_EQ(RectDistance(u, {0, 0, 2, 2}, f2, {0, 0}, true), FLT_MAX);
}

}  // namespace
