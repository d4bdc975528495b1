/*
 * Exercises the single-channel bitmap template with 8-bit, 16-bit, 32-bit and float samples. It
 * covers creation and buffer reuse, refusal of sizes that cannot be described without disturbing
 * the current image, uniformity checks, borrowed buffers, rotations, flips, resizing, 8-bit
 * rectangle operations, scratch memory, cloning and roll. Typed tests run once for each sample
 * type; the others use one fixed type where the expected values depend on that type's arithmetic.
 * Rectangles are written as {left, top, right, bottom} with right and bottom exclusive, so a
 * rectangle whose right edge is one past the width lies partly outside the image.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "core/image/TBitmap1Core.h"

namespace {

// Empty fixture whose only job is to carry the sample type into each TYPED_TEST.
template <typename T>
class Bitmap1Typed : public ::testing::Test {};
using SampleTypes = ::testing::Types<uint8_t, int16_t, int32_t, float>;
TYPED_TEST_SUITE(Bitmap1Typed, SampleTypes);

TYPED_TEST(Bitmap1Typed, CreateUsesTightStrideAndSampleCode) {
  TBitmap1Core<TypeParam> img;
  // A stride of 0 asks for packed rows: 13 samples take 13 * sizeof(TypeParam) bytes.
  ASSERT_TRUE(img.Create(13, 7, TypeParam(1), 0));
  EXPECT_EQ(img.stride, static_cast<int32_t>(13 * sizeof(TypeParam)));
  EXPECT_EQ(img.sampleType, TSampleTraits<TypeParam>::code);
  EXPECT_TRUE(img.ownsData);
  EXPECT_GE(img.capacity, 13u * 7u * sizeof(TypeParam));
  // A stride smaller than a packed row is refused.
  EXPECT_FALSE(img.Create(13, 7, TypeParam(1), static_cast<int32_t>(12 * sizeof(TypeParam))));
}

TYPED_TEST(Bitmap1Typed, CreateReuseKeepsLargeEnoughBuffer) {
  TBitmap1Core<TypeParam> img;
  ASSERT_TRUE(img.Create(64, 64, TypeParam(1), 0));
  TypeParam* first = img.data;
  // Shrinking to 32 x 40 fits inside the 64 x 64 buffer, so the pointer must stay the same.
  // Growing to 128 x 128 has to allocate, and the fill that follows shows the whole larger buffer
  // is writable.
  ASSERT_TRUE(img.CreateReuse(32, 40, TypeParam(1), 0));
  EXPECT_EQ(img.data, first);
  ASSERT_TRUE(img.CreateReuse(128, 128, TypeParam(1), 0));
  EXPECT_GE(img.capacity, 128u * 128u * sizeof(TypeParam));
  img.Fill(TypeParam(3));  // the whole new buffer is writable
  EXPECT_TRUE(img.IsUniform(img.Bounds(), TypeParam(3)));
}

// Each refused call must leave the width, height and samples as the last successful Create set
// them.
TYPED_TEST(Bitmap1Typed, SizesThatCannotBeDescribedFailAndKeepTheImage) {
  TBitmap1Core<TypeParam> img;
  ASSERT_TRUE(img.Create(4, 4, TypeParam(1), 0));
  img.Fill(TypeParam(2));
  // A row of INT32_MAX wide samples only fits a 32-bit stride for 1-byte samples.
  if (sizeof(TypeParam) > 1) {
    // INT32_MAX samples of two or more bytes need more than INT32_MAX bytes per row, which a
    // 32-bit stride cannot hold; for uint8_t the row fits, so the check is skipped.
    EXPECT_FALSE(img.Create(INT32_MAX, 2, TypeParam(1), 0));
  }
  EXPECT_FALSE(img.Create(-5, 3, TypeParam(1), 0));
  EXPECT_FALSE(img.CreateReuse(3, -5, TypeParam(1), 0));
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 4);
  EXPECT_TRUE(img.IsUniform(img.Bounds(), TypeParam(2)));
}

// One differing sample anywhere inside the rectangle is found, whatever the rectangle's width
// and offset (8-bit rows are tested in blocks); samples just outside it do not count.
TYPED_TEST(Bitmap1Typed, IsUniformFindsOneDifferentSampleAnywhereInTheRectangle) {
  TBitmap1Core<TypeParam> img;
  ASSERT_TRUE(img.Create(48, 3, TypeParam(9), 0));
  img.Fill(TypeParam(7));
  for (int32_t left : {0, 1, 5}) {
    // The bound left + width + 1 <= 48 keeps the sample to the right of the rectangle inside the
    // 48-wide row, so it can serve as a decoy.
    for (int32_t width = 1; left + width + 1 <= 48; ++width) {
      const TRect rect{left, 1, left + width, 2};
      // Decoys of 8 on both sides show the scan stops at the rectangle's edges; the Fill at the
      // end of each width clears them.
      img.At(left + width, 1) = TypeParam(8);  // beside the rectangle
      if (left > 0) img.At(left - 1, 1) = TypeParam(8);
      EXPECT_TRUE(img.IsUniform(rect, TypeParam(7))) << left << "+" << width;
      // Each position inside the rectangle is changed in turn and then restored, so every offset
      // is tested for every width.
      for (int32_t x = rect.left; x < rect.right; ++x) {
        img.At(x, 1) = TypeParam(6);
        EXPECT_FALSE(img.IsUniform(rect, TypeParam(7))) << left << "+" << width << " at " << x;
        img.At(x, 1) = TypeParam(7);
      }
      img.Fill(TypeParam(7));
    }
  }
}

TYPED_TEST(Bitmap1Typed, RotateByWholeTurnsCopiesExactly) {
  TBitmap1Core<TypeParam> src, dst;
  ASSERT_TRUE(src.Create(9, 6, TypeParam(100), 0));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) src.At(x, y) = static_cast<TypeParam>(x * 7 + y * 3);
  // Whole turns, positive or negative, must give an exact copy with no resampling error.
  for (float angle : {0.0f, 360.0f, -360.0f, 720.0f}) {
    ASSERT_TRUE(dst.Rotate(angle, src));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(dst.At(x, y), src.At(x, y)) << angle;
  }
}

TEST(Bitmap1Core, AttachLeavesBorrowedBufferAlive) {
  std::vector<uint8_t> buffer(8 * 3, 42);
  {
    TBitmap1U8 img;
    ASSERT_TRUE(img.Create(2, 2, 255));
    // Attaching a 6 x 3 view with an 8-byte stride replaces the owned 2 x 2 image. The image then
    // owns nothing (capacity 0), and leaving the scope must not free the vector, which is read
    // afterwards.
    img.Attach(buffer.data(), 6, 3, 8);
    EXPECT_FALSE(img.ownsData);
    EXPECT_EQ(img.capacity, 0u);
    img.FillRect({0, 0, 6, 3}, 7);
    ASSERT_TRUE(img.EnsureScratch(100));
  }
  EXPECT_EQ(buffer[0], 7);
  // Columns 0..5 of each 8-byte row are pixels, so buffer[6] is row 0's first padding byte and
  // buffer[13] is column 5 of row 1.
  EXPECT_EQ(buffer[6], 42);  // padding untouched
  EXPECT_EQ(buffer[8 + 5], 7);
}

TEST(Bitmap1Core, Rotate90OfNonSquareKeepsSizeAndMirrorsCorners) {
  TBitmap1U8 src, dst;
  // Values 10 + x + 12 y run from 10 to 81 without repeats, so every output can be traced to one
  // source sample.
  ASSERT_TRUE(src.Create(12, 6, 255));
  std::set<uint8_t> values;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) values.insert(src.At(x, y) = static_cast<uint8_t>(10 + x + 12 * y));
  // Unlike Rotate90, Rotate keeps the source's 12 x 6 size.
  ASSERT_TRUE(dst.Rotate(90.0f, src));
  ASSERT_EQ(dst.width, 12);
  ASSERT_EQ(dst.height, 6);
  // At 90 degrees the 16.16 positions are whole, so every output is a source sample.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_TRUE(values.count(dst.At(x, y))) << x << "," << y;
  // A quarter turn: along an output row the source position walks a column (values step by
  // one source row, 12), down an output column it walks a row (values step by 1). At a
  // reflection the position turns back, repeating a sample once.
  int rowSteps = 0, colSteps = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x + 1 < 12; ++x) {
      const int d = std::abs(dst.At(x + 1, y) - dst.At(x, y));
      EXPECT_TRUE(d == 12 || d == 0) << x << "," << y;
      rowSteps += d == 12;
    }
  for (int y = 0; y + 1 < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      const int d = std::abs(dst.At(x, y + 1) - dst.At(x, y));
      EXPECT_TRUE(d == 1 || d == 0) << x << "," << y;
      colSteps += d == 1;
    }
  // More than half of the 66 horizontal pairs must step by 12, and more than half of the 60
  // vertical pairs by 1; the zero steps at reflections are allowed, but only as a minority.
  EXPECT_GT(rowSteps, 6 * 11 / 2);
  EXPECT_GT(colSteps, 5 * 12 / 2);
  // Corners are reflections, not a fill colour: they differ from each other.
  std::set<uint8_t> corners = {dst.At(0, 0), dst.At(11, 0), dst.At(0, 5), dst.At(11, 5)};
  EXPECT_GT(corners.size(), 1u);
}

TEST(Bitmap1Core, RotateOfOneSampleWideSourceCopies) {
  TBitmap1U8 src, dst;
  ASSERT_TRUE(src.Create(1, 5, 255));
  for (int y = 0; y < 5; ++y) src.At(0, y) = static_cast<uint8_t>(y * 9);
  // A source one sample wide comes back unchanged whatever the angle.
  ASSERT_TRUE(dst.Rotate(33.0f, src));
  for (int y = 0; y < 5; ++y) EXPECT_EQ(dst.At(0, y), y * 9);
}

TEST(Bitmap1Core, RotateAnyAngleStaysInsideTheSource) {
  // Small and odd sizes exercise every reflection; ASan catches an out-of-range read.
  std::mt19937 rng(7);
  for (int32_t w : {2, 3, 5, 17}) {
    for (int32_t h : {2, 4, 9}) {
      TBitmap1Float src, dst;
      ASSERT_TRUE(src.Create(w, h, 1.0f));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.At(x, y) = static_cast<float>(rng() % 256);
      for (float angle : {1.0f, 45.0f, 133.0f, 181.0f, -17.0f, 359.0f}) {
        ASSERT_TRUE(dst.Rotate(angle, src));
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            EXPECT_GE(dst.At(x, y), 0.0f);
            EXPECT_LE(dst.At(x, y), 256.0f);
          }
      }
    }
  }
}

TEST(Bitmap1Core, Rotate90Turns) {
  TBitmap1S16 src, dst;
  ASSERT_TRUE(src.Create(3, 2, 100));
  // 0 1 2 / 3 4 5
  for (int i = 0; i < 6; ++i) src.At(i % 3, i / 3) = static_cast<int16_t>(i);
  struct Case {
    int angle;
    int w, h;
    std::vector<int16_t> rows;
  };
  // Rotate90 swaps width and height for 90 and 270. At 90, output row 0 is 2 5, the source's right
  // column read top to bottom, so the turn is counterclockwise; at 270 the left column is read
  // bottom to top.
  const Case cases[] = {
      {90, 2, 3, {2, 5, 1, 4, 0, 3}},
      {270, 2, 3, {3, 0, 4, 1, 5, 2}},
      {180, 3, 2, {5, 4, 3, 2, 1, 0}},
      {0, 3, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dst.Rotate90(c.angle, src)) << c.angle;
    ASSERT_EQ(dst.width, c.w);
    ASSERT_EQ(dst.height, c.h);
    for (int i = 0; i < c.w * c.h; ++i) EXPECT_EQ(dst.At(i % c.w, i / c.w), c.rows[i]) << c.angle << " at " << i;
  }
  // Only multiples of 90 are accepted; 45 is refused.
  EXPECT_FALSE(dst.Rotate90(45, src));
}

TEST(Bitmap1Core, Rotate90LargeImageCrossesTiles) {
  TBitmap1U8 src, dst, back;
  ASSERT_TRUE(src.Create(301, 259, 255));
  std::mt19937 rng(3);
  for (int y = 0; y < 259; ++y)
    for (int x = 0; x < 301; ++x) src.At(x, y) = static_cast<uint8_t>(rng());
  ASSERT_TRUE(dst.Rotate90(90, src));
  ASSERT_TRUE(back.Rotate90(270, dst));
  // A 90 turn followed by a 270 turn must give back every byte of the 301 x 259 random source.
  for (int y = 0; y < 259; ++y) ASSERT_EQ(0, std::memcmp(back.Row(y), src.Row(y), 301));
}

TEST(Bitmap1Core, FlipMirrorsAndTurnsUpsideDown) {
  TBitmap1U8 src, dst;
  ASSERT_TRUE(src.Create(3, 2, 255));
  for (int i = 0; i < 6; ++i) src.At(i % 3, i / 3) = static_cast<uint8_t>(i);
  // Flip(false) mirrors left to right, so dst(0,0) takes src(2,0) = 2. Flip(true) turns the image
  // upside down, so dst(0,0) takes src(0,1) = 3. Flipping that result in place again restores the
  // source.
  ASSERT_TRUE(dst.Flip(false, src));
  EXPECT_EQ(dst.At(0, 0), 2);
  EXPECT_EQ(dst.At(2, 1), 3);
  ASSERT_TRUE(dst.Flip(true, src));
  EXPECT_EQ(dst.At(0, 0), 3);
  EXPECT_EQ(dst.At(2, 1), 2);
  ASSERT_TRUE(dst.Flip(true, dst));  // in place
  EXPECT_EQ(dst.At(0, 0), 0);
}

TEST(Bitmap1Core, ResizeNearest) {
  TBitmap1U8 src, dst;
  ASSERT_TRUE(src.Create(1, 6, 255));
  for (int y = 0; y < 6; ++y) src.At(0, y) = static_cast<uint8_t>(50 + y);
  ASSERT_TRUE(dst.ResizeNearest(4, 3, src));
  EXPECT_TRUE(dst.IsUniform(dst.Bounds(), 50));

  ASSERT_TRUE(src.Create(5, 1 + 1, 255));
  for (int x = 0; x < 5; ++x) src.At(x, 0) = src.At(x, 1) = static_cast<uint8_t>(x);
  ASSERT_TRUE(dst.ResizeNearest(8, 2, src));
  // step = (4 << 16) / 8 = 0.5: columns 0 0 1 1 2 2 3 3, the last column only in the limit.
  const uint8_t expected[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.At(x, 0), expected[x]);
}

TEST(Bitmap1Core, Upsample2xNearestAlignsPairsToEvenColumns) {
  TBitmap1U8 src, dst;
  ASSERT_TRUE(src.Create(4, 2, 255));
  for (int x = 0; x < 4; ++x) src.At(x, 0) = src.At(x, 1) = static_cast<uint8_t>(10 * (x + 1));
  ASSERT_TRUE(dst.Create(8, 2, 255));
  dst.Fill(0);
  dst.Upsample2xNearest({1, 0, 7, 2}, src, {0, 0});
  // Column 1 repeats the first source column once, then pairs (2,3), (4,5), then 6 alone.
  const uint8_t expected[8] = {0, 10, 20, 20, 30, 30, 40, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.At(x, 1), expected[x]) << x;
}

TEST(Bitmap1Core, EightBitRectOperations) {
  TBitmap1U8 img, src;
  ASSERT_TRUE(img.Create(4, 1, 255));
  ASSERT_TRUE(src.Create(4, 1, 255));
  const uint8_t base[4] = {0, 100, 200, 255};
  // Restores 0 100 200 255 before each case, so every expected row is measured from the same
  // start.
  auto reset = [&] { std::memcpy(img.Row(0), base, 4); };
  struct Case {
    const char* name;
    std::function<void()> op;
    uint8_t expected[4];
  };
  for (int x = 0; x < 4; ++x) src.At(x, 0) = 255;
  // Invert starts at column 1, so column 0 keeps its 0. Threshold 150 sends 0 and 100 to 0, and
  // 200 and 255 to 255. Remap with bounds 100..200 sends values at or beyond the bounds to 0 or
  // 255. Equal bounds, and a rectangle past the width, leave the row unchanged.
  const Case cases[] = {
      {"invert", [&] { img.InvertRect({1, 0, 4, 1}); }, {0, 155, 55, 0}},
      {"threshold", [&] { img.ThresholdRect({0, 0, 4, 1}, 150); }, {0, 0, 255, 255}},
      // w1 = 70 * 255 / 100 = 178, w2 = 30 * 255 / 100 = 76
      {"mix 30%", [&] { img.MixRect(30, {0, 0, 4, 1}, src, {0, 0}); }, {178, 207, 237, 254}},
      {"remap", [&] { img.RemapRangeRect({0, 0, 4, 1}, 0, 255, 100, 200); }, {0, 0, 255, 255}},
      {"remap equal bounds", [&] { img.RemapRangeRect({0, 0, 4, 1}, 0, 255, 7, 7); }, {0, 100, 200, 255}},
      {"fill too wide", [&] { img.FillRect({0, 0, 5, 1}, 9); }, {0, 100, 200, 255}},
  };
  // For mix, the image sample is weighted 76 and the all-255 source 178, summed and divided by 255
  // with truncation: at column 1, (100 * 76 + 255 * 178) / 255 = 207.8, which gives 207.
  for (const Case& c : cases) {
    reset();
    c.op();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.At(x, 0), c.expected[x]) << c.name << " at " << x;
  }
  // Remap of a middle value: (150 - 100) * 255 / 100 = 127.5 -> 127.
  reset();
  img.At(1, 0) = 150;
  img.RemapRangeRect({1, 0, 2, 1}, 0, 255, 100, 200);
  EXPECT_EQ(img.At(1, 0), 127);
}

// Each output is the sum of its 2 x 2 block divided by 4, with the remainder dropped.
TEST(Bitmap1Core, Downsample2x2AverageTruncates) {
  TBitmap1U8 src, dst;
  ASSERT_TRUE(src.Create(4, 2, 255));
  const uint8_t v[8] = {1, 2, 10, 10, 3, 4, 10, 11};
  for (int i = 0; i < 8; ++i) src.At(i % 4, i / 4) = v[i];
  ASSERT_TRUE(dst.Create(2, 1, 255));
  dst.Downsample2x2Average(src);
  EXPECT_EQ(dst.At(0, 0), 2);   // 10 / 4
  EXPECT_EQ(dst.At(1, 0), 10);  // 41 / 4
}

TEST(Bitmap1Core, ScratchGrowsAndKeepsContents) {
  TBitmap1U8 img;
  ASSERT_TRUE(img.EnsureScratch(16));
  std::memset(img.scratch, 5, 16);
  void* first = img.scratch;
  // A smaller request keeps the same block; growing it to 4096 bytes must carry over the first 16.
  ASSERT_TRUE(img.EnsureScratch(8));
  EXPECT_EQ(img.scratch, first);
  ASSERT_TRUE(img.EnsureScratch(4096));
  EXPECT_EQ(static_cast<uint8_t*>(img.scratch)[15], 5);
  EXPECT_GE(img.scratchCapacity, 4096u);
}

TEST(Bitmap1Core, CloneCopiesPixelsTightly) {
  std::vector<float> buffer(10 * 3, 0.5f);
  TBitmap1Float img;
  // Four floats per row in a 40-byte stride (ten floats) leaves six floats of padding; the clone
  // packs its rows to 16 bytes and keeps maxValue.
  img.Attach(buffer.data(), 4, 3, 40);
  img.maxValue = 2.0f;
  auto copy = img.Clone(true);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->stride, 16);
  EXPECT_EQ(copy->maxValue, 2.0f);
  EXPECT_TRUE(copy->IsUniform(copy->Bounds(), 0.5f));
}

}  // namespace

namespace {

// Roll shifts contents cyclically: output (x, y) holds source ((x - off.x) mod 7, (y - off.y) mod
// 5). Offsets equal to the size, negative, or larger than it must wrap the same way; for example
// {-9, 12} acts as {5, 2}.
TYPED_TEST(Bitmap1Typed, RollMatchesModularShift) {
  TBitmap1Core<TypeParam> src;
  ASSERT_TRUE(src.Create(7, 5, TypeParam(100), 0));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src.At(x, y) = TypeParam(y * 7 + x);
  const TPoint offsets[] = {{0, 0}, {1, 0}, {0, 1}, {3, 2}, {4, 3}, {6, 4}, {7, 5}, {-2, -1}, {-9, 12}};
  for (TPoint off : offsets) {
    auto rolled = src.Clone(true);
    ASSERT_TRUE(rolled->Roll(off));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(rolled->At(x, y), src.At(((x - off.x) % 7 + 7) % 7, ((y - off.y) % 5 + 5) % 5))
            << off.x << "," << off.y << " at " << x << "," << y;
  }
}

}  // namespace
