// The full-screen tiled preview under a window manager: it covers the monitor of the main
// window and any key or click returns from it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/display.h>
#include <wx/uiaction.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/TFullScreenDialog.h"

namespace {

using windowrig::Pump;
using windowrig::PumpUntil;

// Where the window's inside shows on the screen (its frame aside).
wxRect Shown(wxWindow* window) { return wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()); }

// When the window lies on no display, display 0 is used, so the result is always some monitor's
// geometry.
wxRect MonitorOf(wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
}

TEST_F(ManagedMainFrameTest, FullScreenPreviewCoversTheMonitorAndAnyKeyOrClickReturns) {
  // The frame starts away from the origin, yet the preview must still cover the whole monitor that
  // holds it.
  frame->SetSize(wxRect(100, 80, 900, 700));
  Pump(200);
  const wxRect monitor = MonitorOf(frame);
  struct Case {
    const char* name;
    int key;  // 0: a mouse click
  };
  // Three keys and one click each open and close the preview once; a key of 0 marks the click.
  const Case cases[] = {{"Escape", WXK_ESCAPE}, {"Space", WXK_SPACE}, {"Q", 'Q'}, {"click", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxRect shown;
    bool returned = false;
    const bool opened = windowrig::OnNextModal<TFullScreenDialog>(
        [&] { Menu(TMenuIds::kFullScreen); },
        [&](TFullScreenDialog& preview) {
          // The wait gives the window manager up to 3 s to place the preview. The rectangle is
          // read afterwards either way, so a timeout shows in the EXPECT below rather than here.
          PumpUntil([&] { return Shown(&preview) == monitor; }, 3000);
          shown = Shown(&preview);
          wxUIActionSimulator input;
          if (c.key) {
            input.Char(c.key);
          } else {
            // The pointer goes to the monitor's centre, which the preview covers, and events are
            // pumped before the click.
            input.MouseMove(monitor.GetPosition() + wxPoint(monitor.width / 2, monitor.height / 2));
            Pump(50);
            input.MouseClick();
          }
          // The flag is true only if the modal loop ended within 3 s of the input.
          returned = PumpUntil([&] { return !preview.IsModal(); }, 3000);
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(shown, monitor) << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
    EXPECT_TRUE(returned);
    // Events are pumped between cases before the next preview opens.
    Pump(100);
  }
}

}  // namespace

namespace {

// The preview of a canvas that tiles both ways, for the README.
TEST_F(ManagedMainFrameTest, ScreenshotOfTheFullScreenPreview) {
  const char* out = std::getenv("TESSARAN_SCREENSHOT_DIR");
  if (!out || !*out) GTEST_SKIP() << "TESSARAN_SCREENSHOT_DIR not set";
  REQUIRE_TEXTURE(seed, "cobblestone.jpg");
  Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
  ASSERT_EQ(Panel().Seeds().Count(), 1u);
  dialogs.width = 480;
  dialogs.height = 360;
  Menu(TMenuIds::kNewCanvas);
  Menu(TMenuIds::kGenerate);
  ASSERT_TRUE(PumpUntil([&] { return !Panel().IsGenerating(); }, 300000));
  ASSERT_EQ(Panel().LastTiling(), 3);
  bool taken = false;
  windowrig::OnNextModal<TFullScreenDialog>([&] { Menu(TMenuIds::kFullScreen); },
                                            [&](TFullScreenDialog&) {
                                              // Half a second of events lets the preview draw
                                              // before the screen is captured.
                                              Pump(500);
                                              taken = windowrig::Screenshot(std::string(out) + "/fullscreen-preview.png");
                                            });
  EXPECT_TRUE(taken);
}

}  // namespace
