// Blur5, Reduce2xEven/Odd and Expand2x against the direct 5 x 5 (3 x 3) weighted sums with
// clamped indices, on random images of awkward sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RandomImages.h"
#include "core/image/TBitmap3U8.h"

namespace {

using testimages::CopyImage;
using testimages::MakeRandom;
using testimages::SameSamples;

constexpr int kBinomial[5] = {1, 4, 6, 4, 1};
constexpr int kExpandEven[3] = {5, 10, 1};
constexpr int kExpandOdd[3] = {1, 10, 5};

int Clamp(int v, int n) { return std::min(std::max(v, 0), n - 1); }

uint8_t DirectBinomial(const TBitmap3U8& s, int cx, int cy, int c) {
  int sum = 0;
  for (int b = -2; b <= 2; ++b)
    for (int a = -2; a <= 2; ++a)
      sum += kBinomial[a + 2] * kBinomial[b + 2] * s.Pixel(Clamp(cx + a, s.width), Clamp(cy + b, s.height))[c];
  return static_cast<uint8_t>((sum + 128) >> 8);
}

void DirectBlur(TBitmap3U8& out, const TBitmap3U8& src) {
  ASSERT_TRUE(out.Create(src.width, src.height));
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x)
      for (int c = 0; c < 3; ++c) out.Pixel(x, y)[c] = DirectBinomial(src, x, y, c);
}

void DirectReduce(TBitmap3U8& out, int w, int h, const TBitmap3U8& src, bool odd) {
  ASSERT_TRUE(out.Create(w, h));
  const int o = odd ? 1 : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) out.Pixel(x, y)[c] = DirectBinomial(src, 2 * x + o, 2 * y + o, c);
}

void DirectExpand(TBitmap3U8& out, int w, int h, const TBitmap3U8& src) {
  ASSERT_TRUE(out.Create(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        const int* hx = (x & 1) ? kExpandOdd : kExpandEven;
        const int* hy = (y & 1) ? kExpandOdd : kExpandEven;
        int sum = 0;
        for (int b = -1; b <= 1; ++b)
          for (int a = -1; a <= 1; ++a)
            sum += hx[a + 1] * hy[b + 1] * src.Pixel(Clamp(x / 2 + a, src.width), Clamp(y / 2 + b, src.height))[c];
        out.Pixel(x, y)[c] = static_cast<uint8_t>((sum + 128) / 256);
      }
}

struct Size {
  int w, h;
};

// Narrower than the filter, odd, one-pixel strips, and wide enough for the vector loops.
const Size kSizes[] = {{1, 1}, {2, 2}, {1, 9},  {9, 1},   {2, 5},  {3, 3}, {4, 4},
                       {5, 5}, {6, 7}, {11, 4}, {37, 23}, {64, 3}, {3, 40}};

TEST(Pyramid, Blur5MatchesDirectFilterInPlace) {
  TBitmap3U8 img;  // one image throughout, so its scratch buffer is reused across sizes
  uint32_t seed = 1;
  for (const Size& s : kSizes)
    for (int pad : {0, 2}) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " pad " << pad);
      MakeRandom(img, s.w, s.h, pad, seed++);
      TBitmap3U8 before, expected;
      CopyImage(before, img);
      DirectBlur(expected, before);
      ASSERT_TRUE(img.Blur5());
      EXPECT_TRUE(SameSamples(img, expected));
      for (int y = 0; y < s.h; ++y)  // row padding untouched
        EXPECT_TRUE(std::equal(img.Row(y) + 3 * s.w, img.Row(y) + 3 * (s.w + pad), before.Row(y) + 3 * s.w));
    }
}

TEST(Pyramid, ReduceMatchesDirectFilter) {
  TBitmap3U8 src, dst, expected;
  uint32_t seed = 100;
  for (bool odd : {false, true})
    for (const Size& s : kSizes) {
      MakeRandom(src, s.w, s.h, 1, seed++);
      // The engine's halved size and the rounded-up one (whose last centre may clamp).
      for (Size d : {Size{s.w / 2, s.h / 2}, Size{(s.w + 1) / 2, (s.h + 1) / 2}}) {
        if (d.w == 0 || d.h == 0) continue;
        SCOPED_TRACE(::testing::Message()
                     << (odd ? "odd " : "even ") << s.w << "x" << s.h << " -> " << d.w << "x" << d.h);
        ASSERT_TRUE(dst.CreateReuse(d.w, d.h));
        ASSERT_TRUE(odd ? dst.Reduce2xOdd(src) : dst.Reduce2xEven(src));
        DirectReduce(expected, d.w, d.h, src, odd);
        EXPECT_TRUE(SameSamples(dst, expected));
      }
    }
}

