// Downsample3x3Rect, Downsample5x5Rect and Upsample5x5Rect for the three sample types
// against the tap-by-tap weighted mean over the taps inside the source rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "RandomImages.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"

namespace {

using testimages::CopyImage;
using testimages::MakeRandom;
using testimages::SameSamples;

// The weights sum to 15. Taps outside the source rectangle or the image are dropped, so a corner
// output divides by 8 instead.
constexpr int kKernel3[3][3] = {{1, 2, 1}, {2, 3, 2}, {1, 2, 1}};
// The full weights sum to 331 for index 0 and 400 for index 1. Index 0 pairs with the engine's
// argument 0; index 1 pairs with 7 when downsampling and 3 when upsampling.
constexpr int kKernel5[2][5][5] = {
    {{1, 4, 7, 4, 1}, {4, 20, 33, 20, 4}, {7, 33, 55, 33, 7}, {4, 20, 33, 20, 4}, {1, 4, 7, 4, 1}},
    {{1, 5, 8, 5, 1}, {5, 25, 40, 25, 5}, {8, 40, 64, 40, 8}, {5, 25, 40, 25, 5}, {1, 5, 8, 5, 1}}};

// Integer sums use int32_t. The largest 16-bit sum, 32767 * 400, stays well inside that range.
template <typename T>
using Acc = std::conditional_t<std::is_floating_point_v<T>, float, int32_t>;

// Integer division truncates toward zero, so a negative int16 sum such as -7 over weight 2 gives
// -3, not -4.
template <typename T>
T Mean(Acc<T> sum, int weight) {
  if constexpr (std::is_floating_point_v<T>)
    return sum / static_cast<float>(weight);
  else
    return static_cast<T>(sum / weight);
}

// The rectangle is half-open (right and bottom excluded). Taking int64_t keeps base plus offset
// from overflowing.
bool Inside(int64_t x, int64_t y, const TRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Output (x', y') of destRect centred on (baseX + 2x', baseY + 2y'); taps counted when inside
// srcRect and the source; outputs outside this image and those without taps are not written.
template <typename T>
void DirectDownsample(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect,
                      const int* kernel, int size, int64_t baseX, int64_t baseY) {
  // r is the kernel radius: 1 for 3x3 and 2 for 5x5. Output x' therefore reads columns baseX + 2x'
  // - r through baseX + 2x' + r.
  const int r = size / 2;
  for (int yp = 0; yp < destRect.Height(); ++yp)
    for (int xp = 0; xp < destRect.Width(); ++xp) {
      // Parts of destRect that fall outside the destination image are skipped, matching the
      // engine's clipping.
      if (!Inside(destRect.left + xp, destRect.top + yp, dst.Bounds())) continue;
      Acc<T> sum[3] = {0, 0, 0};
      int weight = 0;
      for (int b = 0; b < size; ++b)
        for (int a = 0; a < size; ++a) {
          const int64_t sx = baseX + 2 * xp - r + a, sy = baseY + 2 * yp - r + b;
          if (!Inside(sx, sy, srcRect) || !Inside(sx, sy, src.Bounds())) continue;
          const int w = kernel[b * size + a];
          for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<Acc<T>>(w) * src.Pixel(static_cast<int>(sx), static_cast<int>(sy))[c];
          weight += w;
        }
      // With no tap inside, the output keeps its earlier value. The expected image starts as a
      // copy of dst, so such pixels still compare equal.
      if (weight == 0) continue;
      for (int c = 0; c < 3; ++c) dst.Pixel(destRect.left + xp, destRect.top + yp)[c] = Mean<T>(sum[c], weight);
    }
}

// Source read relative to (left / 2, top / 2); tap (k, q) reads row (i + k) / 2 and column
// (j + q) / 2, truncated; only rows 0 .. f - 1 and columns 0 .. e - 1 count.
template <typename T>
void DirectUpsample(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, int kernel) {
  // Example: a destRect 11 wide from left 0 gives e = 6 source columns. If the source has only 5
  // columns, e drops to 5.
  const int bx = destRect.left / 2, by = destRect.top / 2;
  int e = (destRect.Width() + 1) / 2, f = (destRect.Height() + 1) / 2;
  if (src.width < bx + e) --e;
  if (src.height < by + f) --f;
  for (int i = 0; i < destRect.Height(); ++i)
    for (int j = 0; j < destRect.Width(); ++j) {
      if (!Inside(destRect.left + j, destRect.top + i, dst.Bounds())) continue;
      Acc<T> sum[3] = {0, 0, 0};
      int weight = 0;
      for (int k = -2; k <= 2; ++k)
        for (int q = -2; q <= 2; ++q) {
          // Division truncates toward zero, so j + q = -1 reads column 0 and is kept, while -2
          // gives -1 and is skipped.
          const int row = (i + k) / 2, col = (j + q) / 2;
          if (row < 0 || row >= f || col < 0 || col >= e) continue;
          // This drops taps past the source edge even when they lie within e and f. It matters for
          // the case whose source is far smaller than the rectangle.
          if (!Inside(bx + col, by + row, src.Bounds())) continue;
          const int w = kKernel5[kernel][k + 2][q + 2];
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<Acc<T>>(w) * src.Pixel(bx + col, by + row)[c];
          weight += w;
        }
      if (weight == 0) continue;
      for (int c = 0; c < 3; ++c) dst.Pixel(destRect.left + j, destRect.top + i)[c] = Mean<T>(sum[c], weight);
    }
}

// Source size and source rectangle, then destination size and destination rectangle. Rectangles
// are left, top, right, bottom.
struct DownCase {
  int32_t sw, sh;
  TRect srcRect;
  int32_t dw, dh;
  TRect destRect;
};

// Whole images, thin strips, odd and even rectangle origins inside larger images, and
// rectangles reaching past both images (clipped).
const DownCase kDownCases[] = {
    {37, 23, {0, 0, 37, 23}, 19, 12, {0, 0, 19, 12}},   {1, 1, {0, 0, 1, 1}, 1, 1, {0, 0, 1, 1}},
    {2, 2, {0, 0, 2, 2}, 1, 1, {0, 0, 1, 1}},           {9, 1, {0, 0, 9, 1}, 5, 1, {0, 0, 5, 1}},
    {1, 9, {0, 0, 1, 9}, 1, 5, {0, 0, 1, 5}},           {40, 30, {3, 5, 24, 22}, 20, 15, {2, 1, 13, 10}},
    {40, 30, {4, 2, 20, 12}, 9, 9, {0, 3, 8, 8}},       {64, 3, {0, 0, 64, 3}, 32, 2, {0, 0, 32, 2}},
    {12, 10, {-3, -1, 20, 20}, 6, 6, {-2, -2, 10, 10}},
};

// Source size, destination size and destination rectangle. The source is read from (left / 2, top
// / 2).
struct UpCase {
  int32_t sw, sh, dw, dh;
  TRect destRect;
};

const UpCase kUpCases[] = {
    {1, 1, 2, 2, {0, 0, 2, 2}},       {1, 1, 1, 1, {0, 0, 1, 1}},
    {5, 4, 10, 8, {0, 0, 10, 8}},     {5, 4, 11, 9, {0, 0, 11, 9}},
    {19, 12, 40, 30, {3, 5, 40, 28}}, {20, 13, 42, 30, {2, 4, 42, 30}},
    {3, 40, 6, 80, {0, 0, 6, 80}},    {32, 2, 64, 4, {0, 0, 64, 4}},
    {4, 3, 12, 12, {-3, 1, 20, 9}},  // reaches past this image
    {3, 3, 30, 30, {4, 4, 30, 30}},  // source far too small for the rectangle
};

template <typename T>
struct ImageOf;
template <>
struct ImageOf<uint8_t> {
  using Type = TBitmap3U8;
};
template <>
struct ImageOf<int16_t> {
  using Type = TBitmap3S16;
};
template <>
struct ImageOf<float> {
  using Type = TBitmap3Float;
};

// Parameterised by the sample type; Image is the class holding it.
template <typename T>
class KernelResample : public ::testing::Test {
protected:
  using Image = typename ImageOf<T>::Type;
};

using SampleTypes = ::testing::Types<uint8_t, int16_t, float>;
// Each typed test runs once each for uint8_t, int16_t and float samples.
TYPED_TEST_SUITE(KernelResample, SampleTypes);

TYPED_TEST(KernelResample, DownsampleMatchesDirectSum) {
  using T = TypeParam;
  using Image = typename TestFixture::Image;
  // The seed rises with each image, so no two images share random data.
  uint32_t seed = 1;
  for (const DownCase& c : kDownCases) {
    Image src, dst, expected;
    // Going by the pyramid tests' use, the fourth argument is row padding in pixels. The source
    // gets one pixel of padding and dst none.
    MakeRandom<T>(src, c.sw, c.sh, 1, seed++);
    MakeRandom<T>(dst, c.dw, c.dh, 0, seed++);
    const TRect& sr = c.srcRect;
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " rect " << sr.left << "," << sr.top << " "
                                      << sr.Width() << "x" << sr.Height());
    // expected is copied before dst changes, so pixels the engine must not write compare equal on
    // both sides.
    CopyImage(expected, dst);
    dst.Downsample3x3Rect(c.destRect, src, c.srcRect);
    DirectDownsample<T>(expected, c.destRect, src, c.srcRect, &kKernel3[0][0], 3, sr.left, sr.top);
    EXPECT_TRUE(SameSamples<T>(dst, expected)) << "3x3";

    for (int kernel : {0, 1})
      for (int phase : {0, 1}) {
        CopyImage(expected, dst);
        dst.Downsample5x5Rect(c.destRect, src, c.srcRect, kernel == 0 ? 0 : 7, phase == 0 ? 0 : -2);
        // Phase 0 centres outputs on even absolute columns and -2 on odd ones. For example, left 3
        // gives baseX 4 with phase 0 and 3 with phase 1; left 4 gives 4 and 5.
        const int64_t baseX = sr.left + ((sr.left & 1) ^ phase), baseY = sr.top + ((sr.top & 1) ^ phase);
        DirectDownsample<T>(expected, c.destRect, src, c.srcRect, &kKernel5[kernel][0][0], 5, baseX, baseY);
        EXPECT_TRUE(SameSamples<T>(dst, expected)) << "5x5 kernel " << kernel << " phase " << phase;
      }
  }
}

TYPED_TEST(KernelResample, UpsampleMatchesDirectSum) {
  using T = TypeParam;
  using Image = typename TestFixture::Image;
  uint32_t seed = 50;
  for (const UpCase& c : kUpCases)
    for (int kernel : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> rect " << c.destRect.left << ","
                                        << c.destRect.top << " " << c.destRect.Width() << "x" << c.destRect.Height()
                                        << " kernel " << kernel);
      Image src, dst, expected;
      MakeRandom<T>(src, c.sw, c.sh, 2, seed++);
      MakeRandom<T>(dst, c.dw, c.dh, 0, seed++);
      CopyImage(expected, dst);
      // Kernel argument 3 selects the weights at index 1, and 0 selects index 0.
      dst.Upsample5x5Rect(c.destRect, src, kernel == 0 ? 0 : 3);
      DirectUpsample<T>(expected, c.destRect, src, kernel);
      EXPECT_TRUE(SameSamples<T>(dst, expected));
    }
}

