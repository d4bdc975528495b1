/*
 * Checks conversions between TBitmap3U8 and wxImage and the clipboard round trip. A bitmap with
 * packed rows is handed to wxImage without a copy, sharing its data pointer; one with padding
 * after each row is copied, and converting the copy back must give the same pixels. FillPattern
 * makes every pixel depend on its position, so a row read at a wrong offset shows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "WindowRig.h"
#include "core/image/TBitmap3U8.h"
#include "ui/ImageBridge.h"

namespace {

// Every pixel different from its neighbours, so a shear or a channel swap shows.
void FillPattern(TBitmap3U8& image) {
  for (int32_t y = 0; y < image.GetHeight(); ++y)
    for (int32_t x = 0; x < image.GetWidth(); ++x)
      image.SetPixel8(x, y, static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 5 + 3),
                      static_cast<uint8_t>(x * y + 11));
}

bool SamePixels(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), static_cast<size_t>(a.GetWidth()) * 3) != 0) return false;
  return true;
}

}  // namespace

TEST(ImageBridge, TightStrideIsBorrowedPaddedStrideIsCopiedUnsheared) {
  TBitmap3U8 tight;
  ASSERT_TRUE(tight.Create(33, 7, 255, 0));
  FillPattern(tight);
  wxImage borrowed = ImageAsToolkitImage(tight);
  ASSERT_TRUE(borrowed.IsOk());
  // Equal pointers: the wxImage uses the bitmap's own memory, so the bitmap must outlive it.
  EXPECT_EQ(borrowed.GetData(), tight.RowPtr(0));

  TBitmap3U8 padded;
  // 104 bytes per row, 99 of pixels and 5 of padding, which wxImage's packed layout cannot share.
  ASSERT_TRUE(padded.Create(33, 7, 255, 33 * 3 + 5));
  FillPattern(padded);
  wxImage copied = ImageAsToolkitImage(padded);
  ASSERT_TRUE(copied.IsOk());
  EXPECT_NE(copied.GetData(), padded.RowPtr(0));
  TBitmap3U8 back;
  ASSERT_TRUE(ImageFromToolkitImage(copied, back));
  EXPECT_TRUE(SamePixels(back, padded));
}

class ClipboardTest : public WindowTest {};

TEST_F(ClipboardTest, RoundTripAtAnOddWidthKeepsEveryPixel) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(33, 17, 255, 0));
  FillPattern(image);
  ASSERT_TRUE(CopyImageToClipboard(image));
  EXPECT_TRUE(ClipboardHasBitmap());
  TBitmap3U8 back;
  ASSERT_TRUE(PasteImageFromClipboard(back));
  EXPECT_TRUE(SamePixels(back, image));
}
