// The main window's status line: canvas size, zoom and selection, Esc clearing the selection, and
// the seed scales a new canvas snapped.
#include <gtest/gtest.h>

#include <cmath>

#include <wx/statusbr.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/TCanvasWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TClickableStaticText.h"
#include "ui/TSeedScaleMapping.h"

namespace {

using windowrig::Pump;

class StatusLineTest : public MainFrameTest {
protected:
  wxString Field(int i) {
    Pump(50);
    return frame->GetStatusBar()->GetStatusText(i);
  }
  void AddStone() {
    const std::string seed = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
    Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
    ASSERT_EQ(Panel().Seeds().Count(), 1u);
  }
};

TEST_F(StatusLineTest, ShowsSizeZoomAndTheSelectionWhichEscClears) {
  AddStone();
  ASSERT_TRUE(Document().ReplaceCanvas(nullptr, 640, 480, 0));
  TCanvasWindow* canvas = Panel().Controls().canvas;
  canvas->SetZoom(65536 * 3 / 4);
  EXPECT_EQ(Field(1), wxString::FromUTF8("640 \u00d7 480 px"));
  EXPECT_EQ(Field(2), "Zoom 75 %");
  EXPECT_EQ(Field(3), "");
  canvas->SetSelection({5, 6, 25, 16});
  EXPECT_EQ(Field(3), wxString::FromUTF8("Selection 20 \u00d7 10 at 5, 6"));

  // Esc anywhere in the window: the whole canvas is the target again.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(escape);
  TRect selection;
  EXPECT_FALSE(canvas->GetSelection(selection));
  EXPECT_EQ(Field(3), "");
  canvas->SetZoom(65536);
  EXPECT_EQ(Field(2), "Zoom 100 %");
}

// A new canvas snaps the scales of a seed that snaps to its pattern, so that whole repeats fit
// across it (intended: that is what lets the canvas tile); the status line says so, and the
// sliders show the new scales. A seed that does not snap keeps its scales.
TEST_F(StatusLineTest, ANewCanvasSnapsTheScalesOfAPatternedSeedAndSaysSo) {
  AddStone();
  for (bool snap : {true, false}) {
    SCOPED_TRACE(snap ? "snapping" : "not snapping");
    TSeed& seed = Panel().Seeds()[0];
    seed.repeatLeft = 0;
    seed.repeatTop = 0;
    seed.repeatRight = 37;
    seed.repeatBottom = 41;
    seed.scaleSnap = snap;
    seed.hScale = 64;
    seed.vScale = 63;
    dialogs.width = snap ? 500 : 420;
    dialogs.height = snap ? 400 : 330;
    Menu(TMenuIds::kNewCanvas);
    ASSERT_EQ(Panel().Canvas().Width(), static_cast<int>(dialogs.width));
    const TSeed& after = Panel().Seeds()[0];
    if (!snap) {
      EXPECT_EQ(after.hScale, 64);
      EXPECT_EQ(after.vScale, 63);
      EXPECT_EQ(Field(0), "");
      continue;
    }
    ASSERT_FALSE(after.hScale == 64 && after.vScale == 63);
    const wxString note = Field(0);
    const wxString expected = wxString::Format(wxString::FromUTF8("Seed 1: scale 64 \u00d7 63 %% \u2192 %ld \u00d7 %ld %%"),
                                               std::lround(after.hScale), std::lround(after.vScale));
    EXPECT_TRUE(note.StartsWith(expected)) << note;
    EXPECT_NE(note.Find("snapped to whole pattern repeats"), wxNOT_FOUND) << note;
    TPanelControls& c = Panel().Controls();
    EXPECT_EQ(c.widthPercent->GetLabel(),
              TSeedScaleMapping::PercentLabel(TSeedScaleMapping::PercentToPosition(after.hScale)));
  }
  // The note goes with the next generation.
  GenerateOnce();
  EXPECT_EQ(Field(0), "");
}

}  // namespace
