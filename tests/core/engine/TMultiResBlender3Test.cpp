/*
 * Tests the multi-resolution blender, which mixes an old and a new image under per-pixel weights
 * through image pyramids. Results are compared with a recursive reference spline built from the
 * same reduce, expand, subtract and blend primitives. They are also compared with plain blends,
 * and with the exact old or new image where the weights are 0 or 1. Further tests cover the level
 * limit, the sizes of stored level images, and independence from pool thread count and buffer
 * reuse. The rest cover the beginBlend and finishBlend split, busy pool slots, refused inputs and
 * float images.
 */
#include "core/engine/TMultiResBlender3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/engine/TEngineContext.h"
#include "core/engine/WeightReduce.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"

namespace {

// Noise over a gradient, so that every pyramid level carries detail.
void FillImage(TBitmap3U8& image, int32_t w, int32_t h, uint32_t seed) {
  // Each channel byte is a diagonal gradient x * 7 + y * 3 plus noise below 96, wrapped to 8 bits
  // by the mask.
  ASSERT_TRUE(image.Create(w, h));
  std::mt19937 random(seed);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = image.RowPtr(y);
    for (int32_t x = 0; x < 3 * w; ++x) row[x] = uint8_t((x * 7 + y * 3 + random() % 96) & 0xFF);
  }
}

// Smooth random weights within 0 .. 1.
void FillWeights(TBitmap1Float& weights, int32_t w, int32_t h, uint32_t seed) {
  ASSERT_TRUE(weights.Create(w, h, 1.0f));
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Random frequencies up to 0.3 radians per pixel along x and y give each seed its own smooth
  // wave; the small noise and the clamping keep every value in 0 .. 1.
  const float fx = unit(random) * 0.3f, fy = unit(random) * 0.3f;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const float v = 0.5f + 0.45f * std::sin(fx * x + fy * y) + 0.05f * (unit(random) - 0.5f);
      weights.At(x, y) = std::min(1.0f, std::max(0.0f, v));
    }
}

// Compares size and bytes per pixel, then each row's pixel bytes through RowPtr, so bytes beyond a
// row's pixels are never compared.
bool SameBytes(const TBitmap3& a, const TBitmap3& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.PixelBytes() != b.PixelBytes())
    return false;
  const size_t rowBytes = size_t(a.GetWidth()) * a.PixelBytes();
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), rowBytes) != 0) return false;
  return true;
}

// An engine context whose pool runs the given number of threads.
std::unique_ptr<TEngineContext> ContextWithThreads(uint32_t threads) {
  auto context = std::make_unique<TEngineContext>();
  // Uses EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
  // returning void.
  EXPECT_TRUE(context->pool.start(threads));
  return context;
}

// Keeps a pool slot busy until released.
class TGate : public TThreadCallable {
public:
  // Signals entered, then blocks the worker until release is set, so the slot running it stays
  // busy.
  void call(uint32_t, uint32_t, uint32_t, uint32_t) override {
    entered.set();
    release.wait();
  }
  TAutoResetEvent entered;
  TAutoResetEvent release;
};

// The multi-resolution spline written recursively from its definition, with fresh images:
// blend the coarser Gaussians, expand, add the blended details of this level.
std::unique_ptr<TBitmap3U8> SplineBlend(const TBitmap3U8& a, const TBitmap3U8& b, const TBitmap1Float& w,
                                        uint32_t level, uint32_t levels) {
  const int32_t width = a.GetWidth(), height = a.GetHeight();
  auto out = std::make_unique<TBitmap3U8>();
  EXPECT_TRUE(out->Create(width, height));
  // At the coarsest level, the pyramid ends in a plain weighted blend of the two images.
  if (level == levels) {
    out->Blend(a, b, w);
    return out;
  }
  // Odd and even levels reduce with different filters, and the weights are reduced with the same
  // parity.
  const bool odd = (level & 1) != 0;
  TBitmap3U8 ra, rb, ea, eb;
  TBitmap1Float rw;
  // Each reduction rounds up, so a side of 13 becomes 7.
  EXPECT_TRUE(ra.Create((width + 1) / 2, (height + 1) / 2) && rb.Create((width + 1) / 2, (height + 1) / 2));
  EXPECT_TRUE(rw.Create((width + 1) / 2, (height + 1) / 2, 1.0f));
  EXPECT_TRUE(odd ? ra.Reduce2xOdd(a) && rb.Reduce2xOdd(b) : ra.Reduce2xEven(a) && rb.Reduce2xEven(b));
  EXPECT_TRUE(ReduceWeights2x(rw, w, odd));
  // The coarser blend is made first and later expanded back to this level's size.
  std::unique_ptr<TBitmap3U8> coarse = SplineBlend(ra, rb, rw, level + 1, levels);
  EXPECT_TRUE(ea.Create(width, height) && eb.Create(width, height));
  EXPECT_TRUE(ea.Expand2x(ra) && eb.Expand2x(rb));
  TBitmap3S16 da, db;
  EXPECT_TRUE(da.Create(width, height) && db.Create(width, height));
  // Each detail is the image minus the expansion of its own reduction, kept in signed 16-bit
  // because it can be negative.
  da.Subtract(a, ea);
  db.Subtract(b, eb);
  // The blended detail is written back into da.
  da.Blend(da, db, w);
  EXPECT_TRUE(out->Expand2x(*coarse));
  // The output is the expanded coarse blend plus the blended detail, clamped to bytes.
  out->AddClamped(*out, da);
  return out;
}

}  // namespace

