/*
 * Tests TGimpArea, which holds a host area's rows and turns them into an editor canvas and back.
 * Init fixes the size and whether rows are RGBA or RGB, and SetRow fills each row. BuildCanvas
 * splits the rows into an RGB image and a mask that marks known pixels. ChangedRow compares an
 * edited canvas row with the stored row, writes it in the host's pixel format and sets a flag for
 * each changed pixel. Each test calls them in that order.
 */
#include "gimp/exchange/TGimpArea.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One row of four pixels: opaque, half transparent, fully transparent, opaque.
const uint8_t kRow[] = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0, 100, 110, 120, 255};

TEST(TGimpArea, CanvasStartsAsTheDialogGetsItAndOnlyEditsCountAsChanged) {
  TGimpArea area;
  ASSERT_TRUE(area.Init(4, 1, true));
  area.SetRow(0, kRow);
  TCanvasImage canvas;
  ASSERT_TRUE(area.BuildCanvas(canvas));
  const uint8_t* colour = canvas.image->RowPtr(0);
  const uint8_t* mask = canvas.mask->Row(0);
  // The fully transparent pixel reaches the canvas as black (70,80,90 becomes 0,0,0), while the
  // half-transparent one keeps 40,50,60.
  const uint8_t expectedColour[] = {10, 20, 30, 40, 50, 60, 0, 0, 0, 100, 110, 120};
  EXPECT_EQ(0, std::memcmp(colour, expectedColour, sizeof expectedColour));
  EXPECT_EQ(mask[0], 255);
  EXPECT_EQ(mask[1], 0);  // partly transparent: colour kept, not known content
  EXPECT_EQ(mask[2], 0);
  EXPECT_EQ(mask[3], 255);

  std::vector<uint8_t> out(16), changed(4);
  // With nothing edited every pixel compares equal, so the row reports no change and every flag
  // stays 0.
  EXPECT_FALSE(area.ChangedRow(canvas, 0, out.data(), changed.data()));
  EXPECT_EQ(changed, (std::vector<uint8_t>{0, 0, 0, 0}));

  // Generated: a new colour on pixel 0, the transparent pixel 2 filled and known.
  uint8_t* edit = canvas.image->RowPtr(0);
  edit[0] = 11;
  // The canvas has 3 bytes per pixel, so index 6 is the red byte of pixel 2.
  edit[6] = 1;
  // Marking pixel 2 known in the mask is what makes its fill count as an edit.
  canvas.mask->Row(0)[2] = 255;
  EXPECT_TRUE(area.ChangedRow(canvas, 0, out.data(), changed.data()));
  EXPECT_EQ(changed, (std::vector<uint8_t>{1, 0, 1, 0}));
  // Filled pixel 2 comes back opaque as 1,0,0,255. A writer copies only the pixels flagged in
  // changed, as TFakeHost::WriteArea does.
  const uint8_t expectedOut[] = {11, 20, 30, 255, 40, 50, 60, 0, 1, 0, 0, 255, 100, 110, 120, 255};
  EXPECT_EQ(0, std::memcmp(out.data(), expectedOut, sizeof expectedOut));
}

TEST(TGimpArea, WithoutAlphaEveryPixelIsKnownAndRowsStayRgb) {
  TGimpArea area;
  ASSERT_TRUE(area.Init(2, 2, false));
  const uint8_t rows[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  area.SetRow(0, rows[0]);
  area.SetRow(1, rows[1]);
  TCanvasImage canvas;
  ASSERT_TRUE(area.BuildCanvas(canvas));
  EXPECT_EQ(canvas.mask->Row(1)[1], 255);
  // Index 3 is the red byte of pixel 1, which changes from 10 to 99.
  canvas.image->RowPtr(1)[3] = 99;
  std::vector<uint8_t> out(6), changed(2);
  EXPECT_FALSE(area.ChangedRow(canvas, 0, out.data(), changed.data()));
  EXPECT_TRUE(area.ChangedRow(canvas, 1, out.data(), changed.data()));
  EXPECT_EQ(changed, (std::vector<uint8_t>{0, 1}));
  // Without alpha the output row stays 6 bytes for 2 pixels.
  EXPECT_EQ(out, (std::vector<uint8_t>{7, 8, 9, 99, 11, 12}));
}

TEST(TGimpArea, RefusesAnEmptyArea) {
  TGimpArea area;
  // A zero or negative width or height is refused, whatever the alpha setting.
  EXPECT_FALSE(area.Init(0, 5, false));
  EXPECT_FALSE(area.Init(5, -1, true));
}

}  // namespace
