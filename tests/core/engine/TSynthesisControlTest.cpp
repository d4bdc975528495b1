// Aborting a generation and retrying poor cells with smaller patches.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SynthesisFixtures.h"
#include "core/engine/TGenericObserver.h"
#include "core/engine/TSynthesizerTestAccess.h"

namespace {

using synthesis::TRig;

// On its abortAt-th call asks a second thread to set abortRequested and waits until it is set;
// keeps a copy of the canvas and known mask as they were at the latest call.
class TAbortingObserver : public TGenericObserver {
public:
  void Notify(int32_t, int32_t, int32_t) override {
    ++calls;
    ASSERT_TRUE(canvasCopy.Create(canvas->GetWidth(), canvas->GetHeight()));
    canvasCopy.CopyFrom(*canvas);
    ASSERT_TRUE(maskCopy.Create(synthesizer->KnownMask().width, synthesizer->KnownMask().height, 255));
    maskCopy.CopyFrom(synthesizer->KnownMask());
    if (calls == abortAt) {
      asked = true;
      while (!synthesizer->abortRequested) std::this_thread::yield();
    }
  }

  TSynthesizer* synthesizer = nullptr;
  const TBitmap3U8* canvas = nullptr;
  int abortAt = -1;
  int calls = 0;
  std::atomic<bool> asked{false};
  TBitmap3U8 canvasCopy;
  TBitmap1U8 maskCopy;
};

struct TAbortRig {
  TAbortingObserver observer;
  TRig rig{0, &observer};
  std::unique_ptr<TBitmap3U8> seed;

  void SetUp(const std::string& path) {
    seed = synthesis::LoadResized(path, 128, 128);
    ASSERT_TRUE(seed);
    ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
    rig.makeCanvas(256, 256);
    observer.synthesizer = &rig.synthesizer;
    observer.canvas = rig.canvas.image.get();
  }
  // Generates with an abort set from another thread at the observer's abortAt-th call.
  int32_t generateAborted(float splitThreshold) {
    std::thread aborter([this] {
      while (!observer.asked) std::this_thread::yield();
      rig.synthesizer.abortRequested = true;
    });
    const int32_t result = rig.generate(rig.canvas.image->Bounds(), kTilingBoth, 321, splitThreshold);
    observer.asked = true;  // releases the helper when the abort never came
    aborter.join();
    return result;
  }
};

TEST(TSynthesisControlTest, AbortStopsBeforeTheNextCellLeavingFinishedCellsKnown) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  TAbortRig t;
  t.SetUp(path);
  t.observer.abortAt = 20;
  ASSERT_EQ(t.generateAborted(1e30f), kGenerateAborted);  // no retries: one call per cell
  EXPECT_EQ(t.observer.calls, 20);
  const TSynthesizer& s = t.rig.synthesizer;
  EXPECT_LT(static_cast<float>(s.progress), 100.0f);
  // Nothing was written after the abort was seen.
  EXPECT_TRUE(synthesis::SameBytes(*t.rig.canvas.image, t.observer.canvasCopy));
  // The known mask is 255 over exactly the 19 finished cells of the grid.
  const TPatchGrid& grid = TSynthesizerTestAccess::Grids(s)[0];
  int knownCells = 0;
  for (int32_t row = 0; row < grid.rows; ++row) {
    for (int32_t column = 0; column < grid.columns; ++column) {
      const TRect cell{column * grid.cellWidth, row * grid.cellHeight, std::min(256, (column + 1) * grid.cellWidth),
                       std::min(256, (row + 1) * grid.cellHeight)};
      const bool known = s.KnownMask().IsUniform(cell, 255);
      EXPECT_TRUE(known || s.KnownMask().IsUniform(cell, 0)) << "cell " << column << "," << row;
      knownCells += known;
      if (known) {
        EXPECT_FALSE(t.rig.canvas.image->IsUniformColorRect(cell, 0, 0, 0));
      }
    }
  }
  EXPECT_EQ(knownCells, 19);
}

class TAbortInsideRetry : public TSplitListener {
public:
  explicit TAbortInsideRetry(TAbortingObserver* observer) : observer_(observer) {}
  void splitStarted(const TRect& c, float) override {
    if (observer_->abortAt > 0) return;
    cell = c;
    observer_->abortAt = observer_->calls + 2;  // at the second smaller patch
  }
  void splitFinished(const TRect&, float, float, bool) override {}
  TRect cell;

private:
  TAbortingObserver* observer_;
};

