// Fitting a generated rectangle to the untouched pixels around it.
#include "core/engine/TBoundaryMembrane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "SynthesisFixtures.h"
#include "core/engine/TGenericObserver.h"
#include "core/engine/TPatchTargetBuilder.h"

namespace {

constexpr int32_t kW = 64, kH = 48;
constexpr int32_t kReach = 6;
constexpr int32_t kBand = 8;

double At(const TBitmap3& im, int32_t x, int32_t y, int c) {
  const uint8_t* p = im.PixelPtr(x, y);
  switch (im.GetSampleType()) {
    case kSampleU8: return p[c];
    case kSampleS16: return reinterpret_cast<const int16_t*>(p)[c];
    default: return reinterpret_cast<const float*>(p)[c];
  }
}

void Set(TBitmap3& im, int32_t x, int32_t y, int c, double v) {
  uint8_t* p = im.PixelPtr(x, y);
  switch (im.GetSampleType()) {
    case kSampleU8: p[c] = static_cast<uint8_t>(v); break;
    case kSampleS16: reinterpret_cast<int16_t*>(p)[c] = static_cast<int16_t>(v); break;
    default: reinterpret_cast<float*>(p)[c] = static_cast<float>(v); break;
  }
}

// The known canvas: one level per channel, so that the outside around any stretch of a side has
// that level.
double Known(int32_t, int32_t, int c) { return 150 - 10 * c; }

bool Inside(const TRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Columns (rows) between a pixel and the interval lo..hi of an axis, going round a wrapping one.
int32_t AxisDistance(int32_t v, int32_t lo, int32_t hi, int32_t size, bool wraps) {
  if (v >= lo && v < hi) return 0;
  if (!wraps) return v < lo ? lo - v : v - hi + 1;
  return std::min(((lo - v) % size + size) % size, ((v - hi + 1) % size + size) % size);
}

using TChange = std::function<double(int32_t, int32_t, int)>;

struct TFixture {
  std::unique_ptr<TBitmap3> canvas;
  std::unique_ptr<TBitmap3> generated;  // the canvas as the generation left it
  TBoundaryMembrane membrane;
  TRect rect;
  uint32_t tiling = 0;

  void make(TSampleType type, const TRect& r, uint32_t t) {
    canvas = NewBitmap3(type);
    generated = NewBitmap3(type);
    ASSERT_TRUE(canvas && generated);
    ASSERT_TRUE(canvas->Create(kW, kH, 255));
    ASSERT_TRUE(generated->Create(kW, kH, 255));
    rect = r;
    tiling = t;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c) Set(*canvas, x, y, c, Known(x, y, c));
    ASSERT_TRUE(membrane.save(*canvas, rect, kReach, kReach, tiling));
  }
  // The pixel just beyond a side, level with (x, y), wrapped into the canvas.
  TPoint beyond(int side, int32_t x, int32_t y) const {
    const TPoint p = side == 0 ? TPoint{rect.left - 1, y}
                     : side == 1 ? TPoint{x, rect.top - 1}
                     : side == 2 ? TPoint{rect.right, y}
                                 : TPoint{x, rect.bottom};
    return {(p.x % kW + kW) % kW, (p.y % kH + kH) % kH};
  }
  // What pasting does: the pixels outside within reach become their known value less change, and
  // the new content inside continues what it left just beyond the nearest side that has an
  // outside (the mean over sides equally near).
  void generate(const TChange& change) {
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        if (Inside(rect, x, y)) continue;
        const bool near = AxisDistance(x, rect.left, rect.right, kW, tiling & kTilingHorizontal) <= kReach &&
                          AxisDistance(y, rect.top, rect.bottom, kH, tiling & kTilingVertical) <= kReach;
        if (near)
          for (int c = 0; c < 3; ++c) Set(*canvas, x, y, c, Known(x, y, c) - change(x, y, c));
      }
    for (int32_t y = rect.top; y < rect.bottom; ++y)
      for (int32_t x = rect.left; x < rect.right; ++x) {
        const int32_t depth[4] = {x - rect.left, y - rect.top, rect.right - 1 - x, rect.bottom - 1 - y};
        int32_t nearest = 1 << 30;
        for (int side = 0; side < 4; ++side)
          if (membrane.sideActive(side)) nearest = std::min(nearest, depth[side]);
        for (int c = 0; c < 3; ++c) {
          double sum = 0;
          int count = 0;
          for (int side = 0; side < 4; ++side) {
            if (!membrane.sideActive(side) || depth[side] != nearest) continue;
            const TPoint b = beyond(side, x, y);
            sum += Known(b.x, b.y, c) - change(b.x, b.y, c);
            ++count;
          }
          Set(*canvas, x, y, c, count > 0 ? sum / count : Known(x, y, c) - 20);
        }
      }
    generated->CopyFrom(*canvas);
  }
  // Added by the fit at (x, y).
  double correction(int32_t x, int32_t y, int c) const { return At(*canvas, x, y, c) - At(*generated, x, y, c); }
  void expectOutsideUnchanged() const {
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        if (Inside(rect, x, y)) continue;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(At(*canvas, x, y, c), Known(x, y, c)) << x << "," << y << " c" << c;
      }
  }
};

