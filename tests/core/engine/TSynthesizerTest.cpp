// Result codes, patch layout, schedule and determinism of a generation.
#include "core/engine/TSynthesizer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "SynthesisFixtures.h"
#include "core/engine/TGenericObserver.h"
#include "core/engine/TSynthesizerTestAccess.h"

namespace {

using synthesis::TRig;

TEST(TSynthesizerTest, ResultCodesOfRefusedGenerations) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto seed = synthesis::LoadResized(path, 128, 128);
  ASSERT_TRUE(seed);
  // A 64 x 64 seed whose mask enables only a 20 x 20 square.
  auto small = synthesis::Crop(*seed, {0, 0, 64, 64});
  TBitmap1U8 squareMask;
  ASSERT_TRUE(squareMask.Create(64, 64, 255));
  squareMask.Fill(0);
  // Enables 10 to 30 on both axes, so the usable seed size drops from 64 to 20; the case list
  // expects kGenerateSeedTooSmall for this seed.
  squareMask.FillRect({10, 10, 30, 30}, 255);

  struct TCase {
    const char* what;
    bool addSeed, bindCanvas;
    const TBitmap3U8* image;
    const TBitmap1U8* mask;
    int32_t canvasW, canvasH;
    TRect rect;
    int32_t expected;
  };
  // A missing seed and a missing bound canvas give the same kGenerateNoSeed. Since rects are left,
  // top, right, bottom, -1 to -1 and 40 to 40 have no width, 90 to 80 has negative height, and 300
  // starts past the 256 wide canvas.
  const TCase cases[] = {
      {"no seed", false, true, nullptr, nullptr, 256, 256, {0, 0, 256, 256}, kGenerateNoSeed},
      {"no canvas", true, false, seed.get(), nullptr, 256, 256, {0, 0, 256, 256}, kGenerateNoSeed},
      {"no rectangle", true, true, seed.get(), nullptr, 256, 256, {-1, 0, -1, 256}, kGenerateEmptyRect},
      {"left at right", true, true, seed.get(), nullptr, 256, 256, {40, 0, 40, 256}, kGenerateEmptyRect},
      {"top below bottom", true, true, seed.get(), nullptr, 256, 256, {0, 90, 256, 80}, kGenerateEmptyRect},
      {"outside the canvas", true, true, seed.get(), nullptr, 256, 256, {300, 0, 400, 256}, kGenerateEmptyRect},
      {"largest enabled rect 20: P 6, border 4", true, true, small.get(), &squareMask, 1024, 1024, {0, 0, 1024, 1024},
       kGenerateSeedTooSmall},
      {"canvas 10 rows high", true, true, seed.get(), nullptr, 1024, 10, {0, 0, 1024, 10}, kGenerateCanvasTooSmall},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig per case, so the seeds and canvas of one case never reach the next.
    TRig rig;
    rig.makeCanvas(c.canvasW, c.canvasH);
    if (c.addSeed) {
      ASSERT_TRUE(rig.synthesizer.addSeed(c.image, c.mask, 0, 0, 0));
    }
    // The no canvas case adds a seed but skips this bind.
    if (c.bindCanvas) {
      ASSERT_TRUE(rig.synthesizer.bindCanvas(rig.canvas.image.get(), rig.canvas.mask.get()));
    }
    TGenerationRequest request;
    request.rect = c.rect;
    EXPECT_EQ(rig.synthesizer.generate(request), c.expected);
    // Each refusal must leave the canvas exactly as makeCanvas made it, all black.
    EXPECT_TRUE(rig.canvas.image->IsUniformColor(0, 0, 0));  // nothing was generated
  }
}

// Holds a pointer to a pointer so it can be built before the rig whose synthesizer it watches; the
// test fills that pointer in afterwards.
class TCountingObserver : public TGenericObserver {
public:
  explicit TCountingObserver(const TSynthesizer** synthesizer) : synthesizer_(synthesizer) {}
  void Notify(int32_t code, int32_t a, int32_t b) override {
    ++calls;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    const TSynthesizer& s = **synthesizer_;
    // Progress must never fall and must stay under 100 while notifications arrive; it is exactly
    // 100 after generate returns.
    const float p = s.progress;
    EXPECT_GE(p, lastProgress);
    EXPECT_LT(p, 100.0f);
    lastProgress = p;
    // The band only widens once it holds rows.
    const int32_t top = s.refreshTop, bottom = s.refreshBottom;
    // A top below bottom marks an empty band. Once a band with rows has been seen, each later band
    // must contain it.
    if (top <= bottom) {
      if (bandSeen) {
        EXPECT_LE(top, lastTop);
        EXPECT_GE(bottom, lastBottom);
      }
      bandSeen = true;
      lastTop = top;
      lastBottom = bottom;
    }
  }
  int calls = 0;
  float lastProgress = 0;
  bool bandSeen = false;
  int32_t lastTop = 0, lastBottom = 0;

private:
  const TSynthesizer** synthesizer_;
};

