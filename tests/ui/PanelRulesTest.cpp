// The editor panel's fixed rules: enabled states, accelerators, the generation rectangle and
// tiling bits.
#include <gtest/gtest.h>

#include "ui/TGenerationTarget.h"
#include "ui/TPanelAccelerators.h"
#include "ui/TPanelEnabling.h"
#include "ui/TPanelIds.h"

namespace {

using Ids = TPanelIds;

TEST(PanelEnabling, GeneratingLocksEverythingTheJobReads) {
  TPanelSituation idle;
  idle.seedSelected = true;
  idle.seedHasPattern = true;
  idle.canUndo = idle.canRedo = true;
  // 15 sets all four zoom bits (8, 4, 2 and 1, as below), so every zoom button may be enabled.
  idle.zoomState = 15;
  TPanelSituation running = idle;
  running.generating = true;
  // ControlIds ends at a zero id. Each control is enabled when idle, and while generating only ids
  // from kZoomIn to kZoomFit stay enabled.
  for (const int* id = TPanelEnabling::ControlIds(); *id; ++id) {
    EXPECT_TRUE(TPanelEnabling::Enabled(*id, idle)) << *id;
    const bool zoom = *id >= Ids::kZoomIn && *id <= Ids::kZoomFit;
    EXPECT_EQ(TPanelEnabling::Enabled(*id, running), zoom) << *id;
  }
  EXPECT_TRUE(TPanelEnabling::Enabled(Ids::kGenerate, running)) << "Generate turns into Abort";
}

TEST(PanelEnabling, SelectionPatternHistoryAndZoom) {
  TPanelSituation none;
  EXPECT_TRUE(TPanelEnabling::Enabled(Ids::kAdd, none));
  EXPECT_FALSE(TPanelEnabling::Enabled(Ids::kDel, none));
  EXPECT_FALSE(TPanelEnabling::Enabled(Ids::kWidthSlider, none));
  EXPECT_FALSE(TPanelEnabling::Enabled(Ids::kUndo, none));
  TPanelSituation plain;
  plain.seedSelected = true;
  EXPECT_TRUE(TPanelEnabling::Enabled(Ids::kFlipBoth, plain));
  EXPECT_FALSE(TPanelEnabling::Enabled(Ids::kSnap, plain)) << "no pattern, no snap";
  EXPECT_FALSE(TPanelEnabling::Enabled(Ids::kPatternInfo, plain));
  const int zoomIds[] = {Ids::kZoomIn, Ids::kZoomOut, Ids::kZoomOne, Ids::kZoomFit};
  // One zoomState bit per zoom button: 8 for kZoomIn, 4 for kZoomOut, 2 for kZoomOne, 1 for
  // kZoomFit. A state with one bit set enables only its own button.
  const int bits[] = {8, 4, 2, 1};
  for (int i = 0; i < 4; ++i) {
    TPanelSituation s;
    s.zoomState = bits[i];
    for (int j = 0; j < 4; ++j) EXPECT_EQ(TPanelEnabling::Enabled(zoomIds[j], s), i == j);
  }
}

TEST(PanelAccelerators, ZoomTableIsTheHeadOfTheFullTable) {
  struct Key {
    int flags, code, command;
  } expected[] = {
      {wxACCEL_CTRL, WXK_NUMPAD_ADD, Ids::kZoomIn},  {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, Ids::kZoomOut},
      {wxACCEL_CTRL, '1', Ids::kZoomOne},            {wxACCEL_CTRL, 'F', Ids::kZoomFit},
      {wxACCEL_CTRL, 'L', Ids::kFullScreen},         {wxACCEL_CTRL, 'A', Ids::kAddFromFile},
      {wxACCEL_CTRL, 'G', Ids::kGenerate},           {wxACCEL_CTRL, 'Z', Ids::kUndo},
      {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', Ids::kRedo}, {wxACCEL_CTRL, 'Y', Ids::kRedo},
      {wxACCEL_CTRL, 'V', Ids::kAddFromClipboard},
  };
  // The expected table's length must equal kFullCount, so a new accelerator needs a row here as
  // well; the four zoom keys lead the table.
  ASSERT_EQ(std::size(expected), TPanelAccelerators::kFullCount);
  for (size_t i = 0; i < TPanelAccelerators::kFullCount; ++i) {
    const wxAcceleratorEntry e = TPanelAccelerators::Entry(i);
    EXPECT_EQ(e.GetFlags(), expected[i].flags) << i;
    EXPECT_EQ(e.GetKeyCode(), expected[i].code) << i;
    EXPECT_EQ(e.GetCommand(), expected[i].command) << i;
  }
  EXPECT_TRUE(TPanelAccelerators::Full().IsOk());
  EXPECT_TRUE(TPanelAccelerators::ZoomOnly().IsOk());
}

TEST(GenerationTarget, RectangleFromTheSelection) {
  struct Case {
    const char* what;
    bool hasSelection;
    TRect selection, expected;
  } cases[] = {
      {"no selection", false, {}, {0, 0, 200, 100}},
      {"one pixel wide", true, {10, 10, 11, 90}, {0, 0, 200, 100}},
      {"one pixel high", true, {10, 10, 90, 11}, {0, 0, 200, 100}},
      {"inside loses a column and a row", true, {10, 20, 60, 70}, {10, 20, 59, 69}},
      {"at the right and bottom edges", true, {10, 20, 200, 100}, {10, 20, 200, 100}},
  };
  // On a 200 by 100 canvas, a selection one pixel wide or high falls back to the whole canvas; an
  // inner one loses its last column and row, so (10, 20, 60, 70) gives (10, 20, 59, 69); one
  // reaching the right and bottom edges keeps them.
  for (const Case& c : cases) {
    // A null selection pointer stands for no selection.
    const TRect r = TGenerationTarget::Rect(c.hasSelection ? &c.selection : nullptr, 200, 100);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

TEST(GenerationTarget, TilingBits) {
  // For 0 to 3 the two low bits are swapped, so 1 gives 2, 2 gives 1 and 3 stays 3; 0 and -1 give
  // 0.
  EXPECT_EQ(TGenerationTarget::TilingFlags(0), 0u);
  EXPECT_EQ(TGenerationTarget::TilingFlags(1), 2u);
  EXPECT_EQ(TGenerationTarget::TilingFlags(2), 1u);
  EXPECT_EQ(TGenerationTarget::TilingFlags(3), 3u);
  EXPECT_EQ(TGenerationTarget::TilingFlags(-1), 0u);
}

}  // namespace
