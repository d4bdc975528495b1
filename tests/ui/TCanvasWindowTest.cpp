/*
 * Drives TCanvasWindow in a real frame and checks what it draws and how it reacts to the mouse and
 * keys. The canvas image is filled with FillCoordinates, so every screenshot pixel decodes back to
 * the image coordinates shown there, which the tests compare with the window's zoom, picture
 * origin and scroll position. Zoom is fixed-point with 65536 as 100%, as the arithmetic here uses
 * it. Tests cover tiled margins, selection dragging and auto-scroll, click notifications, zoom
 * limits and steps, wheel zoom, panning and Esc.
 */
#include "ui/TCanvasWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/sizer.h>

#include "CanvasImages.h"
#include "WindowRig.h"
#include "support/TestSupport.h"
#include "core/engine/TCanvasImage.h"
#include "ui/TCanvasHistory.h"

using canvasimages::DecodeCoordinates;
using canvasimages::FillCoordinates;

namespace {

// Stores each notification as a (code, a, b) triple so whole calls can be compared at once.
struct RecordingObserver : TGenericObserver {
  void Notify(int32_t code, int32_t a, int32_t b) override { calls.push_back({code, a, b}); }
  std::vector<std::array<int32_t, 3>> calls;
};

}  // namespace

class CanvasWindowTest : public WindowTest {
protected:
  // The sizer makes the window fill the frame; the image is set after layout and the loop is
  // pumped so the first paint has happened.
  void Open(int32_t width, int32_t height) {
    ASSERT_TRUE(canvas.Create(width, height));
    FillCoordinates(*canvas.image);
    window = new TCanvasWindow(frame, 212, &observer);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    window->SetImage(canvas.image.get());
    windowrig::Pump(100);
  }
  // The image pixel shown at a client point, from a fresh screenshot; false when the point
  // shows no image pixel.
  bool ShownAt(wxPoint client, int32_t& x, int32_t& y) {
    // The screenshot is taken once and reused until Repainted marks it stale, so several points
    // can be read from one capture.
    if (!screenValid_) screenValid_ = windowrig::ScreenImage(screen_);
    uint8_t r, g, b;
    windowrig::ScreenPixelAt(screen_, window, client, r, g, b);
    // False when the colour does not decode to coordinates, as on background outside the picture.
    return DecodeCoordinates(r, g, b, x, y);
  }
  void Repainted() {
    // Refresh(false) skips erasing the background, Update paints at once, and the pump lets the
    // drawing reach the screen before the cached screenshot is dropped.
    window->Refresh(false);
    window->Update();
    windowrig::Pump(80);
    screenValid_ = false;
  }
  wxPoint PictureClientOrigin() const {
    // PictureOrigin is in unscrolled coordinates; subtracting the view's position gives client
    // coordinates.
    return window->PictureOrigin() - window->CalcUnscrolledPosition(wxPoint(0, 0));
  }

  RecordingObserver observer;
  TCanvasImage canvas;
  TCanvasWindow* window = nullptr;
  TBitmap3U8 screen_;
  bool screenValid_ = false;
};