class TSplitCounter : public TSplitListener {
public:
  // Counts what a split of cell adds. Each side is halved, rounding up. If both halves are at
  // least 16, it counts the cell's sub-cells, otherwise 1. A 130 by 130 cell gives halves of 65
  // and 2 by 2 = 4 sub-cells; a 30 wide cell gives halves of 15 and so 1. With both halves at
  // least 16 the count is always 4.
  void splitStarted(const TRect& cell, float) override {
    const TRect c = cell;
    const int32_t sw = (c.Width() + 1) / 2, sh = (c.Height() + 1) / 2;
    subCells += sw >= 16 && sh >= 16 ? ((c.Width() + sw - 1) / sw) * ((c.Height() + sh - 1) / sh) : 1;
  }
  void splitFinished(const TRect&, float, float, bool) override {}
  int subCells = 0;
};

// Canvas 1024 x 1024 from one 512 x 512 seed (under the sanitizer 512 from 256).
TEST(TSynthesizerTest, WholeCanvasLayoutScheduleAndProgress) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  struct TExpect {
    int32_t canvas, seed, patch, border, splitLimit, last, cells;
  };
  // The last column holds what is left after the full ones: 1024 - 7 * 130 = 114, or 512 - 7 * 66
  // = 50. The border is half the patch, 65 or 33.
  const TExpect x = synthesis::kSanitized ? TExpect{512, 256, 66, 33, 16, 50, 8} : TExpect{1024, 512, 130, 65, 32, 114, 8};
  auto seed = synthesis::LoadResized(path, x.seed, x.seed);
  ASSERT_TRUE(seed);
  // The observer needs the synthesizer's address, which exists only once the rig is built, so
  // watched is set after the rig but before any generate.
  const TSynthesizer* watched = nullptr;
  TCountingObserver observer(&watched);
  TRig rig(0, &observer);
  watched = &rig.synthesizer;
  TSplitCounter splits;
  rig.synthesizer.setSplitListener(&splits);
  ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
  rig.makeCanvas(x.canvas, x.canvas);
  ASSERT_EQ(rig.generateWhole(kTilingBoth, 4711), kGenerateOk);

  const TSynthesizer& s = rig.synthesizer;
  ASSERT_FALSE(TSynthesizerTestAccess::Grids(s).empty());
  const TPatchGrid& grid = TSynthesizerTestAccess::Grids(s)[0];
  EXPECT_EQ(grid.cellWidth, x.patch);
  EXPECT_EQ(grid.columns, x.cells);
  EXPECT_EQ(grid.rows, x.cells);
  EXPECT_EQ(x.canvas - (x.cells - 1) * x.patch, x.last);
  EXPECT_EQ(TSynthesizerTestAccess::BorderX(s), static_cast<uint32_t>(x.border));
  EXPECT_EQ(TSynthesizerTestAccess::SplitLimitX(s), static_cast<uint32_t>(x.splitLimit));
  EXPECT_EQ(TSynthesizerTestAccess::BlendMargin(s), 9);
  // One patch per cell, 64 in either build.
  EXPECT_EQ(TSynthesizerTestAccess::TotalPatches(s), static_cast<uint32_t>(x.cells * x.cells));
  // The first cell is an interior cell: column and row each in 1..cells-4 (1..4 for 8 cells).
  EXPECT_EQ(TSynthesizerTestAccess::FirstPatchX(s) % x.patch, 0);
  EXPECT_EQ(TSynthesizerTestAccess::FirstPatchY(s) % x.patch, 0);
  EXPECT_GE(TSynthesizerTestAccess::FirstPatchX(s) / x.patch, 1);
  EXPECT_LE(TSynthesizerTestAccess::FirstPatchX(s) / x.patch, x.cells - 4);
  EXPECT_GE(TSynthesizerTestAccess::FirstPatchY(s) / x.patch, 1);
  EXPECT_LE(TSynthesizerTestAccess::FirstPatchY(s) / x.patch, x.cells - 4);
  // One search over a single entry keeps 10 candidates.
  EXPECT_EQ(TSynthesizerTestAccess::Candidates(s).size(), 10u);

  // Notify comes once per cell, plus once for each sub-cell the split listener counted.
  EXPECT_EQ(observer.calls, x.cells * x.cells + splits.subCells);
  EXPECT_TRUE(observer.bandSeen);
  // After the run, progress is exactly 100, the refresh band spans the whole canvas and every
  // pixel is marked known.
  EXPECT_EQ(static_cast<float>(s.progress), 100.0f);
  EXPECT_EQ(static_cast<int32_t>(s.refreshTop), 0);
  EXPECT_EQ(static_cast<int32_t>(s.refreshBottom), x.canvas);
  EXPECT_TRUE(s.KnownMask().IsUniform(s.KnownMask().Bounds(), 255));
  // A canvas still all black would mean nothing was written.
  EXPECT_FALSE(rig.canvas.image->IsUniformColorRect({0, 0, x.canvas, x.canvas}, 0, 0, 0));
}

