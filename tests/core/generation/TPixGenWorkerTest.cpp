/*
 * Runs TPixGenWorker threads against a test rig's synthesizer and a TSeedSet. The fixture cuts two
 * 128 x 128 seeds from opposite quadrants of a photograph, binds a black 200 x 200 canvas and
 * fills in a request. Each test builds a worker for a range of seeds (first index and count), runs
 * it, waits for it, and then checks its result, its running and generating flags, the
 * synthesizer's seed list through TSynthesizerTestAccess, and the canvas. A subclass overrides the
 * seedAdded hook so that an abort can be timed exactly, and a last test covers the result texts.
 */
#include "core/generation/TPixGenWorker.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <atomic>
#include <thread>

#include "core/engine/SynthesisFixtures.h"
#include "core/engine/TSynthesizerTestAccess.h"
#include "core/generation/GenerationResultText.h"
#include "core/seed/TSeedSet.h"

namespace {

// A prepared seed: straightened at 2 x the scaled size, with the given pattern cell.
TSeed MakeSeed(const TBitmap3U8& scaled, uint32_t flipMask, float repeatLeft, float repeatRight) {
  TSeed seed;
  seed.scaledImage = std::make_unique<TBitmap3U8>();
  EXPECT_TRUE(seed.scaledImage->Create(scaled.GetWidth(), scaled.GetHeight()));
  seed.scaledImage->CopyFrom(scaled);
  seed.straightImage = std::make_unique<TBitmap3U8>();
  // The straightened image is only sized to twice the scaled one; its pixels are not filled.
  EXPECT_TRUE(seed.straightImage->Create(2 * scaled.GetWidth(), 2 * scaled.GetHeight()));
  seed.flipMask = flipMask;
  seed.repeatLeft = repeatLeft;
  seed.repeatRight = repeatRight;
  return seed;
}

class TPixGenWorkerTest : public testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(wxInitialize()); }
  static void TearDownTestSuite() { wxUninitialize(); }

  void SetUp() override {
    REQUIRE_TEXTURE(path, "stone.jpg");
    photo = synthesis::LoadResized(path, 256, 256);
    ASSERT_TRUE(photo);
    auto a = synthesis::Crop(*photo, {0, 0, 128, 128});
    auto b = synthesis::Crop(*photo, {128, 128, 256, 256});
    // Seed 0 has no flips and a horizontal pattern cell from 10 to 50; seed 1 has flipMask 3 and
    // no cell.
    ASSERT_TRUE(seeds.Insert(0, MakeSeed(*a, 0, 10, 50)));
    ASSERT_TRUE(seeds.Insert(1, MakeSeed(*b, 3, 0, 0)));
    rig.makeCanvas(200, 200);
    ASSERT_TRUE(rig.synthesizer.bindCanvas(rig.canvas.image.get(), rig.canvas.mask.get()));
    request.rect = {0, 0, 200, 200};
    request.tiling = kTilingBoth;
    request.randomSeed = 17;
  }

  std::unique_ptr<TBitmap3U8> photo;
  TSeedSet seeds;
  synthesis::TRig rig;
  TGenerationRequest request;
};

