// The candidate search: exact matches, candidates per entry, masks, the pattern-phase penalty,
// near-candidate suppression, and equality with a plain evaluation of every window.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/TPatchTargetBuilder.h"
#include "core/engine/TSearchArrayList.h"
#include "core/engine/TWorkerPool.h"
#include "core/engine/WindowScan.h"
#include "core/image/RandomImages.h"
#include "core/image/TBitmap3U8.h"

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Random noise smoothed into blobs: windows differ, but not wildly.
void MakeTexture(TBitmap3U8& img, int32_t w, int32_t h, uint32_t seed) {
  // A fixed seed makes the texture repeatable, so seeds and canvases built from different numbers
  // stay deterministic from run to run.
  testimages::MakeRandom(img, w, h, 0, seed);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(img.Blur5());
}

void CopyImage(TBitmap3U8& dst, const TBitmap3U8& src) {
  ASSERT_TRUE(dst.Create(src.width, src.height));
  dst.CopyFrom(src);
}

// A canvas over image, known everywhere except the cell.
struct TKnownCanvas {
  TBitmap1U8 known;
  TTargetCanvas view;
  // The view points at image and at this object's mask, so both must outlive any target built from
  // view; tiling keeps its default.
  TKnownCanvas(const TBitmap3U8& image, const TRect& cell) {
    EXPECT_TRUE(known.Create(image.width, image.height, 255));
    known.Fill(255);
    known.FillRect(cell, 0);
    view.image = &image;
    view.knownMask = &known;
    view.rect = image.Bounds();
    view.width = image.width;
    view.height = image.height;
  }
};

void Build(TSearchArrayList& list, const TBitmap3* image, const TBitmap1U8* mask, int32_t group, int32_t variant,
           float px = 0, float py = 0) {
  // Standard output is captured and discarded so that anything buildSearchArray prints stays out
  // of the test log; px and py are handed on as the entry's pattern periods.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(list.buildSearchArray(image, mask, group, variant, px, py));
  testing::internal::GetCapturedStdout();
}

// The canvas is a copy of the seed, so the target cut around cell (40, 50) with a 10-pixel border
// has a window with zero error in the seed at (30, 40), the target's top-left corner.
TEST(SearchVariants, TargetCutFromTheSeedIsFoundWhereItWasCut) {
  TBitmap3U8 seed, canvas;
  MakeTexture(seed, 128, 128, 5);
  CopyImage(canvas, seed);
  TKnownCanvas c(canvas, {40, 50, 60, 70});
  TPatchTarget target;
  ASSERT_TRUE(BuildPatchTarget(target, c.view, 40, 50, 20, 20, 10, 10));
  ASSERT_EQ(target.minOffsetX, -10);

  // The plain and vector forms must both find that same exact window.
  for (bool simd : {false, true}) {
    TSearchArrayList list;
    list.useSimd = simd;
    Build(list, &seed, nullptr, 0, 0);
    std::vector<TMatchCandidate> found;
    list.searchVariants(target, 0, 0, found);
    ASSERT_FALSE(found.empty());
    EXPECT_LE(found.size(), 10u);
    EXPECT_EQ(found[0].x, 30);
    EXPECT_EQ(found[0].y, 40);
    EXPECT_EQ(found[0].error, 0.0f);
    EXPECT_EQ(found[0].entry, 0);
    for (size_t i = 1; i < found.size(); ++i) {
      EXPECT_GT(found[i].error, 0.0f);
      EXPECT_GE(found[i].error, found[i - 1].error);
    }
  }
}

TEST(SearchVariants, CandidatesPerEntryShrinkWithTheNumberOfEntries) {
  TBitmap3U8 seed, canvas;
  MakeTexture(seed, 96, 96, 8);
  MakeTexture(canvas, 80, 80, 9);
  TKnownCanvas c(canvas, {30, 30, 50, 50});
  TPatchTarget target;
  ASSERT_TRUE(BuildPatchTarget(target, c.view, 30, 30, 20, 20, 10, 10));
  const struct {
    int32_t entries;
    // Candidates per entry are max(10 / entries, 2), as in the reference search below: 10 / 3 = 3,
    // while 10 / 6 = 1 and 10 / 7 = 1 are raised to 2.
    size_t perEntry;
  } cases[] = {{1, 10}, {2, 5}, {3, 3}, {6, 2}, {7, 2}};
  for (const auto& cs : cases) {
    TSearchArrayList list;
    // The same seed added several times gives equal entries; each entry must still keep its own
    // share of candidates.
    for (int32_t i = 0; i < cs.entries; ++i) Build(list, &seed, nullptr, 0, 0);
    std::vector<TMatchCandidate> found;
    list.searchVariants(target, 0, 0, found);
    ASSERT_EQ(found.size(), cs.perEntry * cs.entries) << cs.entries << " entries";
    std::vector<size_t> perEntry(cs.entries, 0);
    for (const TMatchCandidate& m : found) ++perEntry[m.entry];
    for (size_t n : perEntry) EXPECT_EQ(n, cs.perEntry);
    for (size_t i = 1; i < found.size(); ++i) EXPECT_GE(found[i].error, found[i - 1].error);
  }
}

