// Quick help over the main window under a window manager: its picture lies exactly over the
// window it explains and shows the window as it is without the keys that opened it.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/THelpOverlay.h"
#include "ui/TPanelControls.h"

namespace {

using windowrig::Pump;
using windowrig::PumpUntil;

TEST_F(ManagedMainFrameTest, QuickHelpLiesOverTheWindowAndShowsTheGenerateButtonWithoutShift) {
  frame->SetSize(wxRect(150, 100, 900, 700));
  ASSERT_TRUE(PumpUntil([&] { return frame->GetPosition() == wxPoint(150, 100); }, 2000));
  Pump(200);
  const wxPoint panelOnScreen = Panel().ClientToScreen(wxPoint(0, 0));
  const int menu = frame->GetMenuBar()->GetSize().y;
  wxButton* generate = Panel().Controls().generate;

  // Shift+F1 holds Shift, which turns the button into "Generate from Current Seed Only".
  wxUIActionSimulator input;
  input.KeyDown(WXK_SHIFT);
  const bool shifted = PumpUntil([&] { return generate->GetLabel() != "Generate"; }, 2000);
  wxPoint overlayPanel;
  wxString labelShown;
  wxImage pictureButton;
  const bool opened = windowrig::OnNextModal<THelpOverlay>(
      [&] {
        Menu(TMenuIds::kQuickHelp);
        Pump(1000);
      },
      [&](THelpOverlay& o) {
    PumpUntil([&] { return o.ClientToScreen(wxPoint(0, menu)) == panelOnScreen; }, 2000);
    overlayPanel = o.ClientToScreen(wxPoint(0, menu));
    Pump(100);
    labelShown = generate->GetLabel();
    // The picture shows the button with its label.
    const wxRect button(Panel().ScreenToClient(generate->GetScreenPosition()) + wxPoint(0, menu), generate->GetSize());
    pictureButton = o.Picture().GetSubBitmap(button).ConvertToImage();
  });
  input.KeyUp(WXK_SHIFT);
  Pump(100);
  ASSERT_TRUE(shifted);
  ASSERT_TRUE(opened);
  // The panel's picture starts below the menu bar's place, where the panel itself is.
  EXPECT_EQ(overlayPanel, panelOnScreen);
  EXPECT_EQ(labelShown, "Generate");
  // Its middle third holds the label's dark text on the light button.
  ASSERT_TRUE(pictureButton.IsOk());
  int dark = 0;
  for (int y = pictureButton.GetHeight() / 3; y < 2 * pictureButton.GetHeight() / 3; ++y) {
    for (int x = pictureButton.GetWidth() / 3; x < 2 * pictureButton.GetWidth() / 3; ++x) {
      if (pictureButton.GetRed(x, y) < 100) ++dark;
    }
  }
  EXPECT_GT(dark, 10);
  // Lining the overlay up did not move the window it explains.
  EXPECT_EQ(frame->GetPosition(), wxPoint(150, 100));
  EXPECT_EQ(Panel().ClientToScreen(wxPoint(0, 0)), panelOnScreen);
}

}  // namespace