TEST(Pyramid, ExpandMatchesDirectFilter) {
  TBitmap3U8 src, dst, expected;
  uint32_t seed = 200;
  for (const Size& s : kSizes) {
    MakeRandom(src, s.w, s.h, 1, seed++);
    for (Size d : {Size{2 * s.w, 2 * s.h}, Size{2 * s.w + 1, 2 * s.h + 1}, Size{2 * s.w + 1, 2 * s.h},
                   Size{2 * s.w, 2 * s.h + 1}}) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " -> " << d.w << "x" << d.h);
      ASSERT_TRUE(dst.CreateReuse(d.w, d.h));
      ASSERT_TRUE(dst.Expand2x(src));
      DirectExpand(expected, d.w, d.h, src);
      EXPECT_TRUE(SameSamples(dst, expected));
    }
  }
}

TEST(Pyramid, KnownValues) {
  // A uniform image stays unchanged: the weights sum to 256 and rounding adds 128.
  TBitmap3U8 uniform;
  ASSERT_TRUE(uniform.Create(9, 7));
  uniform.Fill(17, 200, 255);
  ASSERT_TRUE(uniform.Blur5());
  EXPECT_TRUE(uniform.IsUniformColor(17, 200, 255));

  // 2 x 2 source with only the top-left pixel set. Even centre (0, 0): taps -2..0 read
  // row/column 0 (weight 11), 1..2 read 1 (weight 5): 121 * 100 / 256. Odd centre (1, 1):
  // weights 5 and 11: 25 * 100 / 256.
  TBitmap3U8 src, one;
  ASSERT_TRUE(src.Create(2, 2));
  src.Fill(0, 0, 0);
  src.SetPixel8(0, 0, 100, 200, 0);
  ASSERT_TRUE(one.Create(1, 1));
  ASSERT_TRUE(one.Reduce2xEven(src));
  EXPECT_EQ(one.Pixel(0, 0)[0], (121 * 100 + 128) >> 8);
  EXPECT_EQ(one.Pixel(0, 0)[1], (121 * 200 + 128) >> 8);
  ASSERT_TRUE(one.Reduce2xOdd(src));
  EXPECT_EQ(one.Pixel(0, 0)[0], (25 * 100 + 128) >> 8);
  EXPECT_EQ(one.Pixel(0, 0)[1], (25 * 200 + 128) >> 8);

  // A 1 x 1 source expands to four copies.
  TBitmap3U8 dot, four;
  ASSERT_TRUE(dot.Create(1, 1));
  dot.Fill(3, 128, 251);
  ASSERT_TRUE(four.Create(2, 2));
  ASSERT_TRUE(four.Expand2x(dot));
  EXPECT_TRUE(four.IsUniformColor(3, 128, 251));
}

TEST(Pyramid, EmptyImages) {
  TBitmap3U8 empty, img;
  EXPECT_TRUE(empty.Blur5());  // nothing to do
  ASSERT_TRUE(img.Create(4, 4));
  img.Fill(1, 2, 3);
  // Nothing to read from.
  EXPECT_FALSE(img.Reduce2xEven(empty));
  EXPECT_FALSE(img.Reduce2xOdd(empty));
  EXPECT_FALSE(img.Expand2x(empty));
  EXPECT_TRUE(img.IsUniformColor(1, 2, 3));
  // Nothing to write to.
  EXPECT_TRUE(empty.Reduce2xEven(img));
  EXPECT_TRUE(empty.Expand2x(img));
  // Reducing or expanding an image into itself is refused.
  EXPECT_FALSE(img.Reduce2xEven(img));
  EXPECT_FALSE(img.Expand2x(img));
}

}  // namespace