TEST(TMultiResBlender3Test, LevelsAreLimitedByTheBitLengthOfTheSmallerSide) {
  struct Case {
    uint32_t requested;
    int32_t w, h;
    uint32_t expected;
  };
  const Case cases[] = {
      {3, 12, 40, 3}, {3, 6, 40, 2},  {3, 8, 8, 3},  {5, 8, 8, 3},   {2, 8, 8, 2},        {3, 40, 6, 2},
      {3, 7, 7, 3},   {3, 6, 6, 2},   {3, 1, 1, 1},  {3, 1, 40, 1},  {3, 2, 2, 1},        {3, 3, 3, 2},
      {0, 64, 64, 0}, {3, 0, 5, 0},   {3, 5, 0, 0},  {30, 1000, 1000, 9}, {100, INT_MAX, INT_MAX, 31},
  };
  // The cases agree with the bit length of half the smaller side (rounded up), capped at the
  // request. Side 6 gives 3, two bits, so 2 levels; side 7 gives 4, three bits, so 3; side 1000
  // gives 500, nine bits, so 9 of the 30 requested. A zero side or a request of 0 gives 0.
  for (const Case& c : cases)
    EXPECT_EQ(TMultiResBlender3::LevelsFor(c.requested, c.w, c.h), c.expected)
        << c.requested << " levels of " << c.w << "x" << c.h;
}

TEST(TMultiResBlender3Test, LevelImagesFollowTheHalvingChain) {
  TEngineContext context;
  TMultiResBlender3 blender(&context);
  TBitmap3U8 oldImage, newImage, output;
  TBitmap1Float weights;
  FillImage(oldImage, 13, 40, 1);
  FillImage(newImage, 13, 40, 2);
  FillWeights(weights, 13, 40, 3);
  ASSERT_TRUE(output.Create(13, 40));
  // The smaller side 13 halves up to 7, which is three bits, so 9 requested levels become 3.
  ASSERT_EQ(blender.blend(output, oldImage, newImage, weights, 9), 3);
  EXPECT_EQ(blender.getImageKind(), kSampleU8);
  EXPECT_EQ(blender.getDetailKind(), kSampleS16);

  // Each halving rounds up: 13 x 40, 7 x 20, 4 x 10, 2 x 5.
  const int32_t sizes[4][2] = {{13, 40}, {7, 20}, {4, 10}, {2, 5}};
  for (uint32_t i = 0; i < 3; ++i) {
    const TMultiResBlender3::TLevel* level = blender.levelRecord(i);
    ASSERT_NE(level, nullptr);
    // Level i keeps its reduced images and weights at the next size down, and its expanded and
    // detail images at its own size.
    const int32_t w = sizes[i][0], h = sizes[i][1], rw = sizes[i + 1][0], rh = sizes[i + 1][1];
    for (const TBitmap3* image : {level->oldReduced.get(), level->newReduced.get()}) {
      EXPECT_EQ(image->GetWidth(), rw) << "level " << i;
      EXPECT_EQ(image->GetHeight(), rh) << "level " << i;
    }
    EXPECT_EQ(level->weightsReduced.width, rw);
    EXPECT_EQ(level->weightsReduced.height, rh);
    for (const TBitmap3* image : {level->oldExpanded.get(), level->newExpanded.get(), level->oldDetail.get(),
                                  level->newDetail.get()}) {
      EXPECT_EQ(image->GetWidth(), w) << "level " << i;
      EXPECT_EQ(image->GetHeight(), h) << "level " << i;
    }
    EXPECT_EQ(level->newDetail->GetSampleType(), kSampleS16);
  }
  // With 3 levels used, index 3 has no record.
  EXPECT_EQ(blender.levelRecord(3), nullptr);
}