// Integer samples are rounded.
double Tolerance(TSampleType type) { return type == kSampleFloat ? 1e-3 : 0.5 + 1e-3; }

// With the same change all around, the first inside row of every side is shifted by exactly that
// change, the shift fades as (1 - depth / band)^2 and nothing moves at the band depth or deeper;
// the outside is put back byte for byte. The same for every sample type.
TEST(TBoundaryMembraneTest, ConstantChangeShiftsTheEdgesAndFadesToNothingAtTheBandDepth) {
  for (TSampleType type : {kSampleU8, kSampleS16, kSampleFloat}) {
    SCOPED_TRACE(type);
    TFixture f;
    f.make(type, {16, 12, 48, 36}, 0);
    f.generate([](int32_t, int32_t, int) { return 10.0; });
    f.membrane.apply(*f.canvas, kBand, kBand);
    f.expectOutsideUnchanged();
    const TRect& r = f.rect;
    const double tolerance = Tolerance(type);
    for (int32_t d = 0; d < 12; ++d) {
      const double fade = d < kBand ? 1.0 - static_cast<double>(d) / kBand : 0.0;
      const double expected = 10 * fade * fade;
      for (int c = 0; c < 3; ++c) {
        // Along the middle of each side, away from the corners' mixing.
        EXPECT_NEAR(f.correction(r.left + d, 24, c), expected, tolerance) << "left, depth " << d;
        EXPECT_NEAR(f.correction(r.right - 1 - d, 23, c), expected, tolerance) << "right, depth " << d;
        EXPECT_NEAR(f.correction(32, r.top + d, c), expected, tolerance) << "top, depth " << d;
        EXPECT_NEAR(f.correction(31, r.bottom - 1 - d, c), expected, tolerance) << "bottom, depth " << d;
      }
    }
    // Near the corners the sides mix to a value between their own; the first row and column stay
    // exact, and the middle beyond every band is untouched.
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        const int32_t depth = std::min({x - r.left, y - r.top, r.right - 1 - x, r.bottom - 1 - y});
        for (int c = 0; c < 3; ++c) {
          const double v = f.correction(x, y, c);
          if (depth == 0) {
            ASSERT_NEAR(v, 10, tolerance) << x << "," << y;
          } else if (depth >= kBand) {
            ASSERT_EQ(v, 0) << x << "," << y;
          } else {
            ASSERT_GE(v, -tolerance) << x << "," << y;
            const double fade = 1.0 - static_cast<double>(depth) / kBand;
            ASSERT_LE(v, 10 * fade * fade + tolerance) << x << "," << y;
          }
        }
      }
  }
}

// A change that alternates along a side is matched exactly on the first inside row and has all
// but died out three pixels in.
TEST(TBoundaryMembraneTest, FineChangesFadeWithinAFewPixels) {
  TFixture f;
  f.make(kSampleU8, {16, 12, 48, 36}, 0);
  const int32_t top = f.rect.top;
  f.generate([top](int32_t x, int32_t y, int) { return y == top - 1 ? (x % 2 ? 12.0 : -12.0) : 0.0; });
  f.membrane.apply(*f.canvas, kBand, kBand);
  f.expectOutsideUnchanged();
  for (int32_t x = 24; x < 40; ++x) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(f.correction(x, top, c), x % 2 ? 12 : -12) << x;
      EXPECT_LE(std::abs(f.correction(x, top + 3, c)), 2) << x;
      EXPECT_EQ(f.correction(x, top + kBand, c), 0) << x;
    }
  }
  // The other sides saw no change.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(f.correction(f.rect.left, 28, c), 0);
    EXPECT_EQ(f.correction(f.rect.right - 1, 28, c), 0);
    EXPECT_EQ(f.correction(32, f.rect.bottom - 1, c), 0);
  }
}