TEST_F(CanvasWindowTest, TiledMarginsShowTheOppositeSide) {
  Open(480, 360);
  struct Case {
    bool tileH, tileV;
    int32_t zoom;
  };
  // 40000 is below half the fit zoom here: the window takes its smallest zoom instead.
  for (Case c : {Case{true, false, 65536}, Case{true, false, 40000}, Case{true, true, 65536},
                 Case{false, true, 40000}}) {
    SCOPED_TRACE(testing::Message() << "tileH " << c.tileH << " tileV " << c.tileV << " zoom " << c.zoom);
    window->SetTileFlags(c.tileH, c.tileV);
    window->SetZoom(c.zoom);
    // The zoom is read back because the window may have replaced the requested one.
    c.zoom = window->Zoom();
    Repainted();
    const wxPoint o = PictureClientOrigin();
    const wxSize d = window->DisplaySize();
    // The margins are a sixth of the displayed width; the probes stay inside that.
    const int32_t mx = c.tileH ? d.x / 6 : 0;
    // Display offset to image coordinate: at zoom 32768 (50%) display x 100 is image x 200.
    const auto imageX = [&](int32_t displayX) { return static_cast<int32_t>(int64_t(displayX) * 65536 / c.zoom); };
    int32_t x, y;
    // Left margin: the right side of the picture; right margin: its left side.
    if (c.tileH) {
      for (int32_t k : {2, mx / 2, mx - 1}) {
        ASSERT_TRUE(ShownAt({o.x - 1 - k, o.y + 10}, x, y)) << "left margin, " << k;
        // k pixels left of the picture shows the pixel k from the right end, the opposite side of
        // the picture.
        EXPECT_EQ(x, imageX(d.x - 1 - k));
        ASSERT_TRUE(ShownAt({o.x + d.x + k, o.y + 10}, x, y)) << "right margin, " << k;
        EXPECT_EQ(x, imageX(k));
      }
      // Two pixels past the margin no image pixel is drawn.
      EXPECT_FALSE(ShownAt({o.x - mx - 2, o.y + 10}, x, y)) << "beyond the margin";
    } else {
      EXPECT_FALSE(ShownAt({o.x - 3, o.y + 10}, x, y)) << "no side margin without horizontal tiling";
    }
    if (c.tileV) {
      ASSERT_TRUE(ShownAt({o.x + 10, o.y - 3}, x, y)) << "top margin";
      // The same conversion serves y because one zoom applies to both axes.
      EXPECT_EQ(y, imageX(d.y - 3));
      ASSERT_TRUE(ShownAt({o.x + 10, o.y + d.y + 4}, x, y)) << "bottom margin";
      EXPECT_EQ(y, imageX(4));
    } else {
      EXPECT_FALSE(ShownAt({o.x + 10, o.y - 3}, x, y)) << "no top margin without vertical tiling";
    }
    if (c.tileH && c.tileV) {
      ASSERT_TRUE(ShownAt({o.x - 3, o.y - 3}, x, y)) << "corner";
      EXPECT_EQ(x, imageX(d.x - 3));
      EXPECT_EQ(y, imageX(d.y - 3));
    }
  }
}

TEST_F(CanvasWindowTest, SelectionDragGivesTheImageRectangleShownUnderThePointer) {
  Open(1600, 1200);
  window->SetSelectEnabled(true);
  for (int32_t zoom : {65536, 40000, 21000}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    window->SetZoom(zoom);
    ASSERT_EQ(window->Zoom(), zoom);
    // Only at 100% is the 1600x1200 picture larger than the view, so only then is it scrolled,
    // leaving the picture origin off screen; start clamps the drag into the client area.
    window->Scroll(zoom == 65536 ? 300 : 0, zoom == 65536 ? 200 : 0);
    Repainted();
    const wxPoint o = PictureClientOrigin();
    const wxPoint start(std::max(o.x, 0), std::max(o.y, 0));
    const wxPoint a(start.x + 37, start.y + 29), b(start.x + 311, start.y + 247);
    int32_t ax, ay, bx, by;
    ASSERT_TRUE(ShownAt(a, ax, ay));
    ASSERT_TRUE(ShownAt(b, bx, by));
    windowrig::Drag(window, a, b, 5);
    TRect sel;
    ASSERT_TRUE(window->GetSelection(sel));
    // The selection's corners are the image pixels under the two drag ends, right and bottom
    // included.
    EXPECT_EQ(sel.left, ax);
    EXPECT_EQ(sel.top, ay);
    EXPECT_EQ(sel.right, bx);
    EXPECT_EQ(sel.bottom, by);
    // Dragged the other way round: the same normalised rectangle.
    windowrig::Drag(window, b, a, 3);
    TRect back;
    ASSERT_TRUE(window->GetSelection(back));
    EXPECT_EQ(back.left, sel.left);
    EXPECT_EQ(back.bottom, sel.bottom);
  }
  // A click without moving removes the selection.
  windowrig::Click(window, {50, 50});
  TRect none;
  EXPECT_FALSE(window->GetSelection(none));
}

