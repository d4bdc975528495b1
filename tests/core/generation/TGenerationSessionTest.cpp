/*
 * Drives TGenerationSession end to end. The fixture loads a 160 x 160 photograph, and each test
 * adds it as a seed through the session's pipeline and builds a canvas. The test then starts a
 * job, polls IsJobRunning until it ends and calls Finish for the result. The checks cover clipping
 * of the rectangle, repeatable output for a given random seed, the known mask after success,
 * failure and abort, and the codes Start returns when it refuses.
 */
#include "core/generation/TGenerationSession.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/engine/SynthesisFixtures.h"
#include "core/image/WidePath.h"

namespace {

class TGenerationSessionTest : public testing::Test {
protected:
  // wxWidgets is initialised once for the whole suite and undone after its last test.
  static void SetUpTestSuite() { ASSERT_TRUE(wxInitialize()); }
  static void TearDownTestSuite() { wxUninitialize(); }

  void SetUp() override {
    REQUIRE_TEXTURE(path, "stone.jpg");
    photo = synthesis::LoadResized(path, 160, 160);
    ASSERT_TRUE(photo);
  }

  // Adds the photograph as a seed; picture (optional) is its exclusion mask picture.
  void AddSeed(TGenerationSession& session, const TBitmap3U8* picture = nullptr) {
    TSeedAddition addition;
    addition.settings = TSeedPipeline::DefaultSettings();
    addition.maskPicture = picture;
    // The photo's rows are read in place, and its stride is passed so any row padding is stepped
    // over.
    const TSeedResult r = session.Pipeline().AddFromPixels(photo->RowPtr(0), photo->GetWidth(), photo->GetHeight(),
                                                           photo->GetStride(), -1, addition);
    ASSERT_TRUE(r.Ok());
  }

  // A 192 x 160 canvas of grey 90 whose left half is known content.
  static void MakeCanvas(TCanvasImage& canvas) {
    ASSERT_TRUE(canvas.Create(192, 160));
    canvas.image->FillRect({0, 0, 192, 160}, 90, 90, 90);
    // A mask value of 255 marks known pixels: columns 0..95 are known and 96..191 stay 0, which
    // the mask checks below rely on.
    canvas.mask->FillRect({0, 0, 96, 160}, 255);
  }

  static TGenerationResult RunToEnd(TGenerationSession& session) {
    while (session.IsJobRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return session.Finish();
  }

  static int32_t CountMask(const TBitmap1U8& mask, const TRect& r, uint8_t value) {
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) n += mask.At(x, y) == value;
    return n;
  }