TEST(TMultiResBlender3Test, WeightsOfOneGiveTheNewImageAndZeroTheOldOne) {
  // The sizes include odd sides, a single pixel and a single column; for the last two, the level
  // count drops to 1.
  const int32_t sizes[][2] = {{12, 40}, {6, 40}, {13, 7}, {1, 1}, {1, 9}, {64, 64}, {33, 65}};
  for (const auto& size : sizes) {
    const int32_t w = size[0], h = size[1];
    TEngineContext context;
    TMultiResBlender3 blender(&context);
    TBitmap3U8 oldImage, newImage, output;
    FillImage(oldImage, w, h, 10);
    FillImage(newImage, w, h, 11);
    ASSERT_TRUE(output.Create(w, h));
    for (float value : {1.0f, 0.0f}) {
      TBitmap1Float weights;
      ASSERT_TRUE(weights.Create(w, h, 1.0f));
      weights.Fill(value);
      const int32_t used = blender.blend(output, oldImage, newImage, weights, 3);
      EXPECT_EQ(used, int32_t(TMultiResBlender3::LevelsFor(3, w, h)));
      // With every weight exactly 1 or 0, each level's blend takes one side only, so the output is
      // expected to equal that image byte for byte.
      EXPECT_TRUE(SameBytes(output, value == 1.0f ? newImage : oldImage)) << w << "x" << h << " weight " << value;
    }
  }
}

TEST(TMultiResBlender3Test, MatchesTheRecursiveSplineDefinition) {
  const int32_t sizes[][2] = {{13, 7}, {37, 29}, {64, 48}};
  for (const auto& size : sizes) {
    const int32_t w = size[0], h = size[1];
    TBitmap3U8 oldImage, newImage, output;
    TBitmap1Float weights;
    FillImage(oldImage, w, h, 80);
    FillImage(newImage, w, h, 81);
    FillWeights(weights, w, h, 82);
    ASSERT_TRUE(output.Create(w, h));
    // No engine context is given, so this blender runs without a pool.
    TMultiResBlender3 blender(nullptr);
    for (uint32_t levels : {1u, 2u, 3u}) {
      ASSERT_EQ(blender.blend(output, oldImage, newImage, weights, levels), int32_t(levels));
      // The reference recomputes every level from fresh images, so stale or reused level data in
      // the blender would show up as a byte difference.
      std::unique_ptr<TBitmap3U8> expected = SplineBlend(oldImage, newImage, weights, 0, levels);
      EXPECT_TRUE(SameBytes(output, *expected)) << w << "x" << h << " levels " << levels;
    }
  }
}