TEST(SearchVariants, MaskDisablingAPixelOfEveryWindowRemovesTheVariant) {
  TBitmap3U8 seed, canvas;
  MakeTexture(seed, 64, 64, 2);
  MakeTexture(canvas, 80, 80, 3);
  TKnownCanvas c(canvas, {30, 30, 50, 50});
  TPatchTarget target;
  // A 40-pixel target in a 64-pixel seed leaves window corners from 0 to 24, and window x covers
  // columns x to x + 39. Column 30 is inside every window, but column 63 is inside only the one at
  // 24.
  ASSERT_TRUE(BuildPatchTarget(target, c.view, 30, 30, 20, 20, 10, 10));  // 40 x 40: windows 0..24
  ASSERT_EQ(target.image->width, 40);

  // (30, 30) lies in every window; (63, 63) only in the last one.
  const struct {
    TPoint disabled;
    bool contributes;
  } cases[] = {{{30, 30}, false}, {{63, 63}, true}};
  for (const auto& cs : cases) {
    TBitmap1U8 mask;
    ASSERT_TRUE(mask.Create(64, 64, 255));
    mask.Fill(255);
    mask.At(cs.disabled.x, cs.disabled.y) = 0;
    TSearchArrayList list;
    Build(list, &seed, &mask, 0, 0);
    // A second, unmasked entry guarantees candidates even when the masked one yields none.
    Build(list, &seed, nullptr, 0, 1);
    std::vector<TMatchCandidate> found;
    list.searchVariants(target, 0, 0, found);
    size_t fromMasked = 0;
    for (const TMatchCandidate& m : found) {
      if (m.entry != 0) continue;
      ++fromMasked;
      EXPECT_FALSE(m.x + 40 > 63 && m.y + 40 > 63);  // the window avoids the disabled pixel
    }
    EXPECT_EQ(fromMasked > 0, cs.contributes);
    EXPECT_GT(found.size() - fromMasked, 0u);  // the unmasked variant is searched all the same
  }
}

TEST(SearchVariants, NoMatchRectangleMeansNoCandidate) {
  TBitmap3U8 seed;
  MakeTexture(seed, 64, 64, 4);
  TSearchArrayList list;
  Build(list, &seed, nullptr, 0, 0);
  TPatchTarget target;  // no segment
  target.image = std::make_unique<TBitmap3U8>();
  ASSERT_TRUE(target.image->Create(20, 20));
  // The output starts with three entries, so the empty result shows that searchVariants clears it
  // rather than appending to it.
  std::vector<TMatchCandidate> found(3);
  list.searchVariants(target, 0, 0, found);
  EXPECT_TRUE(found.empty());
}

// ---- Pattern phase ------------------------------------------------------------------------

TEST(PhasePenalty, OnPhaseOrOnePixelOffKeepsTheErrorHalfAPeriodOffCostsTenTimes) {
  const struct {
    float periodX, periodY;
    int32_t px, py;
    float factor;
  } cases[] = {
      {10, 0, 3, 0, 1},    // on the phase
      {10, 0, 4, 0, 1},    // one pixel off
      {10, 0, 2, 0, 1},    // one pixel off the other way
      {10, 0, 13, 0, 1},   // a whole period later
      {10, 0, 8, 0, 10},   // half a period off
      {10, 0, 5, 0, 2 + 8 * (0.8f - 0.6f) / 0.8f},  // two pixels off
      {0, 10, 0, 8, 10},   // vertical only
      {10, 10, 3, 8, 10},  // the worse axis counts
      {0, 0, 8, 8, 1},     // no period at all
      {2, 0, 4, 0, 1},     // a period of two pixels can never be missed by more than one
  };
  TScanLevel level;
  level.phaseX = 3;
  level.phaseY = 3;
  for (const auto& c : cases) {
    level.periodX = c.periodX;
    level.periodY = c.periodY;
    EXPECT_FLOAT_EQ(ApplyPhasePenalty(4.0f, c.px, c.py, level), 4.0f * c.factor)
        << c.periodX << "/" << c.periodY << " at " << c.px << "," << c.py;
  }
}

TEST(SearchVariants, WindowsOffTheSeedsRepeatPhaseArePenalised) {
  // Every window matches equally badly, so only the phase tells them apart.
  TBitmap3U8 seed, canvas;
  ASSERT_TRUE(seed.Create(96, 96));
  seed.Fill(100, 100, 100);
  ASSERT_TRUE(canvas.Create(80, 80));
  canvas.Fill(110, 110, 110);
  TKnownCanvas c(canvas, {30, 30, 50, 50});
  TPatchTarget target;
  ASSERT_TRUE(BuildPatchTarget(target, c.view, 30, 30, 20, 20, 10, 10));
  TSearchArrayList list;
  Build(list, &seed, nullptr, 0, 0, 8.0f, 0.0f);
  // Entry 0 gets reference phase 20 across and 0 down.
  list.setReferencePhase(0, 20, 0);
  const int32_t ox = 13;  // expected cell phase: 20 + 13 mod 8 = 25 = 1 (mod 8)
  std::vector<TMatchCandidate> found;
  list.searchVariants(target, ox, 0, found);
  ASSERT_FALSE(found.empty());
  // Every window has the same plain error, so any larger error can only come from the phase
  // penalty.
  const float plain = 100.0f / 65025.0f;  // squared difference 100 per sample
  EXPECT_FLOAT_EQ(found[0].error, plain);
  for (const TMatchCandidate& m : found) {
    // Subtracting minOffsetX turns the window's left edge into the cell's left edge in the seed,
    // which is where the phase is measured.
    const int32_t cellX = m.x - target.minOffsetX;
    const int32_t off = ((cellX - 25) % 8 + 8) % 8;
    const bool onPhase = off <= 1 || off >= 7;
    if (onPhase)
      EXPECT_FLOAT_EQ(m.error, plain) << cellX;
    else
      EXPECT_GT(m.error, plain * 1.9f) << cellX;
  }
}

