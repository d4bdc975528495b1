// A text field keeps its own keys: Ctrl+A in the tiling field selects its text instead of adding
// a seed, while the window's other keys still work there.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/uiaction.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/TCanvasWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"

namespace {

using windowrig::Pump;
using windowrig::PumpUntil;

TEST_F(ManagedMainFrameTest, CtrlAInTheTilingFieldSelectsItsTextAndAddsNoSeed) {
  // The add-seed commands are counted here instead of opening the file dialog.
  int addCommands = 0;
  const auto count = [&](wxCommandEvent&) { ++addCommands; };
  Panel().Bind(wxEVT_MENU, count, TPanelIds::kAddFromFile);
  frame->Bind(wxEVT_MENU, count, TMenuIds::kAddSeedFromFile);
  wxComboBox* tiling = Panel().Controls().tiling;
  tiling->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tiling; }, 2000));
  tiling->SetSelection(1, 1);
  wxUIActionSimulator input;
  input.Char('A', wxMOD_CONTROL);
  Pump(400);
  long from = -1, to = -1;
  tiling->GetSelection(&from, &to);
  EXPECT_EQ(addCommands, 0);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, static_cast<long>(tiling->GetValue().length()));

  // Keys a text field has no use for still reach the window: Ctrl+F fits the canvas to the view.
  TCanvasWindow* canvas = Panel().Controls().canvas;
  canvas->SetZoom(TCanvasWindow::kZoomOne);
  ASSERT_NE(canvas->Zoom(), canvas->FitZoom());
  input.Char('F', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return canvas->Zoom() == canvas->FitZoom(); }, 2000));
}

}  // namespace
