/*
 * Tests `SplitWrappedRect`, which splits a rectangle on a wrap-around image into pieces that lie
 * inside it. Each piece has an offset giving its place within the rectangle. The tests cover
 * explicit cases, an exhaustive check that every cell is covered exactly once, and
 * `IsUniformWrapped` on a mask.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/image/TBitmap1Core.h"
#include "core/image/WrappedRect.h"

namespace {

struct SplitCase {
  const char* name;
  TRect rect;
  int32_t width, height;
  std::vector<TWrappedPiece> expected;
};

// Pieces are equal when both their rectangles and their offsets match.
bool SamePiece(const TWrappedPiece& a, const TWrappedPiece& b) { return a.rect == b.rect && a.offset == b.offset; }

TEST(SplitWrappedRect, Cases) {
  // Rectangles are {left, top, right, bottom} with the right and bottom edges excluded. For
  // example, {-3,0,5,1} on width 10 splits into columns 7..9 at offset 0 and columns 0..4 at
  // offset 3. A rectangle wider or taller than the image, or an empty one, gives no pieces.
  const std::vector<SplitCase> cases = {
      {"inside", {2, 3, 5, 6}, 10, 10, {{{2, 3, 5, 6}, {0, 0}}}},
      {"crosses left edge", {-3, 0, 5, 1}, 10, 10, {{{7, 0, 10, 1}, {0, 0}}, {{0, 0, 5, 1}, {3, 0}}}},
      {"crosses right edge", {8, 0, 12, 1}, 10, 10, {{{8, 0, 10, 1}, {0, 0}}, {{0, 0, 2, 1}, {2, 0}}}},
      {"wholly right of the image", {12, 0, 15, 2}, 10, 10, {{{2, 0, 5, 2}, {0, 0}}}},
      {"wholly left of the image", {-5, 0, -2, 2}, 10, 10, {{{5, 0, 8, 2}, {0, 0}}}},
      {"too wide", {-3, 0, 8, 1}, 10, 10, {}},
      {"too tall", {0, 0, 1, 11}, 10, 10, {}},
      {"whole image", {0, 0, 10, 10}, 10, 10, {{{0, 0, 10, 10}, {0, 0}}}},
      {"empty", {3, 3, 3, 5}, 10, 10, {}},
      {"crosses both edges",
       {8, -1, 11, 2},
       10,
       10,
       {{{8, 9, 10, 10}, {0, 0}}, {{0, 9, 1, 10}, {2, 0}}, {{8, 0, 10, 2}, {0, 1}}, {{0, 0, 1, 2}, {2, 1}}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TWrappedSplit split = SplitWrappedRect(c.rect, c.width, c.height);
    // Asserting the count first keeps `c.expected[i]` in range in the loop below.
    ASSERT_EQ(split.count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < split.count; ++i) EXPECT_TRUE(SamePiece(split.pieces[i], c.expected[i])) << "piece " << i;
  }
}

TEST(SplitWrappedRect, PiecesCoverTheRectangleExactlyOnce) {
  // Every cell of the rectangle maps to exactly one pixel of the torus through the pieces.
  const int32_t w = 7, h = 5;
  // These positions move a 4x3 rectangle from wholly left of or above the 7x5 image to wholly
  // right of or below it.
  for (int32_t left = -7; left <= 7; ++left) {
    for (int32_t top = -5; top <= 5; ++top) {
      const TRect r = {left, top, left + 4, top + 3};
      const TWrappedSplit split = SplitWrappedRect(r, w, h);
      int covered[3][4] = {};
      for (int i = 0; i < split.count; ++i) {
        const TWrappedPiece& p = split.pieces[i];
        for (int32_t y = p.rect.top; y < p.rect.bottom; ++y)
          for (int32_t x = p.rect.left; x < p.rect.right; ++x) {
            const int32_t rx = p.offset.x + x - p.rect.left, ry = p.offset.y + y - p.rect.top;
            ASSERT_TRUE(rx >= 0 && rx < 4 && ry >= 0 && ry < 3);
            // Adding w before the second modulo corrects C++'s negative remainder. For example,
            // left -3 with rx 0 gives -3 % 7 = -3, then (-3 + 7) % 7 = 4.
            EXPECT_EQ(((left + rx) % w + w) % w, x);
            EXPECT_EQ(((top + ry) % h + h) % h, y);
            ++covered[ry][rx];
          }
      }
      for (auto& row : covered)
        for (int c : row) EXPECT_EQ(c, 1) << "left " << left << " top " << top;
    }
  }
}

TEST(IsUniformWrapped, ChecksEveryPieceAndAcceptsUnsplittable) {
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(10, 10, 255));
  mask.Fill(0);
  mask.At(9, 0) = 255;
  EXPECT_FALSE(mask.IsUniformWrapped({-2, 0, 3, 2}, 0));  // piece 8..10 holds the 255
  // Rows 1 and 2 do not hold the 255 at row 0, so every piece is uniform.
  EXPECT_TRUE(mask.IsUniformWrapped({-3, 1, 3, 3}, 0));
  EXPECT_TRUE(mask.IsUniformWrapped({0, 0, 11, 1}, 7));   // too wide: no pieces to test
  // The plain check on the same rectangle that is too wide does not share the wrapped check's
  // acceptance.
  EXPECT_FALSE(mask.IsUniform({0, 0, 11, 1}, 0));
}

}  // namespace