// Along a wrapping canvas axis the pattern lock repeats a whole number of times: a cell one
// canvas width further on expects the same phase, so it gets the same candidates. Period 8
// across a 164-pixel wrap (20.5 repeats) becomes 164 / 21; with the seed's own period the two
// cells would expect phases half a period apart.
TEST(SearchVariants, PatternPhaseContinuesAcrossTheWrap) {
  TBitmap3U8 seed, canvas;
  ASSERT_TRUE(seed.Create(40, 40));
  seed.Fill(100, 100, 100);
  ASSERT_TRUE(canvas.Create(80, 80));
  canvas.Fill(110, 110, 110);
  TKnownCanvas c(canvas, {30, 30, 38, 38});
  TPatchTarget target;
  ASSERT_TRUE(BuildPatchTarget(target, c.view, 30, 30, 8, 8, 4, 4));
  TSearchArrayList list;
  Build(list, &seed, nullptr, 0, 0, 8.0f, 0.0f);
  // Without the wrap period, offsets 13 and 13 - 164 would expect phases 164 mod 8 = 4 pixels
  // apart, half a period.
  list.wrapWidth = 164;
  list.setReferencePhase(0, 20, 0);
  std::vector<TMatchCandidate> here, wrapped;
  list.searchVariants(target, 13, 0, here);
  list.searchVariants(target, 13 - 164, 0, wrapped);
  ASSERT_FALSE(here.empty());
  ASSERT_EQ(here.size(), wrapped.size());
  for (size_t i = 0; i < here.size(); ++i) {
    EXPECT_EQ(here[i].x, wrapped[i].x) << i;
    EXPECT_EQ(here[i].error, wrapped[i].error) << i;
  }
}

TEST(SearchVariants, WrapPeriodIsAWholeFractionOfTheWrapWhenTheSeedAllows) {
  struct TCase {
    float period;
    int32_t wrap, seed;
    float expected;
  } cases[] = {
      {11.0f, 1024, 108, 1024.0f / 93},    // 93.1 repeats: 0.1 pixel of drift over the seed
      {23.77f, 1024, 105, 1024.0f / 43},
      {8.0f, 164, 40, 164.0f / 21},        // 20.5 repeats round up
      {8.0f, 164, 96, 8.0f},               // the phase would drift by 2.3 pixels across the seed
      {8.0f, 0, 40, 8.0f},                 // no wrap
      {0.0f, 1024, 100, 0.0f},             // no period
      {1030.0f, 1024, 100, 1024.0f},       // one repeat
  };
  // Rounding to whole repeats is taken only when the drift it causes across the seed stays small.
  // For 1024 / 93 = 11.011 the drift is about 0.011 pixel per period over roughly 10 periods of a
  // 108-pixel seed. For 164 / 21 = 7.81 it is 0.19 pixel per period over 12 periods of a 96-pixel
  // seed, so 8 is kept.
  for (const TCase& c : cases)
    EXPECT_FLOAT_EQ(WrapPeriod(c.period, c.wrap, c.seed), c.expected) << c.period << " over " << c.wrap;
}

// ---- Scanning one level -------------------------------------------------------------------

// A 1-pixel target against a one-row seed whose pixel x differs from it by v[x] in every
// channel, so window x has error v[x]^2.
struct TRowScan {
  TBitmap3U8 seed, target;
  TScanLevel level;
  explicit TRowScan(const std::vector<uint8_t>& v) {
    // Window x of the 1-pixel target is seed pixel x, so the windows run from 0 to v.size() - 1.
    EXPECT_TRUE(seed.Create(static_cast<int32_t>(v.size()), 1));
    for (size_t x = 0; x < v.size(); ++x) seed.SetPixel8(static_cast<int32_t>(x), 0, v[x], v[x], v[x]);
    EXPECT_TRUE(target.Create(1, 1));
    target.Fill(0, 0, 0);
    level.seed = &seed;
    level.target = &target;
    level.cell = {0, 0, 1, 1};
    // The cell and the only match rectangle are both the single target pixel.
    level.allRects[0] = level.rects[0] = {0, 0, 1, 1};
    level.allRectCount = level.rectCount = 1;
    level.ssd = SsdU8Plain;
  }
};

struct TKept {
  float error;
  int32_t x;
};

void ExpectKept(const std::vector<TMatchCandidate>& list, const std::vector<TKept>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].error, expected[i].error) << i;
    EXPECT_EQ(list[i].x, expected[i].x) << i;
  }
}

TEST(ScanWindows, NearCandidatesAreReplacedOnlyByBetterOnes) {
  TRowScan s({5, 4, 3, 9, 9, 9, 9, 1, 9, 9});
  std::vector<TMatchCandidate> list;
  list.reserve(4);
  // x0 and x1 are inclusive window ranges, here 0 to 9 across and row 0 only. "Near" means within
  // 2 pixels on both axes of a kept candidate, and only the first such candidate in the list is
  // compared. So k = 3 still ends with two entries.
  ScanWindows(s.level, 0, s.level.MaxX(), 0, 0, 3, list);
  // 4 and 3 replace their near predecessors, 9 at x = 5 is far enough from x = 2 to stay until
  // 1 at x = 7 replaces it; the windows within 2 pixels of a better one never enter.
  ExpectKept(list, {{1, 7}, {9, 2}});
}

TEST(ScanWindows, LaterWindowOfEqualErrorDisplacesTheWorstKept) {
  TRowScan s({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3});
  std::vector<TMatchCandidate> list;
  list.reserve(3);
  // k = 2 over errors 9, 0, 0, 0, 0, 9, ... Window 1 replaces window 0; 2 and 3 are near 1 and not
  // better. Window 4 is kept ahead of 1 because a new candidate goes in front of equal errors.
  // Window 7 then enters first and the oldest tie, 1, drops off the end.
  ScanWindows(s.level, 0, s.level.MaxX(), 0, 0, 2, list);
  ExpectKept(list, {{0, 7}, {0, 4}});
  list.clear();
  TRowScan t({3, 9, 9, 9, 9, 3, 9, 9, 9, 9, 3});
  ScanWindows(t.level, 0, t.level.MaxX(), 0, 0, 2, list);
  // With errors 9, 81, ..., window 5 replaces the near 81 at 3. Window 10 ties windows 5 and 0,
  // goes first, and 0 falls off.
  ExpectKept(list, {{9, 10}, {9, 5}});
}

