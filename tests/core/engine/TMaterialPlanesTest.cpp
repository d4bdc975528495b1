// Companion planes follow the colour's pastes: a plane holding the colour itself ends as the
// colour (up to the 8-bit blend's rounding), and carrying planes leaves the colour unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/image/TBitmap3Float.h"
#include "tests/core/engine/SynthesisFixtures.h"

namespace {

using synthesis::TRig;

// Copies an 8-bit image into a float plane of fractions (value / 255). Returns null when the plane
// cannot be created.
std::unique_ptr<TBitmap3Float> FloatCopy(const TBitmap3U8& image) {
  auto plane = std::make_unique<TBitmap3Float>();
  if (!plane->Create(image.GetWidth(), image.GetHeight(), 1.0)) return nullptr;
  for (int32_t y = 0; y < image.GetHeight(); ++y)
    for (int32_t x = 0; x < image.GetWidth(); ++x)
      for (int c = 0; c < 3; ++c) plane->Pixel(x, y)[c] = image.Pixel(x, y)[c] / 255.0f;
  return plane;
}

// One parameter set: the tiling and flip options given to the seed and the generator, whether a
// second pass fills an inner rectangle, and that pass's split threshold.
struct TPlaneCase {
  const char* name;
  uint32_t tiling;
  uint32_t flipMask;
  bool subRect;           // a rectangle inside known content (margins, membrane)
  float splitThreshold;   // 0 retries every cell with smaller patches (backups)
};

class TMaterialPlanes : public ::testing::TestWithParam<TPlaneCase> {};

// Runs the same synthesis twice with the same random seeds: once on the colour alone, and once
// with a float plane bound to both canvas and seed. The seed's plane is a copy of its own colour,
// so the canvas plane should end up matching the canvas colour.
TEST_P(TMaterialPlanes, PlaneHoldingTheColourEndsAsTheColourAndTheColourIsUnchanged) {
  const TPlaneCase& param = GetParam();
  const std::unique_ptr<TBitmap3U8> seed = synthesis::LoadResized(std::string(TESSARAN_TEXTURES) + "/stone.jpg", 120, 120);
  ASSERT_TRUE(seed);
  const std::unique_ptr<TBitmap3Float> seedPlane = FloatCopy(*seed);
  ASSERT_TRUE(seedPlane);
  const TBitmap3* seedPlanes[1] = {seedPlane.get()};
  // inner is the second-pass rectangle and lies strictly inside whole.
  const TRect whole{0, 0, 200, 176};
  const TRect inner{40, 36, 150, 140};

  // Colour alone.
  TRig alone(2);
  alone.makeCanvas(whole.right, whole.bottom);
  ASSERT_TRUE(alone.synthesizer.addSeed(seed.get(), nullptr, param.flipMask, 0, 0));
  ASSERT_EQ(alone.generateWhole(param.tiling, 77), kGenerateOk);
  if (param.subRect) {
    // Both runs fill the mask the same way before their inner pass, so the two canvases work under
    // identical masks.
    alone.canvas.mask->Fill(255);
    ASSERT_EQ(alone.generate(inner, param.tiling, 78, param.splitThreshold), kGenerateOk);
  }

  // Colour with the plane.
  TRig rig(2);
  rig.makeCanvas(whole.right, whole.bottom);
  TBitmap3Float canvasPlane;
  ASSERT_TRUE(canvasPlane.Create(whole.right, whole.bottom, 1.0));
  // Binds canvas and plane again before each request. The random seeds 77 and 78 are the ones the
  // colour-alone run used.
  auto run = [&](const TRect& rect, uint32_t randomSeed, float split) {
    EXPECT_TRUE(rig.synthesizer.bindCanvas(rig.canvas.image.get(), rig.canvas.mask.get()));
    EXPECT_TRUE(rig.synthesizer.bindPlanes({{&canvasPlane, TPlaneKind::kBlended}}));
    TGenerationRequest request;
    request.rect = rect;
    request.tiling = param.tiling;
    request.randomSeed = randomSeed;
    request.splitThreshold = split;
    return rig.synthesizer.generate(request);
  };
  ASSERT_TRUE(rig.synthesizer.bindCanvas(rig.canvas.image.get(), rig.canvas.mask.get()));
  ASSERT_TRUE(rig.synthesizer.bindPlanes({{&canvasPlane, TPlaneKind::kBlended}}));
  // The seed brings one plane per bound canvas plane; here it is the float copy of the seed
  // itself.
  ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, param.flipMask, 0, 0, seedPlanes));
  ASSERT_EQ(run(whole, 77, 0.02f), kGenerateOk);
  if (param.subRect) {
    rig.canvas.mask->Fill(255);
    ASSERT_EQ(run(inner, 78, param.splitThreshold), kGenerateOk);
  }

  // Carrying a plane must not change a single colour byte.
  EXPECT_TRUE(synthesis::SameBytes(*alone.canvas.image, *rig.canvas.image)) << param.name;

  // The 8-bit blend rounds at every pyramid level, the float one does not: a few levels of
  // difference near seams, none elsewhere. A plane pasted one pixel off would differ like
  // neighbouring columns do.
  auto meanDifference = [&](int32_t shift) {
    // Averages, per channel, the gap between the plane (scaled to 0 .. 255 and read shift columns
    // to the right) and the canvas colour. With shift 1, each pixel's colour is compared with its
    // right-hand neighbour's plane value.
    double sum = 0;
    for (int32_t y = 0; y < whole.bottom; ++y)
      for (int32_t x = 0; x + shift < whole.right; ++x)
        for (int c = 0; c < 3; ++c)
          sum += std::fabs(canvasPlane.Pixel(x + shift, y)[c] * 255.0f - rig.canvas.image->Pixel(x, y)[c]);
    return sum / (3.0 * (whole.right - shift) * whole.bottom);
  };
  // Counts channel values where the plane and the colour differ by more than 4 levels.
  int64_t far = 0;
  for (int32_t y = 0; y < whole.bottom; ++y)
    for (int32_t x = 0; x < whole.right; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::fabs(canvasPlane.Pixel(x, y)[c] * 255.0f - rig.canvas.image->Pixel(x, y)[c]) > 4.0f) ++far;
  const double aligned = meanDifference(0), shifted = meanDifference(1);
  EXPECT_LT(aligned, 1.2) << param.name;
  EXPECT_GT(shifted, 4 * aligned) << param.name;
  // For the 200 by 176 canvas, 1 % of the 105600 channel values is 1056.
  EXPECT_LT(static_cast<double>(far) / (3.0 * whole.right * whole.bottom), 0.01) << param.name;
}