TEST_F(TPixGenWorkerTest, JobsWithoutUsableSeedsEndWithMinus3) {
  TSeed unprepared;
  // A default TSeed has no images, so it cannot be used for generation.
  ASSERT_TRUE(seeds.Insert(2, std::move(unprepared)));
  struct TCase {
    const char* what;
    uint32_t first, count;
  };
  // {0, 0} is an empty range, {2, 2} asks for indices 2 and 3 where only 2 exists, and {2, 1} is
  // the seed without images; each must end with kNoSeed.
  const TCase cases[] = {{"no seed", 0, 0}, {"beyond the seed set", 2, 2}, {"a seed without images", 2, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPixGenWorker worker(&rig.synthesizer, &seeds, request, c.first, c.count);
    ASSERT_EQ(worker.Run(), wxTHREAD_NO_ERROR);
    worker.Wait();
    EXPECT_EQ(worker.result, static_cast<int32_t>(TGenerationResult::kNoSeed));
    EXPECT_FALSE(worker.running);
    EXPECT_FALSE(worker.generating);
    // The canvas is still black, so nothing was generated.
    EXPECT_TRUE(rig.canvas.image->IsUniformColor(0, 0, 0));
  }
}

TEST_F(TPixGenWorkerTest, JobAddsTheChosenSeedsAndGenerates) {
  TPixGenWorker worker(&rig.synthesizer, &seeds, request, 1, 1);  // the second seed only
  // running is already true before Run(), so the constructor sets it.
  EXPECT_TRUE(worker.running);
  EXPECT_FALSE(worker.generating);
  ASSERT_EQ(worker.Run(), wxTHREAD_NO_ERROR);
  worker.Wait();
  EXPECT_EQ(worker.result, kGenerateOk);
  EXPECT_FALSE(worker.running);
  // generating stays true after the job ends, unlike running.
  EXPECT_TRUE(worker.generating);
  ASSERT_EQ(TSynthesizerTestAccess::Seeds(rig.synthesizer).size(), 3u);  // flipMask 3: base, flipped, mirrored
  // The synthesizer's entry points at the set's own scaled image rather than at a copy.
  EXPECT_EQ(TSynthesizerTestAccess::Seeds(rig.synthesizer)[0].image, seeds[1].scaledImage.get());
  // The whole 200 x 200 canvas is marked known after the job.
  EXPECT_TRUE(rig.synthesizer.KnownMask().IsUniform({0, 0, 200, 200}, 255));

  // All seeds; the first one's pattern cell of 40 straightened pixels is 20 scaled pixels.
  TPixGenWorker all(&rig.synthesizer, &seeds, request, 0, 2);
  ASSERT_EQ(all.Run(), wxTHREAD_NO_ERROR);
  all.Wait();
  EXPECT_EQ(all.result, kGenerateOk);
  // 4 entries, 1 for seed 0 (flipMask 0) plus 3 for seed 1, so the previous job's seeds were
  // replaced rather than added to.
  ASSERT_EQ(TSynthesizerTestAccess::Seeds(rig.synthesizer).size(), 4u);
  EXPECT_EQ(TSynthesizerTestAccess::SearchArrays(rig.synthesizer)[0].periodX, 20.0f);
  // Seed 0 has only a horizontal cell, so there is no vertical period.
  EXPECT_EQ(TSynthesizerTestAccess::SearchArrays(rig.synthesizer)[0].periodY, 0.0f);
}

// Asks the test thread to abort once the first seed is in, and waits for it.
class TAbortingWorker : public TPixGenWorker {
public:
  using TPixGenWorker::TPixGenWorker;
  std::atomic<bool> firstSeedIn{false};

protected:
  // Only the first seed blocks; the worker spins until the test thread sets abortRequested, so the
  // abort always falls between the two seeds.
  void seedAdded(uint32_t index) override {
    if (index != 0) return;
    firstSeedIn = true;
    while (!synthesizer->abortRequested) std::this_thread::yield();
  }
};

TEST_F(TPixGenWorkerTest, AbortWhileAddingSeedsEndsWithMinus1BeforeGenerating) {
  TAbortingWorker worker(&rig.synthesizer, &seeds, request, 0, 2);
  ASSERT_EQ(worker.Run(), wxTHREAD_NO_ERROR);
  while (!worker.firstSeedIn) std::this_thread::yield();
  // Set only after firstSeedIn is seen, so the worker is waiting inside seedAdded.
  rig.synthesizer.abortRequested = true;
  worker.Wait();
  EXPECT_EQ(worker.result, static_cast<int32_t>(TGenerationResult::kAborted));
  EXPECT_FALSE(worker.running);
  // generating never became true, so the job ended before generation began.
  EXPECT_FALSE(worker.generating);
  EXPECT_TRUE(rig.canvas.image->IsUniformColor(0, 0, 0));
}

TEST(GenerationResultTextTest, OnlyFailuresTheUserCanActOnHaveAMessage) {
  // Codes from the synthesizer and the job keep their numbers; unknown codes are failures.
  for (int32_t code : {0, -1, -3, -4}) EXPECT_EQ(GenerationResultText(GenerationResultFromCode(code)), nullptr) << code;
  for (int32_t code : {-2, -5, -6, -7, 5, -8})
    EXPECT_NE(GenerationResultText(GenerationResultFromCode(code)), nullptr) << code;
  // Failed and canvas-too-small share one text, while the two seed failures are told apart.
  EXPECT_EQ(std::wstring(GenerationResultText(TGenerationResult::kFailed)),
            std::wstring(GenerationResultText(TGenerationResult::kCanvasTooSmall)));
  EXPECT_NE(std::wstring(GenerationResultText(TGenerationResult::kSeedTooSmall)),
            std::wstring(GenerationResultText(TGenerationResult::kSeedOutOfMemory)));
}

}  // namespace
