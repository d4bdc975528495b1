#include "core/engine/InitCanvasImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(size_t bytes, uint8_t start) {
  std::vector<uint8_t> v(bytes);
  for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>(start + i * 7);
  return v;
}

}  // namespace

// Where the image works: in tight destination rows of its own caller, otherwise in its own copy of
// them (padded rows, or source and destination the same rows), or in a fill when no rows are given.
TEST(InitCanvasImageTest, ImageAttachesOnlyTightDistinctDestinationRows) {
  const int32_t w = 5, h = 4;
  const struct {
    const char* name;
    int32_t destStride;
    bool sameRows;
    bool expectAttached;
  } cases[] = {{"tight", 15, false, true}, {"padded", 19, false, false}, {"same rows", 15, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> source = Pattern(15 * h, 1);
    std::vector<uint8_t> dest(static_cast<size_t>(c.destStride) * h, 0xEE);
    uint8_t* destRows = c.sameRows ? source.data() : dest.data();
    const int32_t destStride = c.sameRows ? 15 : c.destStride;
    TCanvasImage canvas;
    ASSERT_TRUE(InitCanvasImage(canvas, w, h, source.data(), 15, destRows, destStride, 0, 0, 0, nullptr, 0, 255));
    EXPECT_EQ(canvas.image->RowPtr(0) == destRows, c.expectAttached);
    for (int32_t y = 0; y < h; ++y) {
      EXPECT_EQ(std::memcmp(canvas.image->RowPtr(y), source.data() + 15 * y, 15), 0);
      EXPECT_EQ(std::memcmp(destRows + static_cast<size_t>(y) * destStride, source.data() + 15 * y, 15), 0);
      if (c.destStride > 15 && !c.sameRows) {
        EXPECT_EQ(dest[static_cast<size_t>(y) * c.destStride + 15], 0xEE);
      }
    }
    EXPECT_TRUE(canvas.mask->IsUniform(canvas.mask->Bounds(), 255));
  }
  TCanvasImage blank;
  ASSERT_TRUE(InitCanvasImage(blank, w, h, nullptr, 0, nullptr, 0, 10, 20, 30, nullptr, 0, 0));
  EXPECT_TRUE(blank.image->IsUniformColorRect(blank.image->Bounds(), 10, 20, 30));
  EXPECT_TRUE(blank.mask->IsUniform(blank.mask->Bounds(), 0));
}

// A mask buffer of stride = width is worked in directly: 0 paints the fill colour, anything but 255
// becomes 0. Any other stride is ignored for a mask of the fill value.
TEST(InitCanvasImageTest, MaskBufferRules) {
  const int32_t w = 4, h = 1;
  std::vector<uint8_t> rows = Pattern(12, 50);
  std::vector<uint8_t> mask{0, 1, 254, 255};
  TCanvasImage canvas;
  ASSERT_TRUE(InitCanvasImage(canvas, w, h, rows.data(), 12, rows.data(), 12, 7, 8, 9, mask.data(), w, 255));
  EXPECT_EQ(canvas.mask->Row(0), mask.data());
  EXPECT_EQ(mask, (std::vector<uint8_t>{0, 0, 0, 255}));
  uint8_t r, g, b;
  canvas.image->GetPixel8(0, 0, r, g, b);
  EXPECT_TRUE(r == 7 && g == 8 && b == 9);
  for (int32_t x = 1; x < w; ++x) EXPECT_EQ(std::memcmp(canvas.image->PixelPtr(x, 0), rows.data() + 3 * x, 3), 0);

  std::vector<uint8_t> other{0, 0, 0, 0, 0, 0};
  TCanvasImage own;
  ASSERT_TRUE(InitCanvasImage(own, w, h, rows.data(), 12, rows.data(), 12, 0, 0, 0, other.data(), w + 2, 255));
  EXPECT_NE(own.mask->Row(0), other.data());
  EXPECT_TRUE(own.mask->IsUniform(own.mask->Bounds(), 255));
  EXPECT_EQ(other, (std::vector<uint8_t>(6, 0)));
}

TEST(InitCanvasImageTest, EmptySizeLeavesNoCanvas) {
  TCanvasImage canvas;
  EXPECT_FALSE(InitCanvasImage(canvas, 0, 5, nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, 0, 0));
  EXPECT_FALSE(canvas.image || canvas.mask);
}
