/*
 * Tests RotateExact on three-channel images by checking where each source pixel must land, plus
 * the destination's size and packed row stride. Quarter and half turns are tested in both signs,
 * and the mappings show that -1000 reverses the row order while -2000 mirrors each row. Passing
 * nullptr turns the image in place, and angles 0 and 360 copy it. Other 8-bit angles turn the
 * image about its centre and keep its size. Refused angles, and destinations of another sample
 * type, make the call fail, and 16-bit images accept only the copying angles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"

namespace {

// Each of the 3*w samples per row takes the low 8 bits of one mt19937 draw. The same seed rebuilds
// the same image, which the in-place comparison further down depends on.
void MakeNoise(TBitmap3U8& img, int w, int h, uint32_t seed) {
  ASSERT_TRUE(img.Create(w, h));
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 3 * w; ++i) img.Row(y)[i] = static_cast<uint8_t>(rng());
}

// Copies stride * height bytes from data, computed in size_t, so comparisons cover any row padding
// as well as the samples.
std::vector<uint8_t> Bytes(const TBitmap3& img) {
  return std::vector<uint8_t>(img.data, img.data + static_cast<size_t>(img.stride) * img.height);
}

// Where source pixel (x, y) of a w x h image lands.
using Mapping = std::function<TPoint(int x, int y, int w, int h)>;

// swaps is true when width and height trade places; map gives the expected position of each source
// pixel.
struct TurnCase {
  int32_t angle;
  bool swaps;
  Mapping map;
};

// For a 5x3 source, (x, y) goes to (y, 4 - x), so source pixel (4, 0) lands at (0, 0) and the last
// column becomes the top row.
const Mapping kQuarterLeft = [](int x, int y, int w, int) { return TPoint{y, w - 1 - x}; };
const Mapping kHalf = [](int x, int y, int w, int h) { return TPoint{w - 1 - x, h - 1 - y}; };
const Mapping kQuarterRight = [](int x, int y, int, int h) { return TPoint{h - 1 - y, x}; };

// Angles naming the same turn share a mapping, so 90 and -270 must give identical results, as must
// 270 and -90.
const TurnCase kTurns[] = {
    {90, true, kQuarterLeft},
    {-270, true, kQuarterLeft},
    {180, false, kHalf},
    {-180, false, kHalf},
    {270, true, kQuarterRight},
    {-90, true, kQuarterRight},
    {-1000, false, [](int x, int y, int, int h) { return TPoint{x, h - 1 - y}; }},
    {-2000, false, [](int x, int y, int w, int) { return TPoint{w - 1 - x, y}; }},
};

TEST(RotateExact, QuarterTurnsAndFlipsMovePixelsExactly) {
  TBitmap3U8 src;
  MakeNoise(src, 5, 3, 11);
  for (const TurnCase& c : kTurns) {
    TBitmap3U8 dst;
    ASSERT_TRUE(src.RotateExact(c.angle, &dst)) << c.angle;
    ASSERT_EQ(dst.width, c.swaps ? 3 : 5) << c.angle;
    ASSERT_EQ(dst.height, c.swaps ? 5 : 3) << c.angle;
    // The destination is expected to be tightly packed, with three bytes per pixel and no row
    // padding.
    EXPECT_EQ(dst.stride, dst.width * 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const TPoint p = c.map(x, y, 5, 3);
        ASSERT_EQ(std::memcmp(dst.Pixel(p.x, p.y), src.Pixel(x, y), 3), 0)
            << "angle " << c.angle << " pixel " << x << "," << y;
      }
  }
  // Without a destination the image itself turns.
  TBitmap3U8 self;
  MakeNoise(self, 5, 3, 11);
  // Turning the image itself by -90 must give the same bytes, stride included, as turning the same
  // noise by 270 into a separate image.
  ASSERT_TRUE(self.RotateExact(-90, nullptr));
  TBitmap3U8 viaDest;
  ASSERT_TRUE(src.RotateExact(270, &viaDest));
  EXPECT_EQ(self.width, 3);
  EXPECT_EQ(Bytes(self), Bytes(viaDest));
}

TEST(RotateExact, FloatSamplesPassThroughBytes) {
  TBitmap3Float src;
  ASSERT_TRUE(src.Create(4, 2, 2.0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) src.Pixel(x, y)[c] = 2.0f * static_cast<float>(x * 60 + y * 7 + c) / 255.0f + 1e-4f;
  TBitmap3Float dst;
  ASSERT_TRUE(src.RotateExact(90, &dst));
  // The maximum sample value given to Create must carry over to the destination unchanged.
  EXPECT_EQ(dst.GetMaxValueExact(), 2.0);
  ASSERT_EQ(dst.width, 2);
  ASSERT_EQ(dst.height, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) {
        const TPoint p = kQuarterLeft(x, y, 4, 2);
        EXPECT_NEAR(dst.Pixel(p.x, p.y)[c], 2.0f * static_cast<float>(x * 60 + y * 7 + c) / 255.0f, 1e-5);
      }
}

// dst starts at 1x1, so the call must resize it to 6x4. Turning with nullptr or with the source as
// its own destination must leave every byte as it was.
TEST(RotateExact, ZeroAndFullTurnsCopy) {
  TBitmap3U8 src;
  MakeNoise(src, 6, 4, 2);
  const std::vector<uint8_t> original = Bytes(src);
  for (int32_t angle : {0, 360}) {
    TBitmap3U8 dst;
    ASSERT_TRUE(dst.Create(1, 1));
    ASSERT_TRUE(src.RotateExact(angle, &dst)) << angle;
    EXPECT_EQ(dst.width, 6);
    EXPECT_EQ(dst.height, 4);
    EXPECT_EQ(Bytes(dst), original) << angle;
    ASSERT_TRUE(src.RotateExact(angle, nullptr));
    ASSERT_TRUE(src.RotateExact(angle, &src));
    EXPECT_EQ(Bytes(src), original) << angle;
  }
}

// The 3x3 square covers columns 9-11 and rows 6-8, which includes the pivot pixel (10, 7). That
// pixel must stay red within 2 at every angle.
TEST(RotateExact, OtherAnglesTurnAboutTheCentreKeepingTheSize) {
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(21, 15));
  src.Fill(40, 80, 120);
  src.FillRect(MakeRect(9, 6, 3, 3), 250, 10, 10);  // red square on the centre
  for (int32_t angle : {45, 1, 359, -30}) {
    TBitmap3U8 dst;
    ASSERT_TRUE(src.RotateExact(angle, &dst)) << angle;
    EXPECT_EQ(dst.width, 21);
    EXPECT_EQ(dst.height, 15);
    EXPECT_NEAR(dst.Pixel(10, 7)[0], 250, 2) << angle;
    EXPECT_NEAR(dst.Pixel(10, 7)[1], 10, 2) << angle;
  }
}

// A refused angle fails both with and without a destination, and the source bytes are compared
// after each attempt.
TEST(RotateExact, RefusesOtherValuesAndDestinationsOfAnotherType) {
  TBitmap3U8 src;
  MakeNoise(src, 4, 3, 9);
  const std::vector<uint8_t> original = Bytes(src);
  for (int32_t angle : {361, 720, -360, -1001, 1000, -2001}) {
    TBitmap3U8 dst;
    EXPECT_FALSE(src.RotateExact(angle, &dst)) << angle;
    EXPECT_FALSE(src.RotateExact(angle, nullptr)) << angle;
    EXPECT_EQ(Bytes(src), original) << angle;
  }
  // An 8-bit source refuses a float destination even for angle 0, which would otherwise be a plain
  // copy.
  TBitmap3Float other;
  EXPECT_FALSE(src.RotateExact(90, &other));
  EXPECT_FALSE(src.RotateExact(0, &other));
}

// The 18 samples run from -250 to 600 in steps of 50, nine per row. Angle 0 copies them along with
// maxValue, 360 succeeds in place, and every turn, flip or free angle is refused.
TEST(RotateExact, SixteenBitImagesOnlyCopy) {
  TBitmap3S16 src;
  ASSERT_TRUE(src.Create(3, 2, 1000));
  for (int i = 0; i < 18; ++i) src.Row(i / 9)[i % 9] = static_cast<int16_t>(i * 50 - 250);
  TBitmap3S16 dst;
  ASSERT_TRUE(src.RotateExact(0, &dst));
  EXPECT_EQ(dst.maxValue, 1000);
  EXPECT_EQ(Bytes(dst), Bytes(src));
  ASSERT_TRUE(src.RotateExact(360, nullptr));
  for (int32_t angle : {90, 180, -90, 45, -1000, -2000}) EXPECT_FALSE(src.RotateExact(angle, &dst)) << angle;
}

}  // namespace