  std::unique_ptr<TBitmap3U8> photo;
};

TEST_F(TGenerationSessionTest, GeneratesTheRectangleOnlyAndMarksItKnown) {
  TCanvasImage canvas;  // outlives the session
  TGenerationSession session;
  AddSeed(session);
  MakeCanvas(canvas);
  TGenerationStart start;
  // The right edge 400 lies beyond the canvas width of 192, so Rect() reports 192 and the region
  // is 112 x 120 pixels.
  start.rect = {80, 20, 400, 140};  // clipped to the canvas on the right
  start.randomSeed = 5;
  ASSERT_EQ(session.Start(canvas, start), TStartResult::kStarted);
  EXPECT_EQ(session.RandomSeed(), 5u);
  EXPECT_EQ(session.Rect(), (TRect{80, 20, 192, 140}));
  ASSERT_EQ(RunToEnd(session), TGenerationResult::kOk);
  EXPECT_FALSE(session.HasJob());

  int32_t changedInside = 0;
  for (int32_t y = 0; y < 160; ++y)
    for (int32_t x = 0; x < 192; ++x) {
      const uint8_t* p = canvas.image->RowPtr(y) + 3 * x;
      // x < 192 holds for every pixel, so only the left, top and bottom edges need testing.
      const bool inside = x >= 80 && y >= 20 && y < 140;
      const bool grey = p[0] == 90 && p[1] == 90 && p[2] == 90;
      if (!inside) {
        ASSERT_TRUE(grey) << x << "," << y;
      }
      changedInside += inside && !grey;
    }
  // More than half of the 13440 pixels must differ from grey, since a generated pixel may itself
  // happen to be grey 90.
  EXPECT_GT(changedInside, 112 * 120 / 2);
  // After success every pixel of the rectangle is known, including columns 80..95 that were known
  // before.
  EXPECT_EQ(CountMask(*canvas.mask, {80, 20, 192, 140}, 255), 112 * 120);
  // The strip above the rectangle in the unknown half, 96 x 20 = 1920 pixels, must still be 0.
  EXPECT_EQ(CountMask(*canvas.mask, {96, 0, 192, 20}, 0), 96 * 20);  // outside stays unknown
}

TEST_F(TGenerationSessionTest, TheSameRandomSeedGivesTheSameImageAndAFreshOneIsNeverZero) {
  // Returns the random seed used.
  auto generate = [this](TCanvasImage& canvas, uint32_t randomSeed) -> uint32_t {
    TGenerationSession session;
    AddSeed(session);
    EXPECT_TRUE(canvas.Create(128, 96, false));
    TGenerationStart start;
    start.rect = {0, 0, 128, 96};
    start.tiling = kTilingBoth;
    start.randomSeed = randomSeed;
    EXPECT_EQ(session.Start(canvas, start), TStartResult::kStarted);
    EXPECT_EQ(RunToEnd(session), TGenerationResult::kOk);
    return session.RandomSeed();
  };
  TCanvasImage first, second;
  // Seed 0 asks the session to draw one; RandomSeed() reports the one it drew, which is then
  // passed back to reproduce the image.
  const uint32_t drawn = generate(first, 0);
  EXPECT_NE(drawn, 0u);
  EXPECT_EQ(generate(second, drawn), drawn);
  // stride * 96 bytes cover every row, padding included.
  EXPECT_EQ(0, std::memcmp(first.image->RowPtr(0), second.image->RowPtr(0),
                           static_cast<size_t>(first.image->GetStride()) * 96));
}

TEST_F(TGenerationSessionTest, AFailedJobLeavesTheMaskAsItWasWhereNothingWasGenerated) {
  // Every seed pixel excluded: the job fails with "not enough pixels" before placing a cell.
  TBitmap3U8 black;
  ASSERT_TRUE(black.Create(160, 160));
  black.FillRect({0, 0, 160, 160}, 0, 0, 0);
  TCanvasImage canvas;  // outlives the session
  TGenerationSession session;
  AddSeed(session, &black);
  // The seed must really carry the exclusion mask, so the failure below comes from the exclusion
  // and not from a missing mask.
  ASSERT_TRUE(session.Seeds()[0].mask);
  MakeCanvas(canvas);
  TGenerationStart start;
  start.rect = {48, 0, 192, 160};
  ASSERT_EQ(session.Start(canvas, start), TStartResult::kStarted);
  EXPECT_EQ(RunToEnd(session), TGenerationResult::kSeedTooSmall);
  // The left half stays known and the right half stays unknown, so the failed job marked none of
  // its rectangle 48..192 known.
  EXPECT_EQ(CountMask(*canvas.mask, {0, 0, 96, 160}, 255), 96 * 160);
  EXPECT_EQ(CountMask(*canvas.mask, {96, 0, 192, 160}, 0), 96 * 160);
}

TEST_F(TGenerationSessionTest, AnAbortedJobMarksOnlyWhatItGenerated) {
  TCanvasImage canvas;  // outlives the session
  TGenerationSession session;
  AddSeed(session);
  ASSERT_TRUE(canvas.Create(1024, 1024));
  TGenerationStart start;
  start.rect = {0, 0, 1024, 1024};
  ASSERT_EQ(session.Start(canvas, start), TStartResult::kStarted);
  while (session.IsJobRunning() && !session.IsGenerating()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  session.Abort();
  EXPECT_EQ(RunToEnd(session), TGenerationResult::kAborted);
  // Part of the 1024 x 1024 canvas is still unknown, so the aborted job did not mark the whole
  // rectangle.
  EXPECT_GT(CountMask(*canvas.mask, {0, 0, 1024, 1024}, 0), 0);
  // Finishing a running job stops it; its result is the one it had at that moment.
  ASSERT_EQ(session.Start(canvas, start), TStartResult::kStarted);
  // The large canvas makes it likely that the job is still running when Finish is called.
  EXPECT_EQ(session.Finish(), TGenerationResult::kOk);
  EXPECT_FALSE(session.HasJob());
}

TEST_F(TGenerationSessionTest, StartRefusesWhatCannotRun) {
  TCanvasImage canvas, empty;  // outlive the session, which stops its job when it goes
  TGenerationSession session;
  ASSERT_TRUE(canvas.Create(1024, 1024));
  TGenerationStart start;
  start.rect = {0, 0, 1024, 1024};
  // No seed has been added yet.
  EXPECT_EQ(session.Start(canvas, start), TStartResult::kNoSeed);
  AddSeed(session);
  start.seedIndex = 1;
  // Index 1 is out of range with a single seed.
  EXPECT_EQ(session.Start(canvas, start), TStartResult::kNoSeed);
  start.seedIndex = 0;
  // empty was never created, so it has no canvas to generate into.
  EXPECT_EQ(session.Start(empty, start), TStartResult::kNoCanvas);
  ASSERT_EQ(session.Start(canvas, start), TStartResult::kStarted);
  // The first job is still running, so a second Start is refused.
  EXPECT_EQ(session.Start(canvas, start), TStartResult::kBusy);
  // The session's destructor stops the running job.
}

}  // namespace