TEST(ScanWindows, RefinementKeepsTheFirstWindowOfLeastErrorWhateverItStartsWith) {
  const struct {
    std::vector<uint8_t> v;
    int32_t start;
  } cases[] = {{{4, 4, 4}, 1}, {{5, 3, 3}, 2}, {{3, 5, 3}, 2}, {{9, 2, 1}, 0}, {{2, 7, 6}, 2}};
  for (const auto& c : cases) {
    TRowScan s(c.v);
    std::vector<TMatchCandidate> list;
    list.reserve(4);
    ScanWindows(s.level, 0, 2, 0, 0, 3, list);
    ASSERT_EQ(list.size(), 1u);
    TMatchCandidate r;
    // The arguments are the inclusive ranges 0 to 2 across and 0 to 0 down, then the start window
    // (c.start, 0).
    ASSERT_TRUE(RefineWindow(s.level, 0, 2, 0, 0, c.start, 0, &r));
    EXPECT_EQ(r.x, list[0].x) << "start " << c.start;
    EXPECT_EQ(r.error, list[0].error) << "start " << c.start;
  }
}

// ---- Rows shared between two threads -----------------------------------------------------

TEST(RowShare, TopAndBottomSidesTakeEachRowOnce) {
  struct TTake {
    bool top;
    int32_t first, last;  // first > last: refused; the bottom side takes single rows
  };
  const struct {
    const char* what;
    int32_t y0, y1, lowest, topStep;
    std::vector<TTake> takes;
    int32_t bottomStart;
  } cases[] = {
      {"single rows", 5, 9, 7, 1, {{false, 9, 9}, {true, 5, 5}, {false, 8, 8}, {false, 7, 7}, {false, 0, -1},
                                    {true, 6, 6}, {true, 0, -1}}, 7},
      {"top groups of 3, fewer where they run out", 5, 14, 8, 3,
       {{false, 14, 14}, {true, 5, 7}, {false, 13, 13}, {true, 8, 10}, {true, 11, 12}, {false, 0, -1}, {true, 0, -1}},
       13},
      {"the top side takes what the bottom side may not", 0, 6, 5, 4,
       {{false, 6, 6}, {false, 5, 5}, {false, 0, -1}, {true, 0, 3}, {true, 4, 4}, {true, 0, -1}}, 5},
      {"the bottom side may take none", 5, 9, 20, 2, {{false, 0, -1}, {true, 5, 6}, {true, 7, 8}, {true, 9, 9}}, 10},
      {"no rows", 3, 2, 0, 1, {{true, 0, -1}, {false, 0, -1}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TRowShare share;
    // The top side takes groups of topStep rows from y0 down the image, and the bottom side takes
    // single rows from y1 up but never above lowest. Neither side takes a row the other has taken.
    // BottomStart is the last row the bottom side took, or y1 + 1 if it took none; in the fourth
    // case lowest 20 lies past y1 = 9, so it is 10.
    share.Reset(c.y0, c.y1, c.lowest, c.topStep);
    for (size_t i = 0; i < c.takes.size(); ++i) {
      const TTake& t = c.takes[i];
      // -100 marks the outputs so that a value written by a take can be told from one left
      // untouched.
      int32_t first = -100, last = -100;
      const bool taken = t.top ? share.TakeTop(&first, &last) : share.TakeBottom(&first);
      // A bottom take yields a single row, so last is set to first for the comparison.
      if (!t.top) last = first;
      ASSERT_EQ(taken, t.first <= t.last) << "take " << i;
      if (!taken) continue;
      EXPECT_EQ(first, t.first) << "take " << i;
      EXPECT_EQ(last, t.last) << "take " << i;
    }
    EXPECT_EQ(share.BottomStart(), c.bottomStart);
  }
}

// A seed made of one repeated tile: windows a whole number of tiles apart have equal errors.
void MakeTiles(TBitmap3U8& img, int32_t w, int32_t h, int32_t tile, uint32_t seed) {
  TBitmap3U8 t;
  testimages::MakeRandom(t, tile, tile, 0, seed);
  ASSERT_TRUE(img.Create(w, h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 3; ++c) img.Pixel(x, y)[c] = t.Pixel(x % tile, y % tile)[c];
}

// One level with a 10 x 8 target: a 4 x 5 cell below a 10 x 3 strip, between two 3 x 5 ones;
// the right one ends at the target's last pixel, and so at the seed's last pixel in the last
// window.
struct TLevelScan {
  TBitmap3U8 seed, target;
  TBitmap1U8 mask;
  TScanLevel level;
  TLevelScan(bool tiles, bool masked, float period) {
    if (tiles) {
      MakeTiles(seed, 61, 47, 6, 31);
      MakeTiles(target, 10, 8, 6, 31);
      target.Pixel(4, 1)[0] ^= 0x40;  // nothing matches exactly, but repeats still tie
    } else {
      MakeTexture(seed, 61, 47, 32);
      MakeTexture(target, 10, 8, 33);
    }
    level.seed = &seed;
    level.target = &target;
    // A 10 x 8 target in a 61 x 47 seed gives windows 0 to 51 across and 0 to 39 down.
    level.cell = {3, 3, 7, 8};
    level.allRects[0] = level.rects[0] = {0, 0, 10, 3};
    level.allRects[1] = level.rects[1] = {0, 3, 3, 8};
    level.allRects[2] = level.rects[2] = {7, 3, 10, 8};
    level.allRectCount = level.rectCount = 3;
    if (masked) {
      EXPECT_TRUE(mask.Create(61, 47, 255));
      mask.Fill(255);
      // Seed columns 20 to 25 of rows 10 to 29 are disabled, which rules out every window
      // overlapping them.
      mask.FillRect({20, 10, 26, 30}, 0);
      level.mask = &mask;
    }
    level.phaseX = 2;
    level.phaseY = 1;
    // The two axes get different periods, so each one's phase check is exercised on its own.
    level.periodX = period;
    level.periodY = period * 0.75f;
  }
};

TEST(ScanWindows, RowsScannedAheadAndReplayedKeepWhatTheSequentialScanKeeps) {
  const struct {
    const char* what;
    bool tiles, masked;
    float period;
    size_t k;
    bool prefilled;  // the list holds candidates before the scan
  } cases[] = {
      {"texture", false, false, 0, 10, false},      {"texture, k 2", false, false, 0, 2, false},
      {"repeated tiles", true, false, 0, 10, false}, {"repeated tiles, k 3", true, false, 0, 3, false},
      {"mask", false, true, 0, 10, false},           {"pattern periods", false, false, 7.5f, 10, false},
      {"tiles and periods", true, false, 6, 5, false}, {"prefilled list", false, false, 0, 5, true},
  };
  size_t cut = 0, again = 0;
  for (const auto& c : cases) {
    for (bool simd : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (simd ? ", simd" : ", plain"));
      TLevelScan s(c.tiles, c.masked, c.period);
      s.level.ssd = SelectSsdU8(simd);
      // Each case must qualify for the split scan, or the comparison below would test nothing.
      ASSERT_TRUE(BandScanPossible(s.level));
      const int32_t maxX = s.level.MaxX(), maxY = s.level.MaxY();
      std::vector<TMatchCandidate> start;
      // Each candidate lists error, x, y and entry; the prefilled ones show that candidates
      // already in the list before the scan are treated the same way by both kinds of scan.
      if (c.prefilled) start = {{900.0f, 30, 20, -1}, {2000.0f, 5, 36, -1}, {5000.0f, 50, 2, -1}};
      std::vector<TMatchCandidate> expected = start;
      // The single sequential scan over every row is the result that every split must reproduce.
      ScanWindows(s.level, 0, maxX, 0, maxY, c.k, expected);
      ASSERT_FALSE(expected.empty());
      // Every row at which the sides can meet. The bottom side scans first, with the bound the
      // top side has when it reaches that row, or (breaking the promise on purpose) a lower one
      // whose cuts the replay must evaluate again.
      for (int32_t lowest = 1; lowest <= maxY; ++lowest) {
        std::vector<TMatchCandidate> top = start;
        ScanWindows(s.level, 0, maxX, 0, lowest - 1, c.k, top);
        // The top side's bound is its k-th error once it holds k candidates; otherwise FLT_MAX,
        // meaning no bound.
        const float topWorst = top.size() >= c.k ? top[c.k - 1].error : FLT_MAX;
        for (float factor : {1.0f, 0.5f}) {
          TRowShare share;
          share.Reset(0, maxY, lowest);
          // Halving a real bound makes the bottom side cut windows that the true bound would keep,
          // so the replay has to evaluate them again.
          share.NoteTopWorst(topWorst < FLT_MAX ? topWorst * factor : topWorst);
          // One outcome per window of rows lowest to maxY, maxX + 1 columns each.
          std::vector<TWindowOutcome> outcomes(static_cast<size_t>((maxY - lowest + 1) * (maxX + 1)));
          ScanBottomRowsAhead(s.level, 0, maxX, share, outcomes.data());
          std::vector<TMatchCandidate> list = start;
          ScanTopRows(s.level, 0, maxX, c.k, share, list);
          // The bottom side has already run and taken every row down to lowest, so the top side
          // has stopped just above it.
          ASSERT_EQ(share.BottomStart(), lowest);
          // The replay feeds the bottom rows' outcomes into the list in scan order and returns how
          // many windows it had to evaluate again.
          const size_t evaluated = ReplayWindows(s.level, 0, maxX, lowest, maxY, c.k, outcomes.data(), list);
          if (factor == 1.0f) {
            // With the exact bound every cut made ahead of time still holds, so nothing is
            // evaluated a second time.
            EXPECT_EQ(evaluated, 0u) << "bottom rows from " << lowest;
          }
          again += evaluated;
          for (const TWindowOutcome& o : outcomes) cut += o.kind == TWindowOutcome::kCut;
          ASSERT_EQ(list.size(), expected.size()) << "bottom rows from " << lowest << ", bound x " << factor;
          for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].error, expected[i].error) << i << ", bottom rows from " << lowest << ", x " << factor;
            EXPECT_EQ(list[i].x, expected[i].x) << i << ", bottom rows from " << lowest << ", x " << factor;
            EXPECT_EQ(list[i].y, expected[i].y) << i << ", bottom rows from " << lowest << ", x " << factor;
          }
        }
      }
    }
  }
  // Both ways of deciding a window cut short ahead were taken.
  EXPECT_GT(cut, again);
  EXPECT_GT(again, 0u);
}