TEST_F(CanvasWindowTest, SelectionDragPastTheEdgeScrollsTheView) {
  Open(1600, 1200);
  window->SetSelectEnabled(true);
  window->SetZoom(65536);
  window->Scroll(0, 0);
  const wxSize client = window->GetClientSize();
  windowrig::MouseState held;
  held.left = true;
  windowrig::SendMouse(window, wxEVT_LEFT_DOWN, 100, 100, held);
  // The pointer moves past the bottom-right corner while the button is held; the view scrolls on
  // its own, so the test pumps for up to two seconds until it has moved.
  windowrig::SendMouse(window, wxEVT_MOTION, client.x + 60, client.y + 40, held);
  ASSERT_TRUE(windowrig::PumpUntil([&] { return window->CalcUnscrolledPosition(wxPoint(0, 0)).x > 0; }, 2000));
  const wxPoint view = window->CalcUnscrolledPosition(wxPoint(0, 0));
  EXPECT_GT(view.y, 0);
  // Just far enough to bring the pointer's image point to the edge.
  TRect sel;
  ASSERT_TRUE(window->GetSelection(sel));
  // Scrolling stops once the image column under the pointer reaches the view's right edge: view
  // start plus client width minus one equals picture origin plus the selection's right column.
  EXPECT_EQ(view.x + client.x - 1, window->PictureOrigin().x + sel.right);
  // Releasing the button ends the drag.
  windowrig::SendMouse(window, wxEVT_LEFT_UP, client.x + 60, client.y + 40);
}

TEST_F(CanvasWindowTest, ClickToAddNotifiesWithoutTouchingTheCapture) {
  Open(200, 200);
  window->SetClickAdds(true);
  windowrig::Click(window, {20, 20});
  ASSERT_EQ(observer.calls.size(), 1u);
  // The notification carries the window's identifier 212, with -1 as its first argument.
  EXPECT_EQ(observer.calls[0][0], 212);
  EXPECT_EQ(observer.calls[0][1], -1);
  EXPECT_FALSE(window->HasCapture());
  // A capture lost during a drag ends it; the handler must not release what it no longer holds.
  window->SetClickAdds(false);
  window->SetSelectEnabled(true);
  windowrig::SendMouse(window, wxEVT_LEFT_DOWN, 30, 30, {true});
  // A capture lost mid-drag; the following button release must not try to release a capture the
  // window no longer holds.
  wxMouseCaptureLostEvent lost(window->GetId());
  window->GetEventHandler()->ProcessEvent(lost);
  windowrig::SendMouse(window, wxEVT_LEFT_UP, 60, 60);
}

TEST_F(CanvasWindowTest, ZoomStaysBetweenHalfTheFitAnd800Percent) {
  Open(1600, 1200);
  window->SetZoom(65536);
  EXPECT_NE(window->ZoomState() & TCanvasWindow::kCanZoomIn, 0);
  window->SetZoom(TCanvasWindow::kZoomIn);
  // One step in multiplies by 11/10 with integer division: 65536 x 11 / 10 = 72089.
  EXPECT_EQ(window->Zoom(), 65536 * 11 / 10);
  for (int i = 0; i < 40; ++i) window->SetZoom(TCanvasWindow::kZoomIn);
  // Forty more steps would pass 800%, so the zoom stops at 8 x 65536 and zooming in is disabled.
  EXPECT_EQ(window->Zoom(), 8 * 65536);
  EXPECT_EQ(window->ZoomState() & TCanvasWindow::kCanZoomIn, 0);
  for (int i = 0; i < 80; ++i) window->SetZoom(TCanvasWindow::kZoomOut);
  // Eighty steps out stop at half the fit zoom, where zooming out is disabled.
  EXPECT_EQ(window->Zoom(), window->FitZoom() / 2);
  EXPECT_EQ(window->ZoomState() & TCanvasWindow::kCanZoomOut, 0);
  window->SetZoom(TCanvasWindow::kZoomFit);
  // At the fit zoom the fit action is disabled and the displayed picture fits the client area.
  EXPECT_EQ(window->ZoomState() & TCanvasWindow::kCanFit, 0);
  const wxSize client = window->GetClientSize();
  EXPECT_LE(window->DisplaySize().x, client.x);
  EXPECT_LE(window->DisplaySize().y, client.y);
}

