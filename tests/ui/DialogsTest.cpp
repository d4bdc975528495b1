/*
 * Tests the full-screen preview, the start dialog and the about box by driving each modal loop
 * from inside. RunModal queues a body that runs once ShowModal has started, and ends the loop
 * itself if the body did not. FirstCopy, which gives where the first tiled copy starts, is checked
 * alone for its bounds and drag rule, then against screen pixels; the coordinate-filled canvas
 * lets each pixel be mapped back to a picture position. The start dialog's clipboard button is
 * followed through the real clipboard, and the about box's links through the pages FakeBrowser
 * reports as opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "CanvasImages.h"
#include "WindowRig.h"
#include "ui/EmbeddedPictures.h"
#include "ui/ImageBridge.h"
#include "ui/Pictures.h"
#include "ui/TFullScreenDialog.h"
#include "ui/TStartDialog.h"
#include "ui/TTessaranAboutDialog.h"
#include "ui/WebLinks.h"

namespace {

// Remainder in [0, n) even for negative v, where % alone would give a negative result: Mod(-170,
// 300) is ((-170) + 300) % 300 = 130.
int Mod(int v, int n) { return ((v % n) + n) % n; }

using windowrig::KeepScreenshot;

// Runs `body` once the modal loop of `dialog` runs, then returns what ShowModal returned
// (-1 when the body left the dialog open, so a failed check never hangs the test).
int RunModal(wxDialog& dialog, const std::function<void()>& body) {
  // CallAfter defers the body until the event loop that ShowModal starts gets to it; called
  // directly, the body would run before the dialog is modal.
  dialog.CallAfter([&] {
    // Gives the shown dialog time to handle its pending events before the body inspects or drives
    // it.
    windowrig::Pump(150);
    body();
    // The dialog is ended with -1 only if the body left it open, so ShowModal always returns and
    // the caller can tell that case from a real result.
    if (dialog.IsModal()) dialog.EndModal(-1);
  });
  return dialog.ShowModal();
}

// Only direct children are searched, in the parent's child order; callers index the result by that
// order.
std::vector<wxWindow*> ChildrenOf(wxWindow* parent, const std::function<bool(wxWindow*)>& pick) {
  std::vector<wxWindow*> out;
  for (wxWindow* child : parent->GetChildren())
    if (pick(child)) out.push_back(child);
  return out;
}

}  // namespace

// Cases include a zero offset, negative offsets, an offset larger than the picture in magnitude
// and a picture wider than the client.
TEST(FullScreenDialog, CopiesStartAtOrLeftOfTheEdge) {
  struct Case {
    int client, picture, offset;
  };
  for (const Case c : {Case{1000, 300, 0}, Case{1000, 300, 170}, Case{1000, 300, -170}, Case{999, 1, 5},
                       Case{200, 500, 40}, Case{1000, 250, -1000}}) {
    const int first = TFullScreenDialog::FirstCopy(c.client, c.picture, c.offset);
    // The first copy starts at or left of 0 and its right end reaches 0 or beyond, so tiling
    // rightwards from it leaves no gap at the left edge.
    EXPECT_LE(first, 0);
    EXPECT_GE(first + c.picture, 0);
    // A drag by the offset moves every copy by it (modulo the picture size).
    const int still = TFullScreenDialog::FirstCopy(c.client, c.picture, 0);
    // For client 1000, picture 300 and offset -170, the starts with and without the offset must
    // differ by Mod(-170, 300) = 130, modulo 300.
    EXPECT_EQ(Mod(first - still, c.picture), Mod(c.offset, c.picture));
  }
}

class DialogTest : public WindowTest {};

TEST_F(DialogTest, FullScreenTilesCoverTheWindowAndMoveWithADrag) {
  TBitmap3U8 canvas;
  ASSERT_TRUE(canvas.Create(130, 90, 255, 0));
  // FillCoordinates encodes each pixel's position in its colour, which DecodeCoordinates reads
  // back from the screen below.
  canvasimages::FillCoordinates(canvas);
  const wxBitmap picture = ImageToScreenBitmap(canvas);
  // The second argument is 3 here, where the checks below expect copies repeating in both
  // directions; the next test passes 0 and sees no tiling.
  TFullScreenDialog dialog(picture, 3, frame);
  const int result = RunModal(dialog, [&] {
    // Without a window manager the full-screen request may leave the dialog anywhere.
    dialog.SetSize(0, 0, 700, 500);
    const auto check = [&](const char* when) {
      dialog.Update();
      windowrig::Pump(100);
      TBitmap3U8 screen;
      ASSERT_TRUE(windowrig::ScreenImage(screen));
      const wxSize client = dialog.GetClientSize();
      // The expected start of the first copy on each axis, from FirstCopy with the dialog's
      // current drag offset.
      const int x0 = TFullScreenDialog::FirstCopy(client.x, 130, dialog.Offset().x);
      const int y0 = TFullScreenDialog::FirstCopy(client.y, 90, dialog.Offset().y);
      // Steps of 41 and 37 sample the client on a coarse grid; every sample must decode to ((x -
      // x0) mod 130, (y - y0) mod 90), so a gap or shift in the tiling fails.
      for (int y = 0; y < client.y; y += 37)
        for (int x = 0; x < client.x; x += 41) {
          uint8_t r, g, b;
          ASSERT_TRUE(windowrig::ScreenPixelAt(screen, &dialog, {x, y}, r, g, b));
          int32_t px, py;
          ASSERT_TRUE(canvasimages::DecodeCoordinates(r, g, b, px, py)) << when << " at " << x << "," << y;
          ASSERT_EQ(px, Mod(x - x0, 130)) << when << " at " << x << "," << y;
          ASSERT_EQ(py, Mod(y - y0, 90)) << when << " at " << x << "," << y;
        }
    };
    check("before the drag");
    windowrig::MouseState held;
    held.left = true;
    windowrig::SendMouse(&dialog, wxEVT_LEFT_DOWN, 50, 50, held);
    windowrig::SendMouse(&dialog, wxEVT_MOTION, 81, 64, held);
    // Press at (50, 50), move to (81, 64) with the left button held: the offset is (81 - 50, 64 -
    // 50) = (31, 14).
    EXPECT_EQ(dialog.Offset(), wxPoint(31, 14));
    check("during the drag");
    // The release closes the preview; the kDone checked below comes from it, not from RunModal's
    // -1.
    windowrig::SendMouse(&dialog, wxEVT_LEFT_UP, 81, 64);
  });
  EXPECT_EQ(result, TFullScreenDialog::kDone);
}

TEST_F(DialogTest, FullScreenWithoutTilingIgnoresDragsAndAKeyReleaseAlone) {
  TBitmap3U8 canvas;
  ASSERT_TRUE(canvas.Create(64, 48, 255, 0));
  canvas.Fill(200, 10, 10);
  const wxBitmap picture = ImageToScreenBitmap(canvas);
  TFullScreenDialog dialog(picture, 0, frame);
  bool stillOpen = false;
  const int result = RunModal(dialog, [&] {
    windowrig::MouseState held;
    held.left = true;
    windowrig::SendMouse(&dialog, wxEVT_LEFT_DOWN, 10, 10, held);
    windowrig::SendMouse(&dialog, wxEVT_MOTION, 60, 40, held);
    // With 0 as the second argument, a 50 by 30 drag leaves the offset at (0, 0).
    EXPECT_EQ(dialog.Offset(), wxPoint(0, 0));
    // The release of a key pressed before the preview opened does not close it.
    wxKeyEvent up(wxEVT_KEY_UP);
    dialog.GetEventHandler()->ProcessEvent(up);
    // Read before the mouse release, which then closes the preview with kDone.
    stillOpen = dialog.IsModal();
    windowrig::SendMouse(&dialog, wxEVT_LEFT_UP, 60, 40);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, TFullScreenDialog::kDone);
}

TEST_F(DialogTest, StartDialogFollowsTheClipboard) {
  {
    // Emptied before the dialog is built, so its clipboard button starts disabled.
    wxClipboardLocker lock;
    wxTheClipboard->Clear();
  }
  windowrig::Pump(50);
  // With false there is no last-seeds button; the next test passes true and gets one.
  TStartDialog dialog(frame, false, 0);
  EXPECT_EQ(dialog.FindWindow(TStartDialog::kLastSeedsId), nullptr);
  ASSERT_NE(dialog.FindWindow(TStartDialog::kFromFileId), nullptr);
  EXPECT_FALSE(dialog.ClipboardButton()->IsEnabled());
  const auto texts = ChildrenOf(&dialog, [](wxWindow* w) { return dynamic_cast<wxStaticText*>(w) != nullptr; });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(static_cast<wxStaticText*>(texts[0])->GetLabel().StartsWith("Tessaran generates new images"));

  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(8, 8, 255, 0));
  image.Fill(1, 2, 3);
  ASSERT_TRUE(CopyImageToClipboard(image));
  // Rereads the clipboard, which now holds the 8 by 8 bitmap, so the button becomes enabled.
  dialog.UpdateClipboardButton();
  EXPECT_TRUE(dialog.ClipboardButton()->IsEnabled());

  const int result = RunModal(dialog, [&] {
    KeepScreenshot(&dialog, "start-dialog.png");
    // Emptied meanwhile: the click disables the button and the dialog stays.
    {
      wxClipboardLocker lock;
      wxTheClipboard->Clear();
    }
    wxCommandEvent click(wxEVT_BUTTON, TStartDialog::kFromClipboardId);
    dialog.ClipboardButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(dialog.ClipboardButton()->IsEnabled());
    EXPECT_TRUE(dialog.IsModal());
    wxCommandEvent fromFile(wxEVT_BUTTON, TStartDialog::kFromFileId);
    // Choosing a file ends the modal loop with kDone and records kChooseFile as the choice.
    dialog.FindWindow(TStartDialog::kFromFileId)->GetEventHandler()->ProcessEvent(fromFile);
  });
  EXPECT_EQ(result, TStartDialog::kDone);
  EXPECT_EQ(dialog.Choice(), TStartDialog::kChooseFile);
}

TEST_F(DialogTest, StartDialogWithLastSeedsOffersThemAndClosingCancels) {
  TStartDialog dialog(frame, true, 1);
  ASSERT_NE(dialog.FindWindow(TStartDialog::kLastSeedsId), nullptr);
  // Close ends the loop with kCancel, not with the body's fallback -1.
  const int result = RunModal(dialog, [&] { dialog.Close(); });
  EXPECT_EQ(result, TStartDialog::kCancel);

  TStartDialog again(frame, true, 1);
  const int chosen = RunModal(again, [&] {
    wxCommandEvent click(wxEVT_BUTTON, TStartDialog::kLastSeedsId);
    again.FindWindow(TStartDialog::kLastSeedsId)->GetEventHandler()->ProcessEvent(click);
  });
  EXPECT_EQ(chosen, TStartDialog::kDone);
  EXPECT_EQ(again.Choice(), TStartDialog::kChooseLastSeeds);
}

TEST_F(DialogTest, AboutBoxLinksOpenTheirPagesInTheBrowser) {
  // FakeBrowser records the pages the links ask to open; Opened(n) gives them back, first opened
  // first.
  windowrig::FakeBrowser browser;
  TTessaranAboutDialog dialog(frame, BitmapFromPng(kLogoPng, kLogoPngSize), false);
  dialog.Show();
  windowrig::Pump(150);
  KeepScreenshot(&dialog, "about-box.png");
  const auto links = ChildrenOf(&dialog, [](wxWindow* w) { return dynamic_cast<wxHyperlinkCtrl*>(w) != nullptr; });
  // The checks below rely on the three links' child order: update link, suggestions link, then the
  // web site.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(static_cast<wxHyperlinkCtrl*>(links[2])->GetLabel(), "www.tessaran.example");
  // A real click on the first link.
  wxUIActionSimulator sim;
  const wxRect r = links[0]->GetScreenRect();
  // The pointer is moved to the link's centre in screen coordinates and events are pumped before
  // the click, so the click lands on the link.
  sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  windowrig::Pump(50);
  sim.MouseClick();
  auto opened = browser.Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], BuildUpdateLink(false).ToStdString());
  wxHyperlinkEvent event(links[1], links[1]->GetId(), static_cast<wxHyperlinkCtrl*>(links[1])->GetURL());
  links[1]->GetEventHandler()->ProcessEvent(event);
  opened = browser.Opened(2);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], BuildSuggestionsLink().ToStdString());
  EXPECT_NE(opened[1].find("/suggestions.php?version="), std::string::npos);
  dialog.Hide();
}
