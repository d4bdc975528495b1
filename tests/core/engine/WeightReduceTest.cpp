/*
 * Tests ReduceWeights2x, which halves a float image with the separable 1 4 6 4 1 kernel, divided
 * by 16 on each axis. Destination x is centred on source 2x, or on 2x + 1 when odd is set, and
 * taps outside the source repeat the edge sample. Destinations here are half the source rounded up
 * (13 to 7, 6 to 3), and a 6 wide one for a 13 wide source fails.
 */
#include "core/engine/WeightReduce.h"

#include <gtest/gtest.h>

namespace {

void MakeImage(TBitmap1Float& image, int32_t w, int32_t h, float value) {
  ASSERT_TRUE(image.Create(w, h, 1.0f));
  image.Fill(value);
}

}  // namespace

TEST(WeightReduceTest, ImpulseResponseIsTheBinomialKernelAtEachPhase) {
  const float w[5] = {1, 4, 6, 4, 1};
  TBitmap1Float src;
  MakeImage(src, 9, 9, 0.0f);
  src.At(4, 4) = 1.0f;
  for (int odd = 0; odd < 2; ++odd) {
    TBitmap1Float dst;
    ASSERT_TRUE(dst.Create(5, 5, 1.0f));
    ASSERT_TRUE(ReduceWeights2x(dst, src, odd != 0));
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        // With the impulse at 4, dx is its offset from the sampled centre. For odd 1 and x 1 the
        // centre is 3 and dx is 1, so expected is w[3] * w[dy + 2] / 256 = 4 * w[dy + 2] / 256.
        const int dx = 4 - (2 * x + odd), dy = 4 - (2 * y + odd);
        const float expected = (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2) ? w[dx + 2] * w[dy + 2] / 256.0f : 0.0f;
        EXPECT_FLOAT_EQ(dst.At(x, y), expected) << "odd " << odd << " at " << x << "," << y;
      }
    }
  }
}

TEST(WeightReduceTest, EdgeTapsRepeatTheEdgeSample) {
  // Row a, b, c (3 wide, 1 high): every vertical tap is the same row (factor 16).
  TBitmap1Float src;
  MakeImage(src, 3, 1, 0.0f);
  const float a = 0.25f, b = 0.5f, c = 1.0f;
  src.At(0, 0) = a;
  src.At(1, 0) = b;
  src.At(2, 0) = c;
  TBitmap1Float dst;
  ASSERT_TRUE(dst.Create(2, 1, 1.0f));
  ASSERT_TRUE(ReduceWeights2x(dst, src, false));  // centres 0 and 2
  // Centre 0 takes taps -2 to 2, and taps -2 and -1 repeat a: (1 + 4 + 6) a + 4 b + c = 11 a + 4 b
  // + c.
  EXPECT_FLOAT_EQ(dst.At(0, 0), (11 * a + 4 * b + c) / 16);
  EXPECT_FLOAT_EQ(dst.At(1, 0), (a + 4 * b + 11 * c) / 16);
  ASSERT_TRUE(ReduceWeights2x(dst, src, true));  // centres 1 and 3 (past the edge)
  EXPECT_FLOAT_EQ(dst.At(0, 0), (5 * a + 6 * b + 5 * c) / 16);
  // Centre 3 takes taps 1 to 5, and every tap past 2 repeats c: b + (4 + 6 + 4 + 1) c.
  EXPECT_FLOAT_EQ(dst.At(1, 0), (b + 15 * c) / 16);

  // A 1 by 1 source reduces to itself.
  TBitmap1Float one, half;
  MakeImage(one, 1, 1, 0.375f);
  ASSERT_TRUE(half.Create(1, 1, 1.0f));
  ASSERT_TRUE(ReduceWeights2x(half, one, true));
  EXPECT_FLOAT_EQ(half.At(0, 0), 0.375f);
}

TEST(WeightReduceTest, UniformWeightsStayExactAndWrongDestinationSizeFails) {
  TBitmap1Float src;
  MakeImage(src, 13, 6, 1.0f);
  TBitmap1Float dst;
  ASSERT_TRUE(dst.Create(7, 3, 1.0f));
  ASSERT_TRUE(ReduceWeights2x(dst, src, true));
  // Weights summing to 16 per axis keep 1.0 exact, so plain equality holds.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.At(x, y), 1.0f);

  TBitmap1Float wrong;
  ASSERT_TRUE(wrong.Create(6, 3, 1.0f));
  EXPECT_FALSE(ReduceWeights2x(wrong, src, false));
}