#if defined(__unix__)
// A copy of an image in a buffer whose last pixel is followed by an unreadable page.
class TGuardedCopy {
public:
  explicit TGuardedCopy(const TBitmap3U8& src) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t row = 3 * static_cast<size_t>(src.width), bytes = row * static_cast<size_t>(src.height);
    // Whole pages for the pixels plus one extra page, which is then made unreadable. For example,
    // with 4096-byte pages and 240 bytes of pixels, 8192 bytes are mapped.
    mapped_ = ((bytes + page - 1) / page + 1) * page;
    void* base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<uint8_t*>(base);
    EXPECT_EQ(mprotect(base_ + mapped_ - page, page, PROT_NONE), 0);
    // The rows are packed at stride 3 * width and end exactly where the protected page begins, so
    // a read of even one byte past the last pixel faults.
    uint8_t* data = base_ + mapped_ - page - bytes;
    for (int32_t y = 0; y < src.height; ++y) std::memcpy(data + y * row, src.Row(y), row);
    // The image is attached to memory the object does not own, so it must not be used after the
    // destructor unmaps that memory.
    image.Attach(data, src.width, src.height, static_cast<int32_t>(row));
  }
  ~TGuardedCopy() {
    if (base_) munmap(base_, mapped_);
  }
  bool ok() const { return base_ != nullptr; }
  TBitmap3U8 image;

