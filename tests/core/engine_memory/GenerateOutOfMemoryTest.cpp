// Generation with memory running out at every point in turn: each run must end with a failure
// code (or, where a slower path stood in, with the very image of an undisturbed run), leave the
// canvas outside the rectangle as it was, and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/engine/SynthesisFixtures.h"
#include "core/engine_memory/FailingAllocator.h"

using synthesis::SameBytes;
using synthesis::TRig;

namespace {

struct TCase {
  const char* name;
  uint32_t poolThreads;
  uint32_t flipMask;
  TRect rect;  // the whole canvas, or a rectangle inside known content
};

constexpr int32_t kCanvasWidth = 176, kCanvasHeight = 144;

// Seeds rig with the seed and, for a rectangle, fills its canvas with known content.
void Prepare(TRig& rig, const TBitmap3U8& seed, const TBitmap3U8& surroundings, const TCase& c) {
  rig.makeCanvas(kCanvasWidth, kCanvasHeight);
  if (c.rect != rig.canvas.image->Bounds()) {
    rig.canvas.image->CopyRect({0, 0}, surroundings, surroundings.Bounds());
    rig.canvas.mask->Fill(255);
  }
  ASSERT_TRUE(rig.synthesizer.addSeed(&seed, nullptr, c.flipMask, 0, 0));
  ASSERT_TRUE(rig.synthesizer.bindCanvas(rig.canvas.image.get(), rig.canvas.mask.get()));
}

int32_t Generate(TRig& rig, const TCase& c) {
  TGenerationRequest request;
  request.rect = c.rect;
  request.tiling = kTilingHorizontal | kTilingVertical;
  request.randomSeed = 17;
  return rig.synthesizer.generate(request);
}

// The canvas outside r equals before.
bool OutsideUnchanged(const TBitmap3U8& canvas, const TBitmap3U8& before, const TRect& r) {
  for (int32_t y = 0; y < canvas.GetHeight(); ++y)
    for (int32_t x = 0; x < canvas.GetWidth(); ++x) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
      for (int k = 0; k < 3; ++k)
        if (canvas.PixelPtr(x, y)[k] != before.PixelPtr(x, y)[k]) return false;
    }
  return true;
}

}  // namespace

TEST(GenerateOutOfMemory, EveryAllocationThatFailsEndsTheGenerationWithAFailure) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  const std::unique_ptr<TBitmap3U8> seed = synthesis::LoadResized(path, 112, 112);
  const std::unique_ptr<TBitmap3U8> surroundings = synthesis::LoadResized(path, kCanvasWidth, kCanvasHeight);
  ASSERT_TRUE(seed && surroundings);

  const TCase cases[] = {
      {"whole canvas", 0, 0, {0, 0, kCanvasWidth, kCanvasHeight}},
      {"whole canvas, pool thread, all symmetries", 1, kFlipMaskBits, {0, 0, kCanvasWidth, kCanvasHeight}},
      {"rectangle inside known content", 1, 0, {40, 30, 140, 110}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRig reference(c.poolThreads);
    Prepare(reference, *seed, *surroundings, c);
    TBitmap3U8 before;
    ASSERT_TRUE(before.Create(kCanvasWidth, kCanvasHeight));
    before.CopyFrom(*reference.canvas.image);
    failingalloc::Arm(std::numeric_limits<int64_t>::max());
    const int32_t referenceResult = Generate(reference, c);
    const int64_t allocations = failingalloc::Disarm();
    ASSERT_EQ(referenceResult, kGenerateOk);
    ASSERT_GT(allocations, 0);

    int64_t failures = 0;
    for (int64_t n = 1; n <= allocations; ++n) {
      TRig rig(c.poolThreads);
      Prepare(rig, *seed, *surroundings, c);
      failingalloc::Arm(n);
      const int32_t result = Generate(rig, c);
      failingalloc::Disarm();
      // Success is only ever the complete image.
      if (result == kGenerateOk) {
        EXPECT_TRUE(SameBytes(*rig.canvas.image, *reference.canvas.image)) << "allocation " << n;
      } else {
        EXPECT_EQ(result, kGenerateFailed) << "allocation " << n;
        ++failures;
      }
      EXPECT_TRUE(OutsideUnchanged(*rig.canvas.image, before, c.rect)) << "allocation " << n;
    }
    // Stand-in paths are the exception: nearly every failing allocation is reported.
    EXPECT_GE(failures, allocations * 9 / 10) << failures << " of " << allocations;
  }
}

TEST(GenerateOutOfMemory, SeedVariantsThatCannotBeBuiltAreReported) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  const std::unique_ptr<TBitmap3U8> seed = synthesis::LoadResized(path, 112, 112);
  ASSERT_TRUE(seed);
  int64_t allocations = 0;
  {
    TRig rig;
    failingalloc::Arm(std::numeric_limits<int64_t>::max());
    const bool added = rig.synthesizer.addSeed(seed.get(), nullptr, kFlipMaskBits, 0, 0);
    allocations = failingalloc::Disarm();
    ASSERT_TRUE(added);
  }
  ASSERT_GT(allocations, 0);
  for (int64_t n = 1; n <= allocations; ++n) {
    TRig rig;
    failingalloc::Arm(n);
    const bool added = rig.synthesizer.addSeed(seed.get(), nullptr, kFlipMaskBits, 0, 0);
    failingalloc::Disarm();
    EXPECT_FALSE(added) << "allocation " << n << " of " << allocations;
  }
}