// The cases cover wrapping tiling, all flip variants, an inner pass after a whole pass, and an
// inner pass that retries cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, TMaterialPlanes,
    ::testing::Values(TPlaneCase{"wrapping", kTilingBoth, 0, false, 0.02f},
                      TPlaneCase{"variants", 0, kFlipMaskBits, false, 0.02f},
                      TPlaneCase{"inside known content", 0, kFlipHorizontal, true, 0.02f},
                      TPlaneCase{"retried cells", kTilingBoth, 0, true, 0.0f}),
    [](const ::testing::TestParamInfo<TPlaneCase>& info) {
      // Test names may hold only letters, digits and underscores, so spaces become underscores.
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// Bound planes must be float and the size of the canvas: a 32 by 64 float plane and a 64 by 64
// 8-bit plane are both refused.
TEST(TMaterialPlanesBinding, PlanesOfAnotherSizeOrKindAreRefused) {
  TRig rig;
  rig.makeCanvas(64, 64);
  ASSERT_TRUE(rig.synthesizer.bindCanvas(rig.canvas.image.get(), rig.canvas.mask.get()));
  TBitmap3Float small;
  ASSERT_TRUE(small.Create(32, 64));
  TBitmap3U8 bytes;
  ASSERT_TRUE(bytes.Create(64, 64));
  EXPECT_FALSE(rig.synthesizer.bindPlanes({{&small, TPlaneKind::kBlended}}));
  EXPECT_FALSE(rig.synthesizer.bindPlanes({{&bytes, TPlaneKind::kBlended}}));
  TBitmap3Float fits;
  ASSERT_TRUE(fits.Create(64, 64));
  ASSERT_TRUE(rig.synthesizer.bindPlanes({{&fits, TPlaneKind::kBlended}}));
  // A seed must bring a plane of its own size for every bound plane.
  TBitmap3U8 seed;
  ASSERT_TRUE(seed.Create(40, 40));
  const TBitmap3* wrong[1] = {&small};
  // With a plane bound, a seed is refused if it brings no planes or a plane that is not its own 40
  // by 40 size.
  EXPECT_FALSE(rig.synthesizer.addSeed(&seed, nullptr, 0, 0, 0));
  EXPECT_FALSE(rig.synthesizer.addSeed(&seed, nullptr, 0, 0, 0, wrong));
}

}  // namespace