TEST(TSynthesizerTest, TwoEntriesContributeFiveCandidatesEach) {
  REQUIRE_TEXTURE(path, "cobblestone.jpg");
  auto seed = synthesis::LoadResized(path, 128, 128);
  ASSERT_TRUE(seed);
  TRig rig;
  // kFlipHorizontal adds one variant, so the search covers two entries.
  ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, kFlipHorizontal, 0, 0));
  ASSERT_EQ(TSynthesizerTestAccess::Seeds(rig.synthesizer).size(), 2u);
  rig.makeCanvas(192, 192);
  ASSERT_EQ(rig.generateWhole(0, 99), kGenerateOk);
  int perEntry[2] = {0, 0};
  const std::vector<TMatchCandidate>& candidates = TSynthesizerTestAccess::Candidates(rig.synthesizer);
  for (const TMatchCandidate& c : candidates) {
    ASSERT_GE(c.entry, 0);
    ASSERT_LT(c.entry, 2);
    ++perEntry[c.entry];
  }
  // The 10 candidates split evenly over the two entries.
  EXPECT_EQ(perEntry[0], 5);
  EXPECT_EQ(perEntry[1], 5);
  // Candidates are kept sorted by rising error.
  for (size_t i = 1; i < candidates.size(); ++i) EXPECT_LE(candidates[i - 1].error, candidates[i].error);
}

TEST(TSynthesizerTest, SameRequestGivesTheSameCanvasWithAnyPoolSize) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto photo = synthesis::LoadResized(path, 256, 256);
  ASSERT_TRUE(photo);
  auto seedA = synthesis::Crop(*photo, {0, 0, 128, 128});
  auto seedB = synthesis::Crop(*photo, {100, 90, 228, 218});
  TBitmap1U8 maskB;  // a disabled corner on the second seed
  ASSERT_TRUE(maskB.Create(128, 128, 255));
  maskB.Fill(255);
  maskB.FillRect({0, 0, 30, 30}, 0);

  // Builds a fresh rig on each call, so only the thread count and random seed differ between runs.
  // The result is moved out before the rig is destroyed.
  auto run = [&](uint32_t threads, uint32_t randomSeed, TCanvasImage* out) {
    TRig rig(threads);
    EXPECT_TRUE(rig.synthesizer.addSeed(seedA.get(), nullptr, 0, 0, 0));
    EXPECT_TRUE(rig.synthesizer.addSeed(seedB.get(), &maskB, kFlipVertical, 0, 0));
    rig.makeCanvas(256, 200);
    EXPECT_EQ(rig.generateWhole(kTilingBoth, randomSeed), kGenerateOk);
    // A second generation of a part of it with a reseeded stream.
    EXPECT_EQ(rig.generate({40, 30, 180, 150}, kTilingBoth, randomSeed + 1), kGenerateOk);
    out->image = std::move(rig.canvas.image);
  };
  TCanvasImage reference;
  run(0, 1234, &reference);
  ASSERT_TRUE(reference.image);
  // Every pool size, including the 0 used for the reference, must give the same bytes.
  for (uint32_t threads : {0u, 1u, 2u}) {
    TCanvasImage again;
    run(threads, 1234, &again);
    EXPECT_TRUE(synthesis::SameBytes(*reference.image, *again.image)) << threads << " pool threads";
  }
  TCanvasImage other;
  // A different random seed must change the result, which shows the match above is not trivial.
  run(0, 1235, &other);
  EXPECT_FALSE(synthesis::SameBytes(*reference.image, *other.image));
}