TYPED_TEST(KernelResample, WholeImageForms) {
  using T = TypeParam;
  using Image = typename TestFixture::Image;
  Image src, dst, expected;
  MakeRandom<T>(src, 15, 10, 0, 9);
  MakeRandom<T>(dst, 8, 5, 0, 10);
  CopyImage(expected, dst);
  dst.Downsample5x5(src, 1, 1);
  // 15x10 to 8x5 from centre (1, 1): the last column's centre is 15, past the source, so only its
  // taps at columns 13 and 14 count.
  DirectDownsample<T>(expected, expected.Bounds(), src, src.Bounds(), &kKernel5[1][0][0], 5, 1, 1);
  EXPECT_TRUE(SameSamples<T>(dst, expected));

  Image up;
  MakeRandom<T>(up, 30, 20, 0, 11);
  CopyImage(expected, up);
  // A 30x20 destination from a 15x10 source uses e = 15 and f = 10, so no edge trimming happens.
  up.Upsample5x5(src, 0);
  DirectUpsample<T>(expected, expected.Bounds(), src, 0);
  EXPECT_TRUE(SameSamples<T>(up, expected));
}

TEST(KernelResampleValues, OddStartPhaseZeroAndCornerWeights) {
  // One row, rectangle from column 1: phase 0 centres the first output on column 2. With only
  // column 2 set to 128, the taps at columns 1..4 (weights 33 55 33 7 of kernel 0's middle
  // row, sum 128) give 55.
  TBitmap3U8 row, out;
  ASSERT_TRUE(row.Create(8, 1));
  row.Fill(0, 0, 0);
  row.SetPixel8(2, 0, 128, 128, 128);
  ASSERT_TRUE(out.Create(1, 1));
  // The source rectangle excludes column 0, and the one-row image drops every row tap except row
  // 0.
  out.Downsample5x5Rect({0, 0, 1, 1}, row, {1, 0, 8, 1}, 0, 0);
  EXPECT_EQ(out.Pixel(0, 0)[0], 55);

  // The corner output of the 3 x 3 kernel takes the four taps inside (weights 3 2 2 1, sum 8):
  // (3 * 0 + 2 * 8 + 2 * 16 + 1 * 80) / 8 = 16.
  TBitmap3U8 square;
  ASSERT_TRUE(square.Create(2, 2));
  square.SetPixel8(0, 0, 0, 0, 0);
  square.SetPixel8(1, 0, 8, 8, 8);
  square.SetPixel8(0, 1, 16, 16, 16);
  square.SetPixel8(1, 1, 80, 80, 80);
  out.Downsample3x3(square);
  EXPECT_EQ(out.Pixel(0, 0)[0], 16);
}

}  // namespace