// Seams that ran outside the rectangle leave the seed's content there: moss beyond a grey stone
// wall, and the change (wall minus moss) is no offset but the difference of two contents. Where the
// new content inside is not the moss it would turn lilac; the fit only moves each pixel part of the
// way towards the wall's colour, so every pixel ends between its own colour and the wall's.
TEST(TBoundaryMembraneTest, ChangesOnlyPullTowardsTheOutsideColour) {
  static const double kMoss[3] = {90, 120, 50};
  TFixture f;
  f.make(kSampleU8, {16, 12, 48, 36}, 0);
  f.generate([](int32_t x, int32_t y, int c) { return Known(x, y, c) - kMoss[c]; });
  // Inside: pink-grey stones in the left half, moss in the right half.
  for (int32_t y = f.rect.top; y < f.rect.bottom; ++y)
    for (int32_t x = f.rect.left; x < f.rect.right; ++x)
      for (int c = 0; c < 3; ++c) Set(*f.canvas, x, y, c, x < 32 ? 160 - 10 * (c == 1) : kMoss[c]);
  f.generated->CopyFrom(*f.canvas);
  f.membrane.apply(*f.canvas, kBand, kBand);
  f.expectOutsideUnchanged();
  for (int32_t y = f.rect.top; y < f.rect.bottom; ++y)
    for (int32_t x = f.rect.left; x < f.rect.right; ++x)
      for (int c = 0; c < 3; ++c) {
        const double was = At(*f.generated, x, y, c), wall = Known(x, y, c);
        ASSERT_GE(At(*f.canvas, x, y, c), std::min(was, wall) - 0.5) << x << "," << y << " c" << c;
        ASSERT_LE(At(*f.canvas, x, y, c), std::max(was, wall) + 0.5) << x << "," << y << " c" << c;
      }
  // The moss along the sides takes the wall's colour on the first row and column.
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(At(*f.canvas, 40, f.rect.top, c), Known(40, f.rect.top, c), 0.5);
    EXPECT_NEAR(At(*f.canvas, f.rect.right - 1, 24, c), Known(f.rect.right - 1, 24, c), 0.5);
  }
}

// Which sides take part at the canvas edges, with and without wrapping; the changed pixels
// beyond a wrapping edge are found on the opposite edge and put back there.
TEST(TBoundaryMembraneTest, CanvasEdgesEndASideUnlessTheCanvasWraps) {
  struct TCase {
    const char* label;
    TRect rect;
    uint32_t tiling;
    bool sides[4];  // left, top, right, bottom
  };
  const TCase cases[] = {
      {"inside", {16, 12, 48, 36}, 0, {true, true, true, true}},
      {"at the left edge", {0, 12, 40, 36}, 0, {false, true, true, true}},
      {"at the left edge, wrapping", {0, 12, 40, 36}, kTilingHorizontal, {true, true, true, true}},
      {"top right corner", {30, 0, 64, 20}, 0, {true, false, false, true}},
      {"top right corner, wrapping", {30, 0, 64, 20}, kTilingBoth, {true, true, true, true}},
      {"full width", {0, 10, 64, 30}, 0, {false, true, false, true}},
      {"full width, wrapping", {0, 10, 64, 30}, kTilingBoth, {false, true, false, true}},
      {"full height, wrapping, one column left over", {1, 0, 64, 48}, kTilingBoth, {true, false, true, false}},
      {"whole canvas", {0, 0, 64, 48}, kTilingBoth, {false, false, false, false}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.label);
    TFixture f;
    f.make(kSampleU8, t.rect, t.tiling);
    for (int side = 0; side < 4; ++side) EXPECT_EQ(f.membrane.sideActive(side), t.sides[side]) << side;
    auto change = [](int32_t x, int32_t y, int c) { return 5.0 + (x + 2 * y + c) % 7; };
    f.generate(change);
    f.membrane.apply(*f.canvas, kBand, kBand);
    f.expectOutsideUnchanged();
    // The first pixel inside the middle of each side took the change of the pixel beyond it.
    const TRect& r = t.rect;
    const int32_t midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    const TPoint firstInside[4] = {{r.left, midY}, {midX, r.top}, {r.right - 1, midY}, {midX, r.bottom - 1}};
    const TPoint beyond[4] = {{(r.left + kW - 1) % kW, midY}, {midX, (r.top + kH - 1) % kH}, {r.right % kW, midY},
                              {midX, r.bottom % kH}};
    for (int side = 0; side < 4; ++side)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(f.correction(firstInside[side].x, firstInside[side].y, c),
                  t.sides[side] ? change(beyond[side].x, beyond[side].y, c) : 0)
            << side;
  }
}