TEST(TMultiResBlender3Test, StepWeightsMixAWiderBandWithMoreLevels) {
  // The weights step from 0 to 1 at column 64, so black stays on the left and white on the right.
  const int32_t w = 128, h = 24;
  TBitmap3U8 black, white, oldImage, newImage, output;
  ASSERT_TRUE(black.Create(w, h));
  ASSERT_TRUE(white.Create(w, h));
  black.Fill(0, 0, 0);
  white.Fill(255, 255, 255);
  FillImage(oldImage, w, h, 20);
  FillImage(newImage, w, h, 21);
  ASSERT_TRUE(output.Create(w, h));
  TBitmap1Float weights;
  ASSERT_TRUE(weights.Create(w, h, 1.0f));
  weights.Fill(0.0f);
  weights.FillRect({w / 2, 0, w, h}, 1.0f);

  TEngineContext context;
  TMultiResBlender3 blender(&context);
  int32_t bandWidth[4] = {0, 0, 0, 0};
  // 0 levels is a plain blend, so the step stays sharp; each extra level is expected to spread it
  // wider.
  for (uint32_t levels : {0u, 1u, 3u}) {
    ASSERT_EQ(blender.blend(output, black, white, weights, levels), int32_t(levels));
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = output.RowPtr(y);
      int32_t band = 0;
      for (int32_t x = 0; x < w; ++x) {
        if (x > 0) {
          // Only the first channel is checked; it must never decrease from left to right.
          ASSERT_LE(row[3 * (x - 1)], row[3 * x]) << "levels " << levels << " row " << y << " x " << x;
        }
        // The band counts first-channel values strictly between black and white.
        if (row[3 * x] != 0 && row[3 * x] != 255) ++band;
      }
      EXPECT_EQ(row[0], 0);
      EXPECT_EQ(row[3 * (w - 1)], 255);
      if (y == 0) bandWidth[levels] = band;
      // The weights vary only along x and both images are uniform, so every row must have row 0's
      // band width.
      EXPECT_EQ(band, bandWidth[levels]);  // every row alike
    }
  }
  EXPECT_EQ(bandWidth[0], 0);
  EXPECT_GT(bandWidth[1], 0);
  EXPECT_GT(bandWidth[3], bandWidth[1]);

  // Textured content: far from the seam every level sees weights of exactly 0 or 1, so the
  // result there is the old or the new image exactly; at the seam it is a mixture.
  ASSERT_EQ(blender.blend(output, oldImage, newImage, weights, 3), 3);
  // 16 pixels of 3 bytes at each end of a row.
  const size_t edge = 16 * 3;
  int32_t mixed = 0;
  for (int32_t y = 0; y < h; ++y) {
    EXPECT_EQ(std::memcmp(output.RowPtr(y), oldImage.RowPtr(y), edge), 0) << "row " << y;
    EXPECT_EQ(std::memcmp(output.RowPtr(y) + 3 * w - edge, newImage.RowPtr(y) + 3 * w - edge, edge), 0) << "row " << y;
    for (int32_t x = w / 2 - 4; x < w / 2 + 4; ++x)
      for (int c = 0; c < 3; ++c) {
        const uint8_t v = output.RowPtr(y)[3 * x + c];
        if (v != oldImage.RowPtr(y)[3 * x + c] && v != newImage.RowPtr(y)[3 * x + c]) ++mixed;
      }
  }
  // The 8 columns around the seam hold 24 x 8 x 3 = 576 channel values, and more than 192 of them
  // must differ from both images.
  EXPECT_GT(mixed, h * 8);
}

TEST(TMultiResBlender3Test, UniformImagesWithUniformWeightsMatchThePlainBlendAtAnyLevel) {
  const int32_t w = 30, h = 17;
  TBitmap3U8 oldImage, newImage, output, plain;
  ASSERT_TRUE(oldImage.Create(w, h));
  ASSERT_TRUE(newImage.Create(w, h));
  ASSERT_TRUE(output.Create(w, h));
  ASSERT_TRUE(plain.Create(w, h));
  oldImage.Fill(200, 10, 50);
  newImage.Fill(40, 250, 91);
  TBitmap1Float weights;
  ASSERT_TRUE(weights.Create(w, h, 1.0f));
  // Uniform images have no detail at any level, so the pyramid blend has to reduce to the plain
  // blend with weight 0.3 on the new image.
  weights.Fill(0.3f);
  plain.BlendClamped(oldImage, newImage, weights);
  TMultiResBlender3 blender(nullptr);
  // 17 rows halve up to 9, which is four bits, so all 4 requested levels are allowed.
  for (uint32_t levels : {1u, 2u, 4u}) {
    ASSERT_EQ(blender.blend(output, oldImage, newImage, weights, levels), int32_t(levels));
    EXPECT_TRUE(SameBytes(output, plain)) << levels << " levels";
  }
}

