// ResizeTo against the four-tap 5-bit bilinear formula evaluated pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>

#include "RandomImages.h"
#include "core/image/TBitmap3U8.h"

namespace {

using testimages::CopyImage;
using testimages::MakeRandom;
using testimages::SameSamples;

// Reference resize that computes each output sample from a formula. A same-size resize copies, and
// a source 1 wide or 1 tall fills with pixel (0,0). Otherwise positions step by (sw - 1) / nw in
// 16.16 fixed point, and 5-bit fractions give four weights that sum to 1024.
void DirectResize(TBitmap3U8& out, int32_t nw, int32_t nh, const TBitmap3U8& src) {
  ASSERT_TRUE(out.Create(nw, nh));
  const int32_t sw = src.width, sh = src.height;
  for (int32_t j = 0; j < nh; ++j)
    for (int32_t i = 0; i < nw; ++i)
      for (int c = 0; c < 3; ++c) {
        uint8_t& d = out.Pixel(i, j)[c];
        if (sw == nw && sh == nh) {
          d = src.Pixel(i, j)[c];
        } else if (sw < 2 || sh < 2) {
          d = src.Pixel(0, 0)[c];
        } else {
          // 64-bit arithmetic keeps (sw - 1) << 16 from overflowing at width 40000. With sw 37 and
          // nw 10 the step is (36 << 16) / 10 = 235929, so i 3 gives X 707787, ix 10 and fx 25. X
          // stays below (sw - 1) << 16, so ix + 1 never passes the last column.
          const int64_t X = i * ((static_cast<int64_t>(sw - 1) << 16) / nw);
          const int64_t Y = j * ((static_cast<int64_t>(sh - 1) << 16) / nh);
          const int ix = static_cast<int>(X >> 16), iy = static_cast<int>(Y >> 16);
          const int fx = static_cast<int>((X >> 11) & 31), fy = static_cast<int>((Y >> 11) & 31);
          const int sum = src.Pixel(ix, iy)[c] * (32 - fx) * (32 - fy) + src.Pixel(ix + 1, iy)[c] * fx * (32 - fy) +
                          src.Pixel(ix, iy + 1)[c] * (32 - fx) * fy + src.Pixel(ix + 1, iy + 1)[c] * fx * fy + 512;
          // Adding 512 before the shift by 10 rounds the 1024-weighted sum to the nearest level,
          // with halves going up.
          d = static_cast<uint8_t>(sum >> 10);
        }
      }
}

struct ResizeCase {
  int32_t sw, sh, nw, nh;
};

TEST(BilinearResize, MatchesDirectFormula) {
  const ResizeCase cases[] = {
      {2, 2, 5, 3}, {37, 23, 10, 7},      {37, 23, 100, 61}, {37, 23, 1, 1},   {37, 23, 37, 50}, {64, 3, 17, 9},
      {5, 5, 4, 4}, {3, 40, 7, 13},       {2, 9, 1, 20},     {37, 23, 37, 23}, {1, 1, 6, 4},     {4, 1, 3, 5},
      {1, 7, 2, 2}, {200, 150, 199, 151}, {40000, 2, 7, 3},  // wide enough that (width - 1) << 16 overflows 32 bits
  };
  TBitmap3U8 src, dst, expected;  // dst reused, so its buffer and scratch are recycled
  uint32_t seed = 1;
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.nw << "x" << c.nh);
    MakeRandom(src, c.sw, c.sh, 1, seed++);
    ASSERT_TRUE(dst.ResizeTo(c.nw, c.nh, src));
    // Rows are packed with no padding: 3 bytes per pixel.
    EXPECT_EQ(dst.stride, 3 * c.nw);
    DirectResize(expected, c.nw, c.nh, src);
    EXPECT_TRUE(SameSamples(dst, expected));
  }
}

TEST(BilinearResize, SameSizeCopiesAndThinSourcesFill) {
  TBitmap3U8 src, dst;
  MakeRandom(src, 6, 4, 2, 7);
  ASSERT_TRUE(dst.ResizeTo(6, 4, src));
  EXPECT_TRUE(SameSamples(dst, src));

  for (const ResizeCase& c : {ResizeCase{1, 1, 9, 5}, ResizeCase{4, 1, 3, 6}, ResizeCase{1, 4, 12, 2}}) {
    MakeRandom(src, c.sw, c.sh, 0, 11);
    // Sources 1 pixel wide or tall must fill the output with their first pixel.
    const uint8_t* first = src.Pixel(0, 0);
    ASSERT_TRUE(dst.ResizeTo(c.nw, c.nh, src));
    EXPECT_EQ(dst.width, c.nw);
    EXPECT_EQ(dst.height, c.nh);
    EXPECT_TRUE(dst.IsUniformColor(first[0], first[1], first[2])) << c.sw << "x" << c.sh;
  }
}

TEST(BilinearResize, TakesMaxValueFromSource) {
  TBitmap3U8 src, dst;
  ASSERT_TRUE(src.Create(3, 3, 100));
  src.Fill(50, 50, 50);
  ASSERT_TRUE(dst.ResizeTo(5, 5, src));
  // The maximum sample value, 100 here, is taken over from the source.
  EXPECT_EQ(dst.maxValue, 100);
}

TEST(BilinearResize, OntoItself) {
  TBitmap3U8 img, copy, expected;
  MakeRandom(img, 13, 9, 1, 3);
  CopyImage(copy, img);
  ASSERT_TRUE(expected.ResizeTo(20, 7, copy));
  // With the source and destination the same object, the result must equal that of resizing a
  // separate copy.
  ASSERT_TRUE(img.ResizeTo(20, 7, img));
  EXPECT_TRUE(SameSamples(img, expected));
}

TEST(BilinearResize, BadSizes) {
  TBitmap3U8 src, dst, empty;
  MakeRandom(src, 4, 4, 0, 5);
  EXPECT_FALSE(dst.ResizeTo(-1, 4, src));
  EXPECT_FALSE(dst.ResizeTo(4, -3, src));
  EXPECT_FALSE(dst.ResizeTo(4, 4, empty));  // nothing to sample
  // A zero width is accepted and gives a 0 x 3 image.
  ASSERT_TRUE(dst.ResizeTo(0, 3, src));
  EXPECT_EQ(dst.width, 0);
  EXPECT_EQ(dst.height, 3);
}

}  // namespace