TEST(TSynthesizerTest, FreshCanvasWithoutMaskGeneratesAsWithAnEmptyOne) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto seed = synthesis::LoadResized(path, 128, 128);
  ASSERT_TRUE(seed);
  for (const TRect& rect : {TRect{0, 0, 160, 120}, TRect{40, 30, 130, 100}}) {
    TRig masked(1), bare(1);
    ASSERT_TRUE(masked.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
    ASSERT_TRUE(bare.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
    masked.makeCanvas(160, 120);
    masked.canvas.mask->FillRect(rect, 255);  // marked as the front ends mark it before a job
    // The bare canvas gets no mask at all, yet must end with the same bytes as the masked one, for
    // the whole canvas and for an inner rect.
    ASSERT_TRUE(bare.canvas.Create(160, 120, false));
    EXPECT_FALSE(bare.canvas.mask);
    EXPECT_EQ(masked.generate(rect, kTilingBoth, 77), kGenerateOk);
    EXPECT_EQ(bare.generate(rect, kTilingBoth, 77), kGenerateOk);
    EXPECT_TRUE(synthesis::SameBytes(*masked.canvas.image, *bare.canvas.image)) << rect.left;
  }
}

// A canvas that is generated whole need not be cleared first: nothing of what it held may
// reach the result, also where retries with smaller patches put a saved area back.
TEST(TSynthesizerTest, WholeCanvasResultDoesNotDependOnWhatTheCanvasHeld) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto seed = synthesis::LoadResized(path, 128, 128);
  ASSERT_TRUE(seed);
  struct TCase {
    uint32_t tiling;
    float splitThreshold;
  };
  // The cases cover no tiling, both-axis tiling and horizontal tiling, with a large and a small
  // split threshold.
  for (const TCase& c : {TCase{0, 0.02f}, TCase{kTilingBoth, 0.02f}, TCase{kTilingBoth, 0.0005f},
                         TCase{kTilingHorizontal, 0.0005f}}) {
    TRig black(1), noisy(1);
    ASSERT_TRUE(black.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
    ASSERT_TRUE(noisy.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
    ASSERT_TRUE(black.canvas.Create(200, 150, false));
    ASSERT_TRUE(noisy.canvas.Create(200, 150, false, TCanvasPixels::kUnset));
    // Deterministic noise from a linear congruential sequence, keeping its top byte, so every run
    // tests the same contents.
    uint32_t state = 12345;
    for (int32_t y = 0; y < 150; ++y) {
      uint8_t* row = noisy.canvas.image->RowPtr(y);
      for (int32_t i = 0; i < 200 * 3; ++i) {
        state = state * 1664525u + 1013904223u;
        row[i] = static_cast<uint8_t>(state >> 24);
      }
    }
    const TRect all{0, 0, 200, 150};
    EXPECT_EQ(black.generate(all, c.tiling, 31, c.splitThreshold), kGenerateOk);
    EXPECT_EQ(noisy.generate(all, c.tiling, 31, c.splitThreshold), kGenerateOk);
    // Black and noisy starting canvases must end byte for byte equal.
    EXPECT_TRUE(synthesis::SameBytes(*black.canvas.image, *noisy.canvas.image))
        << "tiling " << c.tiling << ", split threshold " << c.splitThreshold;
  }
}

TEST(TSynthesizerTest, SelectionKnownOnlyOnItsRightStartsAtTheRightEdgeGoingLeft) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto photo = synthesis::LoadResized(path, 256, 256);
  ASSERT_TRUE(photo);
  auto seed = synthesis::Crop(*photo, {0, 0, 128, 128});
  TRig rig;
  ASSERT_TRUE(rig.synthesizer.addSeed(seed.get(), nullptr, 0, 0, 0));
  rig.makeCanvas(256, 256);
  // The strip from x 180 to the right edge is copied from the photo and marked known, so the
  // selection 30 to 180 touches known pixels only along its right side.
  const TRect known{180, 0, 256, 256};
  rig.canvas.image->CopyRect({180, 0}, *photo, known);
  rig.canvas.mask->FillRect(known, 255);
  const TRect rect{30, 40, 180, 200};
  rig.canvas.mask->FillRect(rect, 255);  // as the editor marks it before a job
  ASSERT_EQ(rig.generate(rect, 0, 7), kGenerateOk);
  const TSynthesizer& s = rig.synthesizer;
  const int32_t p = TSynthesizerTestAccess::Grids(s)[0].cellWidth;
  // Columns run right to left, rows top to bottom.
  EXPECT_EQ(TSynthesizerTestAccess::Grids(s)[0].directionX, -1);
  EXPECT_EQ(TSynthesizerTestAccess::Grids(s)[0].directionY, 1);
  // The first cell's right edge lands on rect.right, next to the known strip.
  EXPECT_EQ(TSynthesizerTestAccess::FirstPatchX(s), rect.right - p);
  EXPECT_EQ(TSynthesizerTestAccess::FirstPatchY(s), rect.top);
}

}  // namespace