TEST(TMultiResBlender3Test, ResultDoesNotDependOnThePoolThreads) {
  // The 1 x 9 image allows only 1 level, so the return value below is only checked to be positive.
  const int32_t sizes[][2] = {{37, 29}, {128, 96}, {1, 9}, {260, 260}};
  for (const auto& size : sizes) {
    const int32_t w = size[0], h = size[1];
    TBitmap3U8 oldImage, newImage;
    TBitmap1Float weights;
    FillImage(oldImage, w, h, 30);
    FillImage(newImage, w, h, 31);
    FillWeights(weights, w, h, 32);
    for (uint32_t levels : {3u, 5u}) {
      TBitmap3U8 reference;
      ASSERT_TRUE(reference.Create(w, h));
      TMultiResBlender3 alone(nullptr);
      ASSERT_GT(alone.blend(reference, oldImage, newImage, weights, levels), 0);
      // For pools of 0 to 3 threads, the result must equal the pool-less reference byte for byte.
      for (uint32_t threads : {0u, 1u, 2u, 3u}) {
        auto context = ContextWithThreads(threads);
        TMultiResBlender3 blender(context.get());
        TBitmap3U8 output;
        ASSERT_TRUE(output.Create(w, h));
        for (int repeat = 0; repeat < 2; ++repeat) {  // the second run reuses the level images
          ASSERT_GT(blender.blend(output, oldImage, newImage, weights, levels), 0);
          EXPECT_TRUE(SameBytes(output, reference)) << w << "x" << h << " levels " << levels << " threads " << threads;
        }
        // The output may be the new image itself.
        std::unique_ptr<TBitmap3> inPlace = newImage.Clone(true);
        ASSERT_TRUE(inPlace);
        ASSERT_GT(blender.blend(*inPlace, oldImage, *inPlace, weights, levels), 0);
        EXPECT_TRUE(SameBytes(*inPlace, reference)) << "in place, threads " << threads;
      }
    }
  }
}

// The paster starts the image pyramids before it has the weights and finishes the blend
// after; given up or refused, a begun blend leaves no pool slot busy.
TEST(TMultiResBlender3Test, BlendInTwoHalvesGivesTheWholeBlendAndFreesThePool) {
  const int32_t w = 150, h = 110;
  TBitmap3U8 oldImage, newImage, reference;
  TBitmap1Float weights, smallWeights;
  FillImage(oldImage, w, h, 50);
  FillImage(newImage, w, h, 51);
  FillWeights(weights, w, h, 52);
  FillWeights(smallWeights, w - 1, h, 53);
  ASSERT_TRUE(reference.Create(w, h));
  TMultiResBlender3 alone(nullptr);
  ASSERT_EQ(alone.blend(reference, oldImage, newImage, weights, 3), 3);
  auto poolIsFree = [](TEngineContext& context) {
    std::vector<int32_t> slots;
    // Sends an empty item to every slot, then waits on each returned slot. The pool counts as free
    // only when every one of those waits succeeds.
    for (uint32_t i = 0; i < context.pool.count(); ++i) slots.push_back(context.pool.dispatch(nullptr));
    bool free = true;
    for (int32_t slot : slots) free = context.pool.wait(slot) && free;
    return free;
  };
  for (uint32_t threads : {0u, 1u, 2u}) {
    auto context = ContextWithThreads(threads);
    TMultiResBlender3 blender(context.get());
    EXPECT_EQ(blender.finishBlend(reference, weights), -1) << "nothing begun";
    for (int repeat = 0; repeat < 2; ++repeat) {
      std::unique_ptr<TBitmap3> inPlace = newImage.Clone(true);
      ASSERT_TRUE(inPlace);
      // beginBlend takes only the images and returns the level count; the weights arrive at
      // finishBlend. Here the output and the new image are the same object.
      ASSERT_EQ(blender.beginBlend(oldImage, *inPlace, 3), 3);
      EXPECT_EQ(blender.finishBlend(*inPlace, weights), 3);
      EXPECT_TRUE(SameBytes(*inPlace, reference)) << threads << " threads";
    }
    TBitmap3U8 output;
    ASSERT_TRUE(output.Create(w, h));
    output.Fill(7, 8, 9);
    ASSERT_EQ(blender.beginBlend(oldImage, newImage, 3), 3);
    // Abandoning drops the begun blend, so the next finishBlend has nothing to finish.
    blender.abandonBlend();
    EXPECT_EQ(blender.finishBlend(output, weights), -1) << "abandoned";
    EXPECT_TRUE(poolIsFree(*context)) << threads << " threads";
    ASSERT_EQ(blender.beginBlend(oldImage, newImage, 3), 3);
    // Weights one column too narrow are refused after the begin, leaving the output at its fill
    // colour 7, 8, 9.
    EXPECT_EQ(blender.finishBlend(output, smallWeights), -1);
    EXPECT_TRUE(output.IsUniformColor(7, 8, 9));
    EXPECT_TRUE(poolIsFree(*context)) << threads << " threads";
  }
}

