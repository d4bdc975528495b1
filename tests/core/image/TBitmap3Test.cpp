/*
 * Tests the three-channel bitmaps with 8-bit, 16-bit and float samples: factory defaults, stride
 * and size checks, cloning, copies from buffers, right-angle and free rotation, flips, roll and
 * wrapped copies. It also covers per-pixel arithmetic with mixed 8-bit and 16-bit operands,
 * blending, mask selection, drawing, brightness, maximum-value rescaling and operations a type
 * reports as unsupported. Most checks fill 8-bit images from a seeded generator and compare whole
 * pixels with SamePixel, so each expected layout is written as a coordinate mapping and not as
 * literal values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"

namespace {

// Fills only the 3 * width visible bytes of each row; any padding keeps whatever Create left
// there.
void FillRandom(TBitmap3U8& img, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < img.height; ++y) {
    uint8_t* p = img.Row(y);
    for (int32_t i = 0; i < 3 * img.width; ++i) p[i] = static_cast<uint8_t>(rng());
  }
}

// Compares all three channels of one pixel in each image.
bool SamePixel(const TBitmap3U8& a, int ax, int ay, const TBitmap3U8& b, int bx, int by) {
  return std::memcmp(a.Pixel(ax, ay), b.Pixel(bx, by), 3) == 0;
}

TEST(Bitmap3, FactoryAndDefaults) {
  struct Case {
    TSampleType type;
    double defaultMax;
    int32_t pixelBytes;
    int32_t sampleClass;
  };
  // For each sample type: the default maximum, bytes per pixel and the sample class the interface
  // reports.
  const Case cases[] = {{kSampleU8, 255, 3, 1}, {kSampleS16, 32767, 6, 1}, {kSampleFloat, 1.0, 12, 3}};
  for (const Case& c : cases) {
    auto img = NewBitmap3(c.type);
    ASSERT_TRUE(img) << c.type;
    EXPECT_EQ(img->GetSampleType(), c.type);
    EXPECT_FALSE(img->HasPixels());
    ASSERT_TRUE(img->Create(7, 5, 0, 0));
    EXPECT_EQ(img->GetMaxValueExact(), c.defaultMax);
    EXPECT_EQ(img->GetStride(), 7 * c.pixelBytes);
    EXPECT_EQ(img->GetSampleClass(), c.sampleClass);
    EXPECT_EQ(img->GetRowPadding(), 0);
  }
  // Codes that match none of the three sample types give no image.
  EXPECT_EQ(NewBitmap3(2), nullptr);
  EXPECT_EQ(NewBitmap3(-1), nullptr);
}

TEST(Bitmap3, CreateRefusesShortStrideAndHugeSizes) {
  TBitmap3Float img;
  EXPECT_FALSE(img.Create(10, 10, 0, 100));             // 10 * 12 bytes do not fit 100
  // 400000000 pixels of 12 bytes come to 4.8e9 bytes, more than a 32-bit stride can hold.
  EXPECT_FALSE(img.Create(400000000, 4, 0, 0));         // row beyond a 32-bit stride
  EXPECT_FALSE(img.Create(-1, 4, 0, 0));
  // After three refusals the image still has no pixels.
  EXPECT_FALSE(img.HasPixels());
  ASSERT_TRUE(img.Create(10, 10, 0, 128));
  // Ten pixels take 120 bytes, so a 128-byte stride leaves 8 bytes of padding.
  EXPECT_EQ(img.GetRowPadding(), 8);
}

TEST(Bitmap3, CloneKeepsPaddedStride) {
  TBitmap3U8 img;
  // Five pixels take 15 bytes, and the 20-byte stride adds 5 bytes of padding, which both the
  // shallow and the deep clone keep.
  ASSERT_TRUE(img.Create(5, 4, 0, 20));
  FillRandom(img, 1);
  for (bool copy : {false, true}) {
    auto clone = img.Clone(copy);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetStride(), 20);
    EXPECT_EQ(clone->GetSampleType(), kSampleU8);
    if (copy) {
      // Only the 15 pixel bytes of each row are compared.
      for (int y = 0; y < 4; ++y) EXPECT_EQ(0, std::memcmp(clone->RowPtr(y), img.RowPtr(y), 15));
    }
  }
}

TEST(Bitmap3, CreateFromBufferCopiesWithStride) {
  std::vector<uint8_t> src(16 * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i);
  TBitmap3U8 img;
  ASSERT_TRUE(img.CreateFromBuffer(src.data(), 4, 3, 0, 16));
  EXPECT_EQ(img.GetStride(), 16);
  // The source bytes equal their offsets, and pixel (1, 2) starts at byte 2 * 16 + 1 * 3 = 35.
  EXPECT_EQ(img.Pixel(1, 2)[0], 35);
}

TEST(Bitmap3, Rotate90And180) {
  TBitmap3U8 src, dst;
  ASSERT_TRUE(src.Create(3, 2));
  FillRandom(src, 2);
  // At 90 the sizes swap and output (y, 2 - x) holds source (x, y), so the source's top-right
  // pixel becomes the top-left. At 270 it lands at (1 - y, x), and at 180 at (2 - x, 1 - y) with
  // the size kept.
  ASSERT_TRUE(dst.Rotate90(90, src));
  ASSERT_EQ(dst.width, 2);
  ASSERT_EQ(dst.height, 3);
  EXPECT_TRUE(SamePixel(dst, 0, 0, src, 2, 0));  // top-left is the source's top-right
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_TRUE(SamePixel(dst, y, 2 - x, src, x, y));
    }
  ASSERT_TRUE(dst.Rotate90(270, src));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(SamePixel(dst, 1 - y, x, src, x, y));
  ASSERT_TRUE(dst.Rotate90(180, src));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(SamePixel(dst, 2 - x, 1 - y, src, x, y));
  EXPECT_FALSE(dst.Rotate90(45, src));
}

TEST(Bitmap3, Rotate90RoundTripAcrossTiles) {
  TBitmap3U8 src, a, b;
  ASSERT_TRUE(src.Create(203, 97));
  FillRandom(src, 3);
  ASSERT_TRUE(a.Rotate90(90, src));
  ASSERT_TRUE(b.Rotate90(270, a));
  for (int y = 0; y < 97; ++y) ASSERT_EQ(0, std::memcmp(b.Row(y), src.Row(y), 203 * 3));
}

TEST(Bitmap3, FlipInPlaceAndFromSource) {
  TBitmap3U8 src, dst;
  ASSERT_TRUE(src.Create(4, 3));
  FillRandom(src, 4);
  // Flip(false) mirrors the columns and Flip(true) the rows; flipping the upside-down result in
  // place gives the source back.
  ASSERT_TRUE(dst.Flip(false, src));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(SamePixel(dst, 3 - x, y, src, x, y));
  ASSERT_TRUE(dst.Flip(true, src));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(SamePixel(dst, x, 2 - y, src, x, y));
  ASSERT_TRUE(dst.Flip(true, dst));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(dst.Row(y), src.Row(y), 12));
}

TEST(Bitmap3, RotateBilinearOnlyForEightBit) {
  TBitmap3U8 src, dst;
  ASSERT_TRUE(src.Create(16, 9));
  FillRandom(src, 5);
  // At 0 degrees the bilinear rotation is an exact copy; other angles only have to succeed and
  // keep the size. Float images refuse both kinds of rotation.
  ASSERT_TRUE(dst.RotateBilinear(0.0f, src));
  for (int y = 0; y < 9; ++y) EXPECT_EQ(0, std::memcmp(dst.Row(y), src.Row(y), 48));
  ASSERT_TRUE(dst.RotateNearest(30.0f, src));
  ASSERT_TRUE(dst.RotateBilinear(-75.0f, src));
  EXPECT_EQ(dst.width, 16);
  TBitmap3Float f, g;
  ASSERT_TRUE(f.Create(4, 4));
  EXPECT_FALSE(g.RotateBilinear(10.0f, f));
  EXPECT_FALSE(g.RotateNearest(10.0f, f));
}

TEST(Bitmap3, RollMatchesModularShift) {
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(7, 5));
  FillRandom(src, 6);
  // Offsets equal to the size, such as {7, 5}, wrap to no shift at all.
  const TPoint offsets[] = {{0, 0}, {1, 0}, {0, 1}, {3, 2}, {4, 3}, {6, 4}, {7, 5}, {2, 0}, {0, 4}};
  for (TPoint off : offsets) {
    auto rolled = src.Clone(true);
    ASSERT_TRUE(rolled->Roll(off));
    const auto& r = static_cast<const TBitmap3U8&>(*rolled);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_TRUE(SamePixel(r, x, y, src, ((x - off.x) % 7 + 7) % 7, ((y - off.y) % 5 + 5) % 5))
            << off.x << "," << off.y << " at " << x << "," << y;
  }
}

TEST(Bitmap3, WrappedCopiesMatchModularReference) {
  TBitmap3U8 canvas, patch;
  ASSERT_TRUE(canvas.Create(10, 8));
  ASSERT_TRUE(patch.Create(4, 3));
  FillRandom(patch, 7);
  // Every origin wraps modulo 10 and 8, whether at the far corner, negative, inside or past the
  // canvas: {12, 9} puts the patch's top-left pixel at (2, 1).
  const TPoint origins[] = {{8, 6}, {-2, -1}, {3, 2}, {9, 0}, {0, 7}, {12, 9}};
  for (TPoint o : origins) {
    // Refilling the canvas before each origin keeps pixels pasted earlier from matching by chance.
    canvas.Fill(1, 2, 3);
    ASSERT_TRUE(canvas.PasteWrapped(o, patch));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(SamePixel(canvas, ((o.x + x) % 10 + 10) % 10, ((o.y + y) % 8 + 8) % 8, patch, x, y));
    // Reading back from the same place wrapping around the canvas gives the patch again.
    TBitmap3U8 back;
    ASSERT_TRUE(back.Create(4, 3));
    // CopyWrapped reads from the same modular positions, so the round trip must give back every
    // byte of the patch.
    back.CopyWrapped(canvas, o);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(back.Row(y), patch.Row(y), 12));
  }
  // A patch wider than the canvas cannot be split.
  TBitmap3U8 wide;
  ASSERT_TRUE(wide.Create(11, 1));
  EXPECT_FALSE(canvas.PasteWrapped({0, 0}, wide));
}

TEST(Bitmap3, ArithmeticAndMixedTypes) {
  TBitmap3U8 a, b, out;
  ASSERT_TRUE(a.Create(1, 1));
  ASSERT_TRUE(b.Create(1, 1));
  ASSERT_TRUE(out.Create(1, 1));
  a.Fill(200, 10, 0);
  b.Fill(100, 200, 0);
  const TRect r = {0, 0, 1, 1};
  // AddClamped saturates at 255 (200 + 100). AddRect wraps modulo 256 (300 - 256 = 44).
  // SubtractRect computes a minus b and wraps (10 - 200 = -190, plus 256 gives 66).
  out.AddClampedRect(r, a, b);
  EXPECT_EQ(out.Pixel(0, 0)[0], 255);
  EXPECT_EQ(out.Pixel(0, 0)[1], 210);
  out.AddRect(r, a, b);
  EXPECT_EQ(out.Pixel(0, 0)[0], 44);  // 300 wraps
  out.SubtractRect(r, a, b);
  EXPECT_EQ(out.Pixel(0, 0)[0], 100);
  EXPECT_EQ(out.Pixel(0, 0)[1], 66);  // -190 wraps

  TBitmap3S16 diff;
  ASSERT_TRUE(diff.Create(1, 1));
  // SubtractU8 stores the first operand minus the second in signed 16-bit samples without
  // wrapping: 100 - 200 = -100 and 200 - 10 = 190.
  diff.SubtractU8(r, b, a);
  EXPECT_EQ(diff.Pixel(0, 0)[0], -100);
  EXPECT_EQ(diff.Pixel(0, 0)[1], 190);
  a.Fill(10, 0, 0);
  b.Fill(200, 0, 0);
  diff.Subtract(a, b);  // routed to the mixed operation by the 8-bit operand
  EXPECT_EQ(diff.Pixel(0, 0)[0], -190);

  // Adding a 16-bit difference back onto an 8-bit image, either operand order.
  a.Fill(200, 5, 250);
  const int16_t d[3] = {-30, -10, 20};
  diff.SetPixelRaw(0, 0, d);
  // Adding the signed difference clamps to 0..255: 200 - 30 = 170, 5 - 10 gives 0, and 250 + 20
  // gives 255. Swapping the operands gives the same result.
  out.AddClamped(a, diff);
  EXPECT_EQ(out.Pixel(0, 0)[0], 170);
  EXPECT_EQ(out.Pixel(0, 0)[1], 0);
  EXPECT_EQ(out.Pixel(0, 0)[2], 255);
  out.Fill(0, 0, 0);
  out.AddClamped(diff, a);
  EXPECT_EQ(out.Pixel(0, 0)[0], 170);

  // 16-bit and float sums clamp to 0 .. maxValue.
  TBitmap3S16 s1, s2, s3;
  // With a maximum of 1000, the sums clamp to 0..1000: 900 + 300 = 1200 gives 1000, and -50 + 20 =
  // -30 gives 0.
  ASSERT_TRUE(s1.Create(1, 1, 1000));
  ASSERT_TRUE(s2.Create(1, 1, 1000));
  ASSERT_TRUE(s3.Create(1, 1, 1000));
  const int16_t v1[3] = {900, -50, 10}, v2[3] = {300, 20, 10};
  s1.SetPixelRaw(0, 0, v1);
  s2.SetPixelRaw(0, 0, v2);
  s3.AddClamped(s1, s2);
  EXPECT_EQ(s3.Pixel(0, 0)[0], 1000);
  EXPECT_EQ(s3.Pixel(0, 0)[1], 0);
  EXPECT_EQ(s3.Pixel(0, 0)[2], 20);
}

TEST(Bitmap3, BlendTruncatesAndClampedBlendClamps) {
  TBitmap3U8 a, b, out;
  TBitmap1Float m;
  ASSERT_TRUE(a.Create(3, 1));
  ASSERT_TRUE(b.Create(3, 1));
  ASSERT_TRUE(out.Create(3, 1));
  ASSERT_TRUE(m.Create(3, 1, 1.0f));
  a.Fill(100, 100, 100);
  b.Fill(201, 0, 255);
  m.At(0, 0) = 0.0f;
  m.At(1, 0) = 0.5f;
  m.At(2, 0) = 1.5f;  // outside 0..1: the plain blend wraps, the clamped one saturates
  // The blend computes a * (1 - m) + b * m and truncates: at m = 0.5, 50 + 100.5 = 150.5 gives
  // 150. At m = 1.5, blue is 332.5, which the plain blend stores as static_cast<uint8_t>(332),
  // that is 76.
  out.Blend(a, b, m);
  EXPECT_EQ(out.Pixel(0, 0)[0], 100);
  EXPECT_EQ(out.Pixel(1, 0)[0], 150);  // 150.5 truncated
  EXPECT_EQ(out.Pixel(1, 0)[1], 50);
  EXPECT_EQ(out.Pixel(2, 0)[2], static_cast<uint8_t>(332));  // 382.5 - 50 = 332.5
  out.BlendClamped(a, b, m);
  // The clamped blend saturates at both ends: 332.5 becomes 255, and green 100 * -0.5 + 0 = -50
  // becomes 0.
  EXPECT_EQ(out.Pixel(2, 0)[2], 255);
  EXPECT_EQ(out.Pixel(2, 0)[1], 0);  // -50 clamps to 0
}

TEST(Bitmap3, SelectByMaskTakesWholePixels) {
  TBitmap3U8 a, b, out;
  TBitmap1U8 m;
  ASSERT_TRUE(a.Create(2, 1));
  ASSERT_TRUE(b.Create(2, 1));
  ASSERT_TRUE(out.Create(2, 1));
  ASSERT_TRUE(m.Create(2, 1, 255));
  a.Fill(1, 2, 3);
  b.Fill(7, 8, 9);
  m.At(0, 0) = 99;
  m.At(1, 0) = 100;
  // A mask value of 100 reaches the threshold 100 and takes b's pixel, while 99 keeps a's; all
  // three channels come from the same image.
  out.SelectByMask(a, b, m, 100);
  EXPECT_EQ(out.Pixel(0, 0)[2], 3);
  EXPECT_EQ(out.Pixel(1, 0)[2], 9);
}

TEST(Bitmap3, DrawingAndGuards) {
  TBitmap3U8 img;
  ASSERT_TRUE(img.Create(5, 4));
  img.Fill(0, 0, 0);
  // The end point is excluded: a line from x 0 to 3 sets columns 0, 1 and 2.
  img.DrawLine({0, 0}, {3, 0}, 255, 0, 0);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(img.Pixel(x, 0)[0], x < 3 ? 255 : 0) << x;
  img.Fill(0, 0, 0);
  img.DrawLine({4, 3}, {0, 1}, 9, 9, 9);  // x-major, backwards: 4 pixels from (4,3)
  const int ys[] = {3, 2, 2, 1};  // minor accumulator 3, 2.5, 2, 1.5 -> integer parts
  for (int i = 0; i < 4; ++i) EXPECT_EQ(img.Pixel(4 - i, ys[i])[0], 9) << i;
  EXPECT_EQ(img.Pixel(0, 1)[0], 0);  // end point not set
  img.Fill(0, 0, 0);
  // A line of zero length draws nothing.
  img.DrawLine({2, 2}, {2, 2}, 1, 1, 1);
  EXPECT_TRUE(img.IsUniformColor(0, 0, 0));

  img.Fill(5, 5, 5);
  img.FillRect({0, 0, 6, 1}, 1, 1, 1);  // wider than the image: nothing
  EXPECT_TRUE(img.IsUniformColor(5, 5, 5));
  // An empty rectangle (left equal to right) reports not uniform.
  EXPECT_FALSE(img.IsUniformColorRect({0, 0, 0, 1}, 5, 5, 5));
  // The outline covers only the rectangle's edges. The top edge at (2, 0) and the last column 3 at
  // (3, 2) change; the interior at (2, 1) and column 0, outside the rectangle, keep 5.
  img.DrawRectOutline({1, 0, 4, 4}, 2, 2, 2);
  EXPECT_EQ(img.Pixel(2, 0)[0], 2);
  EXPECT_EQ(img.Pixel(2, 1)[0], 5);
  EXPECT_EQ(img.Pixel(3, 2)[0], 2);
  EXPECT_EQ(img.Pixel(0, 2)[0], 5);
}

TEST(Bitmap3, BrightnessAndMaximumValues) {
  TBitmap3U8 img;
  ASSERT_TRUE(img.Create(2, 2));
  img.Fill(10, 128, 250);
  // A large positive adjustment saturates every channel at 255.
  img.AdjustBrightness(150);
  EXPECT_TRUE(img.IsUniformColor(255, 255, 255));
  img.Fill(10, 128, 250);
  img.AdjustBrightness(-10);  // minus 25
  EXPECT_TRUE(img.IsUniformColor(0, 103, 225));

  TBitmap3Float f;
  ASSERT_TRUE(f.Create(1, 1));
  f.SetPixel8(0, 0, 255, 51, 0);
  EXPECT_FLOAT_EQ(f.Pixel(0, 0)[0], 1.0f);
  // SetMaxValue rescales the stored samples: 1.0 at maximum 1 becomes 2.0 at maximum 2.
  f.SetMaxValue(2.0);
  EXPECT_FLOAT_EQ(f.Pixel(0, 0)[0], 2.0f);
  f.SetPixel8(0, 0, 51, 0, 0);
  EXPECT_FLOAT_EQ(f.Pixel(0, 0)[0], 51.0f * (2.0f * 0.003921569f));
  uint8_t r, g, b;

  TBitmap3S16 s;
  ASSERT_TRUE(s.Create(1, 1, 1000));
  // With a maximum of 1000, 8-bit values scale by 1000 / 255 with truncation: 128 * 1000 / 255 =
  // 501.96 gives 501, and 1 gives 3.
  s.SetPixel8(0, 0, 255, 128, 1);
  EXPECT_EQ(s.Pixel(0, 0)[0], 1000);
  EXPECT_EQ(s.Pixel(0, 0)[1], 501);
  EXPECT_EQ(s.Pixel(0, 0)[2], 3);
  // Reading back scales the other way: 501 * 255 / 1000 = 127.76 gives 127.
  s.GetPixel8(0, 0, r, g, b);
  EXPECT_EQ(g, 127);
  // SetMaxValue(2000) doubles the stored samples (501 becomes 1002). NormalizeFrom(4000) treats
  // them as written for 4000 and rescales them to the current 2000, halving them back to 501 while
  // the maximum stays 2000.
  s.SetMaxValue(2000);
  EXPECT_EQ(s.Pixel(0, 0)[1], 1002);
  s.NormalizeFrom(4000);  // samples written for a maximum of 4000
  EXPECT_EQ(s.Pixel(0, 0)[1], 501);
  EXPECT_EQ(s.GetMaxValue(), 2000);
}

TEST(Bitmap3, UnsupportedOperationsReportIt) {
  TBitmap3S16 s, t;
  ASSERT_TRUE(s.Create(4, 4));
  ASSERT_TRUE(t.Create(2, 2));
  // The 16-bit image reports each of these as unsupported by returning false.
  EXPECT_FALSE(s.Blur5());
  EXPECT_FALSE(t.Reduce2xEven(s));
  EXPECT_FALSE(t.Reduce2xOdd(s));
  EXPECT_FALSE(s.Expand2x(t));
  EXPECT_FALSE(t.ResizeTo(3, 3, s));
}

TEST(Bitmap3, Upsample2xNearestRect) {
  TBitmap3U8 src, dst;
  ASSERT_TRUE(src.Create(3, 2));
  FillRandom(src, 8);
  ASSERT_TRUE(dst.Create(6, 4));
  // Each source pixel fills a 2 x 2 block: output (x, y) reads source (x / 2, y / 2).
  dst.Upsample2xNearest(src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(SamePixel(dst, x, y, src, x / 2, y / 2));
}

}  // namespace

namespace {

// Every sample of the rectangle takes the colour; every other sample, padding included, stays.
template <typename Image>
void CheckFillRect(uint8_t r, uint8_t g, uint8_t b) {
  Image img;
  // Rows hold 12 pixels for an image 9 pixels wide, so each row has 3 pixels of padding whose
  // samples must stay unchanged.
  ASSERT_TRUE(img.Create(9, 7, 0, 12 * 3 * static_cast<int32_t>(sizeof(typename Image::Sample))));
  const size_t samples = static_cast<size_t>(img.stride) / sizeof(typename Image::Sample);
  for (int32_t y = 0; y < img.height; ++y)
    for (size_t i = 0; i < samples; ++i) img.Row(y)[i] = static_cast<typename Image::Sample>(i % 7 + 1);
  const TRect rect = MakeRect(2, 1, 5, 4);
  img.FillRect(rect, r, g, b);
  // The expected colour comes from a 1 x 1 image filled the same way, so the check does not depend
  // on how each sample type converts 8-bit values.
  Image one;
  ASSERT_TRUE(one.Create(1, 1));
  one.Fill(r, g, b);
  for (int32_t y = 0; y < img.height; ++y)
    for (size_t i = 0; i < samples; ++i) {
      const int32_t x = static_cast<int32_t>(i / 3);
      const bool inside = y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
      const auto expected = inside ? one.Row(0)[i % 3] : static_cast<typename Image::Sample>(i % 7 + 1);
      EXPECT_EQ(img.Row(y)[i], expected) << "sample " << i << " of row " << y;
    }
}

TEST(Bitmap3, FillRectTouchesOnlyTheRectangle) {
  // Greys 0, 77 and 255 and one mixed colour for 8-bit images; the 16-bit and float images use one
  // colour each.
  for (const uint8_t grey : {0, 77, 255}) CheckFillRect<TBitmap3U8>(grey, grey, grey);
  CheckFillRect<TBitmap3U8>(1, 2, 3);
  CheckFillRect<TBitmap3S16>(40, 40, 40);
  CheckFillRect<TBitmap3Float>(10, 200, 30);
}

}  // namespace