// Magnified, each canvas pixel is a block of zoom x zoom screen pixels of its own colour, with
// scroll bars to reach the rest of the picture.
TEST_F(CanvasWindowTest, At800PercentPixelsAreBlocksAndScrollBarsShow) {
  Open(300, 200);
  window->SetZoom(TCanvasWindow::kZoomMax);
  // At 800% each canvas pixel is 8 display pixels, so this scroll puts image point (100, 50) at
  // the view's corner.
  window->Scroll(8 * 100, 8 * 50);
  Repainted();
  EXPECT_TRUE(window->IsScrollbarShown(wxHORIZONTAL));
  EXPECT_TRUE(window->IsScrollbarShown(wxVERTICAL));
  // The corner may fall inside a partly shown block, so the test checks the next whole block, one
  // pixel further in each direction.
  const TPoint corner = window->ClientToImage(wxPoint(0, 0));
  // The first whole block in view.
  const wxPoint block = window->PictureOrigin() + wxPoint(8 * (corner.x + 1), 8 * (corner.y + 1)) -
                        window->CalcUnscrolledPosition(wxPoint(0, 0));
  // Offsets 0 to 7 all stay inside one 8x8 block.
  for (int dy : {0, 3, 7}) {
    for (int dx : {0, 5, 7}) {
      int32_t x, y;
      ASSERT_TRUE(ShownAt(block + wxPoint(dx, dy), x, y));
      EXPECT_EQ(x, corner.x + 1) << dx << "," << dy;
      EXPECT_EQ(y, corner.y + 1) << dx << "," << dy;
    }
  }
  int32_t x, y;
  // Eight pixels on is the next canvas pixel in both directions.
  ASSERT_TRUE(ShownAt(block + wxPoint(8, 8), x, y));
  EXPECT_EQ(x, corner.x + 2);
  EXPECT_EQ(y, corner.y + 2);
}

// Ctrl + wheel zooms about the pointer: the canvas pixel under it stays under it, in and out,
// and the panel hears of the new zoom. A wheel without Ctrl does not zoom.
TEST_F(CanvasWindowTest, CtrlWheelZoomsAboutThePointer) {
  Open(1600, 1200);
  window->SetZoom(65536);
  window->Scroll(200, 150);
  const wxPoint pointer(123, 97);
  // The image pixel under the pointer before any zooming.
  const TPoint under = window->ClientToImage(pointer);
  windowrig::MouseState ctrl;
  ctrl.control = true;
  for (int step = 0; step < 20; ++step) {
    const int32_t before = window->Zoom();
    // Fifteen steps in then five out; each must change the zoom, and from 100% fifteen steps of
    // 11/10 reach about 418%, still under the 800% limit.
    windowrig::SendMouse(window, wxEVT_MOUSEWHEEL, pointer.x, pointer.y, ctrl, step < 15 ? 120 : -120);
    ASSERT_NE(window->Zoom(), before) << step;
    const TPoint now = window->ClientToImage(pointer);
    // A tolerance of one pixel allows for rounding when the view is scrolled to keep the point in
    // place.
    EXPECT_NEAR(now.x, under.x, 1) << step;
    EXPECT_NEAR(now.y, under.y, 1) << step;
    ASSERT_FALSE(observer.calls.empty());
    EXPECT_EQ(observer.calls.back(), (std::array<int32_t, 3>{212, TCanvasWindow::kViewZoomed, window->Zoom()}));
  }
  const int32_t zoom = window->Zoom();
  // An empty MouseState means no Ctrl, and the wheel leaves the zoom unchanged.
  windowrig::SendMouse(window, wxEVT_MOUSEWHEEL, pointer.x, pointer.y, {}, 120);
  EXPECT_EQ(window->Zoom(), zoom);
}