TEST(TMultiResBlender3Test, ZeroLevelsIsThePlainBlendWithoutPoolWork) {
  const int32_t w = 40, h = 30;
  TBitmap3U8 oldImage, newImage, output, plain;
  TBitmap1Float weights;
  FillImage(oldImage, w, h, 40);
  FillImage(newImage, w, h, 41);
  FillWeights(weights, w, h, 42);
  ASSERT_TRUE(output.Create(w, h));
  ASSERT_TRUE(plain.Create(w, h));
  plain.BlendClamped(oldImage, newImage, weights);

  auto context = ContextWithThreads(2);
  // The two gates hold both worker slots until they are released.
  TGate gates[2];
  ASSERT_EQ(context->pool.dispatch(&gates[0]), 0);
  ASSERT_EQ(context->pool.dispatch(&gates[1]), 1);
  TMultiResBlender3 blender(context.get());
  // Every slot is busy: a plain blend needs none, a pyramid blend gives up untouched.
  EXPECT_EQ(blender.blend(output, oldImage, newImage, weights, 0), 0);
  EXPECT_TRUE(SameBytes(output, plain));
  // With both slots busy, the pyramid blend returns -1 and leaves the previous plain result in
  // output.
  EXPECT_EQ(blender.blend(output, oldImage, newImage, weights, 3), -1);
  EXPECT_TRUE(SameBytes(output, plain));

  // One free slot on a two-thread pool: the second dispatch fails; the blender must have
  // waited for its first item, leaving both slots free afterwards.
  gates[1].release.set();
  ASSERT_TRUE(context->pool.wait(1));
  EXPECT_EQ(blender.blend(output, oldImage, newImage, weights, 3), -1);
  EXPECT_TRUE(SameBytes(output, plain));
  gates[0].release.set();
  ASSERT_TRUE(context->pool.wait(0));
  EXPECT_EQ(blender.blend(output, oldImage, newImage, weights, 3), 3);
  EXPECT_FALSE(SameBytes(output, plain));
  // Getting slots 0 and 1 back shows the blender left no item queued or running.
  EXPECT_EQ(context->pool.dispatch(nullptr), 0);
  EXPECT_EQ(context->pool.dispatch(nullptr), 1);
  EXPECT_TRUE(context->pool.wait(0));
  EXPECT_TRUE(context->pool.wait(1));
}

TEST(TMultiResBlender3Test, MismatchedInputsAreRefusedWithoutTouchingTheOutput) {
  TBitmap3U8 oldImage, newImage, smaller, output, before;
  TBitmap1Float weights, smallWeights;
  FillImage(oldImage, 20, 20, 50);
  FillImage(newImage, 20, 20, 51);
  FillImage(smaller, 19, 20, 52);
  FillImage(output, 20, 20, 53);
  FillImage(before, 20, 20, 53);
  FillWeights(weights, 20, 20, 54);
  FillWeights(smallWeights, 20, 19, 55);
  TBitmap3Float floatImage;
  ASSERT_TRUE(floatImage.Create(20, 20));
  floatImage.Fill(1, 2, 3);

  TMultiResBlender3 blender(nullptr);
  // Both the plain path and the pyramid path must reject these before writing anything.
  for (uint32_t levels : {0u, 2u}) {
    EXPECT_EQ(blender.blend(output, smaller, newImage, weights, levels), -1);
    EXPECT_EQ(blender.blend(output, oldImage, smaller, weights, levels), -1);
    EXPECT_EQ(blender.blend(output, oldImage, newImage, smallWeights, levels), -1);
    EXPECT_EQ(blender.blend(output, oldImage, floatImage, weights, levels), -1);
    EXPECT_TRUE(SameBytes(output, before)) << levels << " levels";
  }
  // The first blend fixed the 8-bit kind: a float output is refused from now on.
  TBitmap3Float floatOld;
  ASSERT_TRUE(floatOld.Create(20, 20));
  floatOld.Fill(9, 8, 7);
  EXPECT_EQ(blender.blend(floatImage, floatOld, floatImage, weights, 0), -1);
  // The 8-bit blend still succeeds after the refusals.
  EXPECT_EQ(blender.blend(output, oldImage, newImage, weights, 2), 2);
}