private:
  uint8_t* base_ = nullptr;
  size_t mapped_ = 0;
};

// Both the full scan and a refinement around the last window (maxX, maxY) reach the final bytes of
// the seed and the target.
TEST(ScanWindows, WindowsAtTheEndOfTheImagesReadNothingPastTheirLastPixel) {
  TLevelScan s(false, false, 0);
  s.level.ssd = SelectSsdU8(true);
  const int32_t maxX = s.level.MaxX(), maxY = s.level.MaxY();
  std::vector<TMatchCandidate> expected;
  ScanWindows(s.level, 0, maxX, 0, maxY, 10, expected);
  TMatchCandidate refinedExpected;
  ASSERT_TRUE(RefineWindow(s.level, maxX - 2, maxX, maxY - 2, maxY, maxX, maxY, &refinedExpected));

  TGuardedCopy seed(s.seed), target(s.target);
  ASSERT_TRUE(seed.ok() && target.ok());
  s.level.seed = &seed.image;
  s.level.target = &target.image;
  std::vector<TMatchCandidate> found;
  ScanWindows(s.level, 0, maxX, 0, maxY, 10, found);
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].error, expected[i].error) << i;
  TMatchCandidate refined;
  ASSERT_TRUE(RefineWindow(s.level, maxX - 2, maxX, maxY - 2, maxY, maxX, maxY, &refined));
  EXPECT_EQ(refined.error, refinedExpected.error);
}
#endif

TEST(ScanWindows, TwoThreadsSharingTheRowsKeepWhatTheSequentialScanKeeps) {
  for (bool tiles : {false, true}) {
    TLevelScan s(tiles, false, tiles ? 6.0f : 0.0f);
    s.level.ssd = SelectSsdU8(true);
    const int32_t maxX = s.level.MaxX(), maxY = s.level.MaxY();
    const size_t k = 10;
    std::vector<TMatchCandidate> expected;
    expected.reserve(k + 1);
    ScanWindows(s.level, 0, maxX, 0, maxY, k, expected);
    // The bottom side may take rows from 1 down to maxY, so outcomes hold maxY rows, row r at (r -
    // 1) * (maxX + 1).
    std::vector<TWindowOutcome> outcomes(static_cast<size_t>(maxY * (maxX + 1)));
    std::vector<TMatchCandidate> list;
    // Capacity k + 1, as in the other scans, where a candidate is inserted before the worst is
    // dropped.
    list.reserve(k + 1);
    // Repeated runs let the two threads meet at different rows.
    for (int run = 0; run < 50; ++run) {
      TRowShare share;
      share.Reset(0, maxY, 1);
      list.clear();
      std::thread other([&] { ScanBottomRowsAhead(s.level, 0, maxX, share, outcomes.data()); });
      ScanTopRows(s.level, 0, maxX, k, share, list);
      other.join();
      const int32_t from = share.BottomStart();
      ASSERT_GE(from, 1);
      // The replay starts at the first row the bottom side took, which lies from - 1 rows into the
      // outcome array.
      ReplayWindows(s.level, 0, maxX, from, maxY, k, outcomes.data() + (from - 1) * (maxX + 1), list);
      ASSERT_EQ(list.size(), expected.size());
      for (size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list[i].error, expected[i].error) << i << ", bottom rows from " << from;
        ASSERT_EQ(list[i].x, expected[i].x) << i;
        ASSERT_EQ(list[i].y, expected[i].y) << i;
      }
    }
  }
}

// ---- Equality with a plain evaluation -----------------------------------------------------

float Agreement(int32_t p, float e, float period) {
  // 2 stands for "no period": it exceeds any real agreement, so the minimum picks the other axis,
  // and a minimum of 2 means neither axis has a period.
  if (period == 0.0f) return 2.0f;
  float r = std::fmod(static_cast<float>(p) - e, period);
  if (r < 0) r += period;
  const float f = r / period;
  // 1 on the phase and 0 half a period away; for p = 5, e = 3, period 10: r = 2, f = 0.2, result
  // 0.6.
  return 1.0f - 2.0f * std::fabs(f - std::floor(f + 0.5f));
}

// Halves every coordinate j times to reach level j; the arithmetic shift rounds negative values
// down.
TRect Shift(const TRect& r, int32_t j) { return {r.left >> j, r.top >> j, r.right >> j, r.bottom >> j}; }

// The search written out plainly: every rectangle summed in full, then the same rules.
class TReferenceSearch {
public:
  TReferenceSearch(const TSearchArrayList& list, const TPatchTarget& target) : list_(list), target_(target) {
    levels_.push_back(target.image.get());
    // At most 8 levels, halving while both sides are at least 16. Reduce2xEven and Reduce2xOdd
    // alternate by the number of levels built so far.
    while (levels_.size() < 8 && levels_.back()->width >= 16 && levels_.back()->height >= 16) {
      auto next = std::make_unique<TBitmap3U8>();
      EXPECT_TRUE(next->Create(levels_.back()->width / 2, levels_.back()->height / 2));
      EXPECT_TRUE((levels_.size() & 1) ? next->Reduce2xEven(*levels_.back()) : next->Reduce2xOdd(*levels_.back()));
      // The raw pointer stays valid after the move, since moving a unique_ptr leaves the bitmap
      // where it is.
      levels_.push_back(next.get());
      owned_.push_back(std::move(next));
    }
  }