TEST(TSynthesisControlTest, AbortDuringARetryKeepsTheSmallerPatchesAlreadyPasted) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  TAbortRig t;
  t.SetUp(path);
  TAbortInsideRetry listener(&t.observer);
  t.rig.synthesizer.setSplitListener(&listener);
  ASSERT_EQ(t.generateAborted(0.0005f), kGenerateAborted);
  ASSERT_GT(t.observer.abortAt, 0) << "no cell was retried";
  EXPECT_EQ(t.observer.calls, t.observer.abortAt);
  EXPECT_TRUE(synthesis::SameBytes(*t.rig.canvas.image, t.observer.canvasCopy));
  const TBitmap1U8& known = t.rig.synthesizer.KnownMask();
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(known.At(x, y), t.observer.maskCopy.At(x, y));
  // The first smaller patch of the retried cell (in the corner its directions start from) is
  // known, the rest of the cell is not.
  const TRect& c = listener.cell;
  ASSERT_GE(TSynthesizerTestAccess::Grids(t.rig.synthesizer).size(), 2u);
  const TPatchGrid& sub = TSynthesizerTestAccess::Grids(t.rig.synthesizer)[1];
  const int32_t w = (c.Width() + 1) / 2, h = (c.Height() + 1) / 2;
  const int32_t x = sub.directionX > 0 ? c.left : c.right - w;
  const int32_t y = sub.directionY > 0 ? c.top : c.bottom - h;
  const TRect first = MakeRect(x, y, w, h);
  int32_t knownPixels = 0;
  for (int32_t py = c.top; py < c.bottom; ++py)
    for (int32_t px = c.left; px < c.right; ++px) knownPixels += known.At(px, py) == 255;
  EXPECT_TRUE(known.IsUniform(first, 255));
  EXPECT_EQ(knownPixels, w * h);
}

// Snapshots the canvas when a cell is retried and checks, when the retry is dropped, that the
// canvas is exactly as it was before the retry.
class TRetryChecker : public TSplitListener {
public:
  explicit TRetryChecker(const TBitmap3U8* canvas, float threshold) : canvas_(canvas), threshold_(threshold) {}
  void splitStarted(const TRect&, float error) override {
    EXPECT_GT(error, threshold_);
    ASSERT_TRUE(before_.Create(canvas_->GetWidth(), canvas_->GetHeight()));
    before_.CopyFrom(*canvas_);
  }
  void splitFinished(const TRect& cell, float error, float subError, bool kept) override {
    EXPECT_EQ(kept, subError <= error) << "error " << error << " retried " << subError;
    if (kept) {
      ++keptCount;
      EXPECT_FALSE(synthesis::SameBytes(*canvas_, before_, cell));
    } else {
      ++droppedCount;
      EXPECT_TRUE(synthesis::SameBytes(*canvas_, before_));
    }
  }
  int keptCount = 0, droppedCount = 0;

private:
  const TBitmap3U8* canvas_;
  float threshold_;
  TBitmap3U8 before_;
};

TEST(TSynthesisControlTest, RetryWithSmallerPatchesKeepsTheBetterResult) {
  REQUIRE_TEXTURE(path, "cobblestone.jpg");
  auto seed = synthesis::LoadResized(path, 128, 128);
  ASSERT_TRUE(seed);
  const float threshold = 0.004f;
  int kept = 0, dropped = 0;
  for (uint32_t randomSeed = 1; randomSeed <= 3; ++randomSeed) {
    TRig rig;
    ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
    rig.makeCanvas(256, 256);
    TRetryChecker checker(rig.canvas.image.get(), threshold);
    rig.synthesizer.setSplitListener(&checker);
    ASSERT_EQ(rig.generate(rig.canvas.image->Bounds(), kTilingBoth, randomSeed, threshold), kGenerateOk);
    EXPECT_TRUE(rig.synthesizer.KnownMask().IsUniform(rig.synthesizer.KnownMask().Bounds(), 255));
    kept += checker.keptCount;
    dropped += checker.droppedCount;
  }
  // Both outcomes occur.
  EXPECT_GT(kept, 0);
  EXPECT_GT(dropped, 0);
}

}  // namespace