// In a rectangle one pixel wide or high both sides are first pixels: they take the mean change.
TEST(TBoundaryMembraneTest, OnePixelWideRectangleTakesTheMeanOfBothSides) {
  const TRect rects[] = {{30, 10, 31, 40}, {10, 20, 50, 21}};
  for (const TRect& r : rects) {
    TFixture f;
    f.make(kSampleFloat, r, 0);
    const bool column = r.Width() == 1;
    f.generate([&](int32_t x, int32_t y, int) { return (column ? x < r.left : y < r.top) ? 4.0 : 10.0; });
    f.membrane.apply(*f.canvas, kBand, kBand);
    f.expectOutsideUnchanged();
    for (int32_t i = 8; i < 22; ++i) {
      const int32_t x = column ? r.left : r.left + i, y = column ? r.top + i : r.top;
      EXPECT_NEAR(f.correction(x, y, 0), 7.0, 1e-4) << x << "," << y;
    }
  }
}

// Restoring alone (after an abort) puts the outside back and leaves the inside as generated.
TEST(TBoundaryMembraneTest, RestoreLeavesTheInsideAlone) {
  TFixture f;
  f.make(kSampleU8, {0, 0, 40, 30}, kTilingBoth);
  f.generate([](int32_t, int32_t, int) { return 10.0; });
  f.membrane.restore(*f.canvas);
  f.expectOutsideUnchanged();
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(f.correction(x, y, 0), 0) << x << "," << y;
}

// Sets abortRequested at its abortAt-th call (the synthesizer looks at it right after).
class TAbortAt : public TGenericObserver {
public:
  void Notify(int32_t, int32_t, int32_t) override {
    if (++calls == abortAt) *flag = true;
  }
  std::atomic<bool>* flag = nullptr;
  int abortAt = 0;
  int calls = 0;
};

// An aborted generation of a sub-rectangle leaves the canvas around it as it was, although the
// cells pasted before the abort blended into it.
TEST(TBoundaryMembraneTest, AbortedSubRectangleLeavesTheOutsideUnchanged) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto photo = synthesis::LoadResized(path, 256, 256);
  ASSERT_TRUE(photo);
  auto seed = synthesis::Crop(*photo, {0, 0, 128, 128});
  TAbortAt observer;
  synthesis::TRig rig(0, &observer);
  observer.flag = &rig.synthesizer.abortRequested;
  observer.abortAt = 4;
  ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
  rig.makeCanvas(256, 256);
  rig.canvas.image->CopyFrom(*photo);
  rig.canvas.mask->Fill(255);
  const TRect r{40, 50, 210, 200};
  ASSERT_EQ(rig.generate(r, kTilingBoth, 5), kGenerateAborted);
  const TBitmap3U8& im = *rig.canvas.image;
  EXPECT_FALSE(synthesis::SameBytes(im, *photo, r)) << "cells were pasted before the abort";
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      if (Inside(r, x, y)) continue;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(im.PixelPtr(x, y)[c], photo->PixelPtr(x, y)[c]) << x << "," << y;
    }
  // The known mask: unchanged outside, 255 over the cells finished inside.
  const TBitmap1U8& known = rig.synthesizer.KnownMask();
  int32_t knownInside = 0;
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      if (Inside(r, x, y))
        knownInside += known.At(x, y) == 255;
      else
        ASSERT_EQ(known.At(x, y), 255);
    }
  EXPECT_GT(knownInside, 0);
  EXPECT_LT(knownInside, r.Width() * r.Height());
}

}  // namespace