// Float images have pyramids of their own (details in float): the blend of 8-bit pictures
// taken as fractions is the 8-bit blend without its rounding.
TEST(TMultiResBlender3Test, FloatImagesBlendLikeEightBitOnesWithoutRounding) {
  const int32_t w = 40, h = 28;
  TBitmap3U8 oldBytes, newBytes, outBytes;
  FillImage(oldBytes, w, h, 60);
  FillImage(newBytes, w, h, 61);
  ASSERT_TRUE(outBytes.Create(w, h));
  TBitmap1Float weights;
  FillWeights(weights, w, h, 62);
  TBitmap3Float oldImage, newImage, output;
  for (TBitmap3Float* image : {&oldImage, &newImage, &output}) ASSERT_TRUE(image->Create(w, h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < 3 * w; ++i) {
      // 8-bit values become fractions, the same images scaled by 1 / 255.
      oldImage.Row(y)[i] = oldBytes.Row(y)[i] / 255.0f;
      newImage.Row(y)[i] = newBytes.Row(y)[i] / 255.0f;
    }

  TMultiResBlender3 bytes(nullptr), floats(nullptr);
  ASSERT_EQ(bytes.blend(outBytes, oldBytes, newBytes, weights, 3), 3);
  ASSERT_EQ(floats.blend(output, oldImage, newImage, weights, 3), 3);
  EXPECT_EQ(floats.getDetailKind(), kSampleFloat);
  double sum = 0;
  float worst = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < 3 * w; ++i) {
      const float d = std::fabs(output.Row(y)[i] * 255.0f - outBytes.Row(y)[i]);
      sum += d;
      worst = std::max(worst, d);
    }
  // The mean gap must stay under one 8-bit level, and no channel may be more than 4 levels apart.
  EXPECT_LT(sum / (3.0 * w * h), 1.0);
  EXPECT_LE(worst, 4.0f);

  // Weights of all 1 give the new image back.
  TBitmap1Float ones;
  ASSERT_TRUE(ones.Create(w, h, 1.0f));
  ones.Fill(1.0f);
  ASSERT_EQ(floats.blend(output, oldImage, newImage, ones, 3), 3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < 3 * w; ++i) ASSERT_NEAR(output.Row(y)[i], newImage.Row(y)[i], 1e-5f);
}

TEST(TMultiResBlender3Test, WarmBlenderReusesItsBuffersAndCarriesNoStaleState) {
  TBitmap3U8 bigOld, bigNew, bigOut, smallOld, smallNew, smallOut, freshOut;
  TBitmap1Float bigWeights, smallWeights;
  FillImage(bigOld, 64, 64, 70);
  FillImage(bigNew, 64, 64, 71);
  FillWeights(bigWeights, 64, 64, 72);
  FillImage(smallOld, 12, 40, 73);
  FillImage(smallNew, 12, 40, 74);
  FillWeights(smallWeights, 12, 40, 75);
  ASSERT_TRUE(bigOut.Create(64, 64));
  ASSERT_TRUE(smallOut.Create(12, 40));
  ASSERT_TRUE(freshOut.Create(12, 40));

  auto context = ContextWithThreads(2);
  TMultiResBlender3 blender(context.get());
  // 64 halves up to 32, which is six bits, so all 4 requested levels are used.
  ASSERT_EQ(blender.blend(bigOut, bigOld, bigNew, bigWeights, 4), 4);
  const TMultiResBlender3::TLevel* level0 = blender.levelRecord(0);
  ASSERT_NE(level0, nullptr);
  // Records the data pointers of level 0's reduced, detail and weight buffers and of level 3's
  // expanded image.
  const void* buffers[4] = {level0->oldReduced->data, level0->newDetail->data, level0->weightsReduced.data,
                            blender.levelRecord(3)->oldExpanded->data};

  // For 12 x 40, 12 halves to 6, which is three bits, so only 3 of the 4 levels apply. The smaller
  // blend works in the larger blend's buffers, yet must match a fresh blender.
  ASSERT_EQ(blender.blend(smallOut, smallOld, smallNew, smallWeights, 4), 3);
  TMultiResBlender3 fresh(context.get());
  ASSERT_EQ(fresh.blend(freshOut, smallOld, smallNew, smallWeights, 4), 3);
  EXPECT_TRUE(SameBytes(smallOut, freshOut));

  // Back at the big size, the same level record and the same four buffers must be in use, so no
  // level was reallocated.
  ASSERT_EQ(blender.blend(bigOut, bigOld, bigNew, bigWeights, 4), 4);
  EXPECT_EQ(blender.storedLevels(), 4u);
  EXPECT_EQ(level0, blender.levelRecord(0));
  const void* after[4] = {level0->oldReduced->data, level0->newDetail->data, level0->weightsReduced.data,
                          blender.levelRecord(3)->oldExpanded->data};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], buffers[i]) << "buffer " << i;
}
