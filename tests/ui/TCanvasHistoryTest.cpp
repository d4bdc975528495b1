/*
 * Exercises TCanvasHistory, which records snapshots of a canvas image and mask together with
 * tiling flags and brings them back by undo, redo and RestoreCurrent. Every canvas is filled with
 * one generation number in both image and mask, so one pixel tells which state was restored and
 * whether image and mask belong together. The last test runs in a child process under an
 * address-space limit, to show that a Record that cannot allocate leaves the earlier history as it
 * was.
 */
#include "ui/TCanvasHistory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "CanvasImages.h"

namespace {

// A canvas whose every pixel and mask sample carries the generation number.
void Paint(TCanvasImage& canvas, uint8_t generation) {
  canvas.image->Fill(generation, generation, generation);
  canvas.mask->Fill(generation);
}

uint8_t Generation(const TCanvasImage& canvas) {
  uint8_t r, g, b;
  canvas.image->GetPixel8(0, 0, r, g, b);
  // A mismatch here means a restore mixed the image of one state with the mask of another.
  EXPECT_EQ(canvas.mask->At(0, 0), r) << "mask and image from different states";
  return r;
}

}  // namespace

// Six records but only four undos: the history keeps five states here (generations 2 to 6), so
// generation 1 has been dropped.
TEST(CanvasHistory, SixStatesAllowExactlyFourUndos) {
  TCanvasImage canvas;
  ASSERT_TRUE(canvas.Create(32, 24));
  TCanvasHistory history;
  for (uint8_t g = 1; g <= 6; ++g) {
    Paint(canvas, g);
    // g % 4 passes tilings 1, 2, 3, 0, 1, 2; this test checks only the image content.
    ASSERT_TRUE(history.Record(canvas, g % 4));
  }
  int undos = 0;
  while (history.Undo(canvas)) {
    ++undos;
    EXPECT_EQ(Generation(canvas), 6 - undos);
  }
  EXPECT_EQ(undos, 4);
  EXPECT_EQ(Generation(canvas), 2) << "the oldest kept state is generation 2";
  int redos = 0;
  while (history.Redo(canvas)) ++redos;
  EXPECT_EQ(redos, 4);
  EXPECT_EQ(Generation(canvas), 6);
}

TEST(CanvasHistory, RecordAfterUndoDropsRedoAndTilingFollowsTheState) {
  TCanvasImage canvas;
  ASSERT_TRUE(canvas.Create(16, 16));
  TCanvasHistory history;
  const int32_t tilings[] = {0, 1, 2, 3};
  for (uint8_t g = 0; g < 4; ++g) {
    Paint(canvas, g + 10);
    ASSERT_TRUE(history.Record(canvas, tilings[g]));
  }
  ASSERT_TRUE(history.Undo(canvas));
  // Tilings were 0, 1, 2, 3, so the first undo reaches tiling 2 (vertical only) and the second
  // reaches tiling 1 (horizontal only).
  EXPECT_TRUE(history.Slot(history.Index()).tileV);
  EXPECT_FALSE(history.Slot(history.Index()).tileH);
  ASSERT_TRUE(history.Undo(canvas));
  EXPECT_TRUE(history.Slot(history.Index()).tileH);
  EXPECT_FALSE(history.Slot(history.Index()).tileV);
  EXPECT_TRUE(history.CanRedo());
  Paint(canvas, 99);
  // Recording after undoing discards the states that redo would have reached.
  ASSERT_TRUE(history.Record(canvas, 0));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo(canvas));
  // A state recorded without a mask removes the canvas mask when restored.
  canvas.mask.reset();
  // This state has no mask; undoing returns to generation 99 with its mask, and redoing removes
  // the mask again.
  ASSERT_TRUE(history.Record(canvas, 0));
  ASSERT_TRUE(history.Undo(canvas));
  ASSERT_NE(canvas.mask, nullptr);
  EXPECT_EQ(Generation(canvas), 99);
  ASSERT_TRUE(history.Redo(canvas));
  EXPECT_EQ(canvas.mask, nullptr);
}

TEST(CanvasHistory, RestoreCurrentUndoesAnAbortedGeneration) {
  TCanvasImage canvas;
  ASSERT_TRUE(canvas.Create(16, 16));
  TCanvasHistory history;
  // An empty history has no current state to restore.
  EXPECT_FALSE(history.RestoreCurrent(canvas));
  Paint(canvas, 5);
  ASSERT_TRUE(history.Record(canvas, 3));
  Paint(canvas, 77);  // a half-finished generation
  ASSERT_TRUE(history.RestoreCurrent(canvas));
  EXPECT_EQ(Generation(canvas), 5);
}

// Address space just above what the process uses now, so the next large allocation fails.
static bool LimitAddressSpace(size_t extraBytes) {
  // The first field of /proc/self/statm is the process's total size in pages.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  if (!(statm >> pages)) return false;
  // The limit is the current size in bytes plus extraBytes of headroom.
  const rlim_t limit = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + extraBytes;
  const rlimit rl{limit, limit};
  return setrlimit(RLIMIT_AS, &rl) == 0;
}

// Runs in a child process, whose address space alone is limited; 0 when all held.
static int RecordUnderMemoryLimit() {
  TCanvasImage small;
  TCanvasImage big;
  // Both canvases are created before the limit is set, so only the history's own copy has to
  // allocate afterwards.
  if (!small.Create(64, 64) || !big.Create(4000, 3000)) return 10;
  Paint(small, 3);
  Paint(big, 4);
  TCanvasHistory history;
  if (!history.Record(small, 0)) return 11;
  // 8 << 20 is 8 MiB of headroom, far below the 36,000,000 bytes (4000 x 3000 x 3) the big image
  // alone needs.
  if (!LimitAddressSpace(8 << 20)) return 12;
  if (history.Record(big, 0)) return 13;  // needs 36 MB more: must fail
  // After the failure the history still points at the single small state.
  if (history.Index() != 0 || history.Last() != 0) return 14;
  if (!history.Slot(0).image || history.Slot(0).image->GetWidth() != 64) return 15;
  // An abort now restores the last complete state.
  if (!history.RestoreCurrent(big) || big.Width() != 64 || Generation(big) != 3) return 16;
  return 0;
}

TEST(CanvasHistoryDeathTest, FailedRecordLeavesNoEmptyState) {
  // The threadsafe style re-executes the test binary for the child, and the memory limit is set
  // only in that child; _exit passes the helper's code on as the exit status.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(RecordUnderMemoryLimit()), ::testing::ExitedWithCode(0), "");
}