// The middle button, or the left one while Space is held, drags the view; neither selects.
TEST_F(CanvasWindowTest, MiddleButtonAndSpaceDragPanTheView) {
  Open(400, 300);
  window->SetSelectEnabled(true);
  window->SetZoom(4 * 65536);
  window->Scroll(600, 400);
  const auto view = [&] { return window->CalcUnscrolledPosition(wxPoint(0, 0)); };
  ASSERT_EQ(view(), wxPoint(600, 400));
  windowrig::MouseState middle;
  middle.middle = true;
  windowrig::SendMouse(window, wxEVT_MIDDLE_DOWN, 200, 200, middle);
  windowrig::SendMouse(window, wxEVT_MOTION, 170, 150, middle);
  windowrig::SendMouse(window, wxEVT_MOTION, 150, 120, middle);
  windowrig::SendMouse(window, wxEVT_MIDDLE_UP, 150, 120);
  // The middle drag moves the pointer by (-50, -80) from (200, 200) to (150, 120), and the view
  // moves the other way: (600 + 50, 400 + 80) = (650, 480).
  EXPECT_EQ(view(), wxPoint(650, 480));
  EXPECT_FALSE(window->HasCapture());

  wxKeyEvent space(wxEVT_KEY_DOWN);
  space.m_keyCode = WXK_SPACE;
  space.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(space);
  windowrig::Drag(window, wxPoint(100, 100), wxPoint(160, 130), 3);
  // The Space drag moves the pointer by (+60, +30), so the view moves from (650, 480) to (590,
  // 450), and no selection is made.
  EXPECT_EQ(view(), wxPoint(590, 450));
  TRect selection;
  EXPECT_FALSE(window->GetSelection(selection));
  wxKeyEvent released(wxEVT_KEY_UP);
  released.m_keyCode = WXK_SPACE;
  released.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(released);
  // Without Space the same drag selects.
  windowrig::Drag(window, wxPoint(100, 100), wxPoint(160, 130), 3);
  // Once Space is released the same drag selects and leaves the view where it was.
  EXPECT_EQ(view(), wxPoint(590, 450));
  EXPECT_TRUE(window->GetSelection(selection));
}

// Esc in the view clears the selection: the whole canvas is the target again.
TEST_F(CanvasWindowTest, EscClearsTheSelection) {
  Open(400, 300);
  window->SetSelectEnabled(true);
  // A selection is set directly so that Esc has one to clear.
  window->SetSelection({10, 20, 110, 70});
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(escape);
  TRect selection;
  EXPECT_FALSE(window->GetSelection(selection));
}

// With TESSARAN_SCREENSHOT_DIR set, writes what the window shows of a tiled photograph at two
// zooms, for a person to look at; checks only that the screenshots were written.
TEST_F(CanvasWindowTest, ScreenshotsOfATiledPhotograph) {
  const char* dir = std::getenv("TESSARAN_SCREENSHOT_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "TESSARAN_SCREENSHOT_DIR not set";
  REQUIRE_TEXTURE(path, "stone.jpg");
  Open(64, 64);
  // The photograph is loaded into the existing canvas image and passed to SetImage again, so the
  // window takes its new content.
  ASSERT_EQ(canvas.image->LoadA(path.c_str()), kLoadOk);
  window->SetImage(canvas.image.get());
  window->SetTileFlags(true, true);
  window->SetSelectEnabled(true);
  window->SetSelection({canvas.Width() / 4, canvas.Height() / 4, canvas.Width() / 2, canvas.Height() / 2});
  window->SetZoom(TCanvasWindow::kZoomFit);
  Repainted();
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(dir) + "/canvas-tiled-fit.png"));
  // Doubles the fit zoom, but never past 100%.
  window->SetZoom(std::min(65536, window->Zoom() * 2));
  // A band of rows from a quarter to a third of the height is set as the refresh band for the
  // "generating" screenshot.
  window->SetRefreshBand(canvas.Height() / 4, canvas.Height() / 3);
  Repainted();
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(dir) + "/canvas-tiled-zoomed-generating.png"));
}