  std::vector<TMatchCandidate> Run(int32_t ox, int32_t oy) {
    std::vector<TMatchCandidate> out;
    // k is the same per-entry count checked in CandidatesPerEntryShrinkWithTheNumberOfEntries.
    const size_t k = std::max<size_t>(10 / list_.size(), 2);
    const TRect cell{target_.patchLeft, target_.patchTop, target_.patchRight, target_.patchBottom};
    for (size_t i = 0; i < list_.size(); ++i) {
      const SearchArray& a = list_[i];
      const int32_t n = static_cast<int32_t>(std::min(levels_.size(), a.levels.size()));
      int32_t start = -1;
      // The search starts at the coarsest level where both the cell and at least one match
      // rectangle are still non-empty; an entry with no such level adds nothing.
      for (int32_t j = n - 1; j >= 0 && start < 0; --j) {
        if (Shift(cell, j).IsEmpty()) continue;
        for (const TRect& r : target_.matchRects)
          if (!Shift(r, j).IsEmpty()) start = j;
      }
      if (start < 0) continue;
      float ph[2] = {0, 0}, per[2] = {0, 0};
      const int32_t refs[2] = {a.phaseX, a.phaseY}, offs[2] = {ox, oy};
      const float periods[2] = {a.periodX, a.periodY};
      for (int d = 0; d < 2; ++d) {
        // The cell's expected phase on each axis is the reference phase plus the offset, reduced
        // modulo the period into [0, period). An entry whose phaseX is negative, or a period near
        // zero, gets no penalty on that axis.
        if (a.phaseX < 0 || !(std::fabs(periods[d]) > 1.1920929e-7f)) continue;
        float r = std::fmod(static_cast<float>(offs[d]), periods[d]);
        if (r < 0) r += periods[d];
        ph[d] = refs[d] + r;
        per[d] = periods[d];
      }
      std::vector<TMatchCandidate> cur;
      int32_t j = start;
      // If the coarsest level yields nothing, full scans move to ever finer levels.
      for (; j >= 0 && cur.empty(); --j) Scan(a, j, 0, MaxX(a, j), 0, MaxY(a, j), k, ph, per, cur);
      // The loop's last decrement passed the level that produced candidates; this step returns to
      // it.
      ++j;
      while (j > 0 && !cur.empty()) {
        --j;
        std::vector<TMatchCandidate> next;
        for (const TMatchCandidate& c : cur) {
          std::vector<TMatchCandidate> local;
          // Each candidate is looked for again at the next finer level in the 3 x 3 windows around
          // its doubled position, clipped to that level's window range.
          Scan(a, j, std::max(2 * c.x - 1, 0), std::min(2 * c.x + 1, MaxX(a, j)), std::max(2 * c.y - 1, 0),
               std::min(2 * c.y + 1, MaxY(a, j)), 3, ph, per, local);
          for (const TMatchCandidate& r : local) {
            bool known = false;
            // Windows already found from another candidate are not added twice.
            for (const TMatchCandidate& q : next) known |= q.x == r.x && q.y == r.y;
            if (!known) Insert(next, r);
          }
        }
        if (next.size() > k) next.resize(k);
        cur = next;
      }
      for (size_t m = 0; m < cur.size() && m < k; ++m) {
        TMatchCandidate c = cur[m];
        // Final errors are divided by errorScale times the target's pixel count, so entries are
        // compared on one scale.
        c.error *= 1.0f / (list_.errorScale * static_cast<float>(target_.pixelCount));
        c.entry = static_cast<int32_t>(i);
        Insert(out, c);
      }
    }
    return out;
  }

private:
  static void Insert(std::vector<TMatchCandidate>& v, const TMatchCandidate& c) {
    // A new candidate goes ahead of any of equal error, which matches the order the ScanWindows
    // tests expect for ties.
    size_t at = 0;
    while (at < v.size() && v[at].error < c.error) ++at;
    v.insert(v.begin() + static_cast<ptrdiff_t>(at), c);
  }
  // The last window position at level j: seed width minus target width at that level.
  int32_t MaxX(const SearchArray& a, int32_t j) const { return a.levels[j]->width - levels_[j]->width; }
  int32_t MaxY(const SearchArray& a, int32_t j) const { return a.levels[j]->height - levels_[j]->height; }

  void Scan(const SearchArray& a, int32_t j, int32_t x0, int32_t x1, int32_t y0, int32_t y1, size_t k,
            const float ph[2], const float per[2], std::vector<TMatchCandidate>& C) const {
    const TBitmap3& S = *a.levels[j];
    const TBitmap3& T = *levels_[j];
    // A window is allowed only if the mask is all 255 under the cell and under every match
    // rectangle.
    const TBitmap1U8* M = a.maskLevels.empty() ? nullptr : a.maskLevels[j];
    const TRect cell = Shift({target_.patchLeft, target_.patchTop, target_.patchRight, target_.patchBottom}, j);
    const float scale = static_cast<float>(1 << j);
    // Phases and periods are divided by 2^j so they are in the pixels of level j.
    const float ex = ph[0] / scale, ey = ph[1] / scale, qx = per[0] / scale, qy = per[1] / scale;
    // w is the k-th error once the list is full, the bound that lets summing stop early.
    float w = C.size() == k ? C.back().error : FLT_MAX;
    for (int32_t y = y0; y <= y1; ++y) {
      const float ay = Agreement(y + cell.top, ey, qy);
      for (int32_t x = x0; x <= x1; ++x) {
        int32_t near = -1;
        for (size_t i = 0; i < C.size() && near < 0; ++i)
          if (std::abs(C[i].x - x) <= 2 && std::abs(C[i].y - y) <= 2) near = static_cast<int32_t>(i);
        const float nearError = near >= 0 ? C[near].error : FLT_MAX;
        if (M) {
          bool ok = M->IsUniform({cell.left + x, cell.top + y, cell.right + x, cell.bottom + y}, 255);
          for (const TRect& r0 : target_.matchRects) {
            const TRect r = Shift(r0, j);
            ok = ok && M->IsUniform({r.left + x, r.top + y, r.right + x, r.bottom + y}, 255);
          }
          if (!ok) continue;
        }
        float e = 0;
        for (const TRect& r0 : target_.matchRects) {
          const TRect r = Shift(r0, j);
          if (r.IsEmpty()) continue;
          e += RectDistance(T, r, S, {x + r.left, y + r.top}, false);
          // A partial sum that already exceeds w or nearError is large enough to be dropped: the
          // penalty factor is at least 2, a near candidate is then not beaten, and a full list
          // pops it off the end.
          if (e > w || e > nearError) break;
        }
        const float ax = Agreement(x + cell.left, ex, qx);
        const float F = ax < ay ? ax : ay;
        // The penalty is skipped only when the agreement is 2, that is, no period on either axis;
        // the check allows relative float rounding.
        if (std::fabs(F - 2) > std::max(std::fabs(F), 2.0f) * 1.1920929e-7f) {
          const float Q = ax < ay ? qx : qy;
          const float P = 1 - 2 / Q;
          if (F < P - kPhaseSlack) e = e * (2 + 8 * (P - F) / P);
        }
        if (near >= 0) {
          // A window near a kept candidate replaces it only with a strictly smaller error;
          // otherwise it is dropped.
          if (!(e < nearError)) continue;
          C.erase(C.begin() + near);
        }
        Insert(C, {e, x, y, -1});
        if (C.size() > k) C.pop_back();
        if (C.size() == k) w = C.back().error;
      }
    }
  }

  const TSearchArrayList& list_;
  const TPatchTarget& target_;
  std::vector<const TBitmap3*> levels_;
  std::vector<std::unique_ptr<TBitmap3U8>> owned_;
};

TEST(SearchVariants, EarlyTerminationVectorFormsAndPoolThreadsKeepTheCandidateListOfThePlainSearch) {
  TWorkerPool pools[3];
  // pools[0] is left unstarted and the others get one and two threads, so each search runs under
  // three pool setups.
  for (uint32_t threads = 1; threads < 3; ++threads) ASSERT_TRUE(pools[threads].start(threads));
  TBitmap3U8 seedA, seedB, seedC, seedD, canvas;
  MakeTexture(seedA, 90, 80, 21);
  MakeTexture(seedB, 70, 100, 22);
  MakeTexture(seedC, 64, 64, 23);
  // The tiled seed gives many windows of exactly equal error, which tests tie order.
  MakeTiles(seedD, 96, 88, 8, 25);  // many equal errors
  MakeTexture(canvas, 120, 120, 24);
  // A blob of disabled pixels in seed B.
  TBitmap1U8 mask;
  ASSERT_TRUE(mask.Create(70, 100, 255));
  mask.Fill(255);
  mask.FillRect({30, 40, 38, 52}, 0);

  const struct {
    TRect cell;
    TRect unknown;  // further unknown canvas pixels
  } cells[] = {
      {{40, 40, 64, 64}, {0, 0, 0, 0}},
      {{40, 40, 64, 64}, {40, 64, 120, 120}},  // right and below unknown
      {{20, 30, 39, 47}, {0, 0, 0, 0}},        // odd sizes
      {{50, 50, 70, 70}, {0, 60, 120, 120}},   // only the top known
      // Small cells: their targets start one level finer, with scans of 500 to 1400 windows.
      {{60, 60, 70, 70}, {0, 0, 0, 0}},
      {{33, 41, 45, 52}, {33, 52, 120, 120}},
  };
  for (const auto& cs : cells) {
    TKnownCanvas c(canvas, cs.cell);
    c.known.FillRect(cs.unknown, 0);
    const int32_t w = cs.cell.Width(), h = cs.cell.Height();
    TPatchTarget target;
    // Each target's border is half the cell size on each axis.
    ASSERT_TRUE(BuildPatchTarget(target, c.view, cs.cell.left, cs.cell.top, w, h, w / 2, h / 2));

    // Five variants (2 candidates each), and the tiled seed alone (10 candidates).
    TSearchArrayList five, tiled;
    Build(five, &seedA, nullptr, 0, 0, 7.5f, 0.0f);
    Build(five, &seedB, &mask, 1, 0, 0.0f, 0.0f);
    Build(five, &seedC, nullptr, 2, 0, 6.0f, 9.0f);
    Build(five, &seedA, nullptr, 0, 2, 7.5f, 0.0f);
    Build(five, &seedD, nullptr, 3, 0, 8.0f, 8.0f);
    // Entries 1 and 3 get no reference phase, so their periods add no penalty in the reference
    // search.
    five.setReferencePhase(0, 11, 5);
    five.setReferencePhase(2, 3, 4);
    five.setReferencePhase(4, 5, 2);
    Build(tiled, &seedD, nullptr, 0, 0, 8.0f, 8.0f);
    tiled.setReferencePhase(0, 5, 2);

    for (TSearchArrayList* list : {&five, &tiled}) {
      // Every exhaustive scan and refinement shares its work with a pool thread, however small.
      list->shareScanSamples = 0;
      list->shareRefineSamples = 0;
      TReferenceSearch reference(*list, target);
      // The negative offset exercises phase reduction of negative offsets.
      for (TPoint offset : {TPoint{0, 0}, TPoint{-17, 29}}) {
        const std::vector<TMatchCandidate> expected = reference.Run(offset.x, offset.y);
        ASSERT_FALSE(expected.empty());
        for (int threads = 0; threads < 3; ++threads) {
          list->pool = &pools[threads];
          for (bool simd : {false, true}) {
            list->useSimd = simd;
            std::vector<TMatchCandidate> found;
            list->searchVariants(target, offset.x, offset.y, found);
            ASSERT_EQ(found.size(), expected.size()) << "simd " << simd << ", pool threads " << threads;
            for (size_t i = 0; i < found.size(); ++i) {
              // Errors are compared exactly, so every thread count and form must reproduce the
              // reference's floating-point sums bit for bit.
              EXPECT_EQ(found[i].error, expected[i].error) << i;
              EXPECT_EQ(found[i].x, expected[i].x) << i;
              EXPECT_EQ(found[i].y, expected[i].y) << i;
              EXPECT_EQ(found[i].entry, expected[i].entry) << i;
            }
          }
        }
      }
    }
  }
}

}  // namespace
