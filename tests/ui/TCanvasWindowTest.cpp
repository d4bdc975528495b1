#include "ui/TCanvasWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct RecordingObserver : TGenericObserver {
  void Notify(int32_t code, int32_t a, int32_t b) override { calls.push_back({code, a, b}); }
  std::vector<std::array<int32_t, 3>> calls;
};

}  // namespace

class CanvasWindowTest : public WindowTest {
protected:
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
    if (!screenValid_) screenValid_ = windowrig::ScreenImage(screen_);
    uint8_t r, g, b;
    windowrig::ScreenPixelAt(screen_, window, client, r, g, b);
    return DecodeCoordinates(r, g, b, x, y);
  }
  void Repainted() {
    window->Refresh(false);
    window->Update();
    windowrig::Pump(80);
    screenValid_ = false;
  }
  wxPoint PictureClientOrigin() const {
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
    c.zoom = window->Zoom();
    Repainted();
    const wxPoint o = PictureClientOrigin();
    const wxSize d = window->DisplaySize();
    const int32_t mx = c.tileH ? d.x / 6 : 0;
    const auto imageX = [&](int32_t displayX) { return static_cast<int32_t>(int64_t(displayX) * 65536 / c.zoom); };
    int32_t x, y;
    // Left margin: the right side of the picture; right margin: its left side.
    if (c.tileH) {
      for (int32_t k : {2, mx / 2, mx - 1}) {
        ASSERT_TRUE(ShownAt({o.x - 1 - k, o.y + 10}, x, y)) << "left margin, " << k;
        EXPECT_EQ(x, imageX(d.x - 1 - k));
        ASSERT_TRUE(ShownAt({o.x + d.x + k, o.y + 10}, x, y)) << "right margin, " << k;
        EXPECT_EQ(x, imageX(k));
      }
      EXPECT_FALSE(ShownAt({o.x - mx - 2, o.y + 10}, x, y)) << "beyond the margin";
    } else {
      EXPECT_FALSE(ShownAt({o.x - 3, o.y + 10}, x, y)) << "no side margin without horizontal tiling";
    }
    if (c.tileV) {
      ASSERT_TRUE(ShownAt({o.x + 10, o.y - 3}, x, y)) << "top margin";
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
  windowrig::SendMouse(window, wxEVT_MOTION, client.x + 60, client.y + 40, held);
  ASSERT_TRUE(windowrig::PumpUntil([&] { return window->CalcUnscrolledPosition(wxPoint(0, 0)).x > 0; }, 2000));
  const wxPoint view = window->CalcUnscrolledPosition(wxPoint(0, 0));
  EXPECT_GT(view.y, 0);
  // Just far enough to bring the pointer's image point to the edge.
  TRect sel;
  ASSERT_TRUE(window->GetSelection(sel));
  EXPECT_EQ(view.x + client.x - 1, window->PictureOrigin().x + sel.right);
  windowrig::SendMouse(window, wxEVT_LEFT_UP, client.x + 60, client.y + 40);
}

TEST_F(CanvasWindowTest, ClickToAddNotifiesWithoutTouchingTheCapture) {
  Open(200, 200);
  window->SetClickAdds(true);
  windowrig::Click(window, {20, 20});
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0][0], 212);
  EXPECT_EQ(observer.calls[0][1], -1);
  EXPECT_FALSE(window->HasCapture());
  // A capture lost during a drag ends it; the handler must not release what it no longer holds.
  window->SetClickAdds(false);
  window->SetSelectEnabled(true);
  windowrig::SendMouse(window, wxEVT_LEFT_DOWN, 30, 30, {true});
  wxMouseCaptureLostEvent lost(window->GetId());
  window->GetEventHandler()->ProcessEvent(lost);
  windowrig::SendMouse(window, wxEVT_LEFT_UP, 60, 60);
}

TEST_F(CanvasWindowTest, ZoomStaysBetweenHalfTheFitAndOneToOne) {
  Open(1600, 1200);
  window->SetZoom(65536);
  EXPECT_EQ(window->ZoomState() & TCanvasWindow::kCanZoomIn, 0);
  window->SetZoom(TCanvasWindow::kZoomIn);
  EXPECT_EQ(window->Zoom(), 65536);
  for (int i = 0; i < 40; ++i) window->SetZoom(TCanvasWindow::kZoomOut);
  EXPECT_EQ(window->Zoom(), window->FitZoom() / 2);
  EXPECT_EQ(window->ZoomState() & TCanvasWindow::kCanZoomOut, 0);
  window->SetZoom(TCanvasWindow::kZoomFit);
  EXPECT_EQ(window->ZoomState() & TCanvasWindow::kCanFit, 0);
  const wxSize client = window->GetClientSize();
  EXPECT_LE(window->DisplaySize().x, client.x);
  EXPECT_LE(window->DisplaySize().y, client.y);
}

TEST_F(CanvasWindowTest, StripesCoverTheTargetOutsideTheProducedBand) {
  Open(400, 300);
  window->SetZoom(65536);
  window->SetSelection({50, 40, 350, 260});
  window->SetRefreshBand(100, 180);
  Repainted();
  const wxPoint o = PictureClientOrigin();
  int32_t x, y;
  // Inside the band: the image; above and below it inside the target: stripes or black.
  EXPECT_TRUE(ShownAt({o.x + 100, o.y + 120}, x, y));
  EXPECT_EQ(y, 120);
  for (int32_t row : {44, 45, 96, 200, 259}) {
    EXPECT_FALSE(ShownAt({o.x + 100, o.y + row}, x, y)) << "row " << row;
    uint8_t r, g, b;
    windowrig::ScreenPixelAt(screen_, window, {o.x + 100, o.y + row}, r, g, b);
    if (row % 4 == 0) {
      EXPECT_EQ(r, 36);
      EXPECT_EQ(g, 31);
      EXPECT_EQ(b, 25);
    } else {
      EXPECT_EQ(r + g + b, 0);
    }
  }
  // Outside the target the picture shows throughout.
  EXPECT_TRUE(ShownAt({o.x + 20, o.y + 45}, x, y));
  window->SetRefreshBandAll();
  Repainted();
  EXPECT_TRUE(ShownAt({o.x + 100, o.y + 44}, x, y));
}

TEST_F(CanvasWindowTest, WideCanvasAtOneToOneDrawsItsFarEnd) {
  // Only the visible part is composed: the far end of a 16384-pixel-wide canvas shows the right pixels.
  Open(16384, 1024);
  window->SetZoom(65536);
  window->SetTileFlags(true, false);
  const wxSize client = window->GetClientSize();
  window->Scroll(window->PictureOrigin().x + 16384 - client.x / 2, 0);
  Repainted();
  const wxPoint o = PictureClientOrigin();
  int32_t x, y;
  ASSERT_TRUE(ShownAt({o.x + 16384 - 5, 300}, x, y));
  EXPECT_EQ(x, 16379 % 4096);
  // The right margin begins with the left side again.
  ASSERT_TRUE(ShownAt({o.x + 16384 + 5, 300}, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_GE(o.x + 16384 + 5, 0);
  EXPECT_LT(o.x + 16384 + 5, client.x);
}

class CanvasShiftTest : public CanvasWindowTest {
protected:
  void SetUpShift() {
    Open(640, 480);
    canvas.mask->Fill(0);
    canvas.mask->FillRect({100, 60, 300, 200}, 255);
    original = std::unique_ptr<TBitmap3U8>(static_cast<TBitmap3U8*>(canvas.image->Clone(true).release()));
    originalMask = canvas.mask->Clone(true);
    history.SetControls(window, nullptr, nullptr);
    ASSERT_TRUE(history.Record(canvas, 3));
    window->SetTileFlags(true, true);
    window->SetShiftEnabled(true);
    window->SetSelectEnabled(true);
  }
  // Drags and waits until the tick timer rolled the pixels.
  void DragOffset(wxPoint from, wxPoint to, bool right) {
    const TPoint before = window->AppliedShift();
    windowrig::Drag(window, from, to, 4, right, !right);
    windowrig::PumpUntil([&] { return window->AppliedShift() != before; }, 2000);
  }
  bool RolledBy(TPoint s) {
    auto img = original->Clone(true);
    auto msk = originalMask->Clone(true);
    return img->Roll(s) && msk->Roll(s) &&
           canvasimages::SamePixels(*canvas.image, static_cast<TBitmap3U8&>(*img)) &&
           canvasimages::SameMask(*canvas.mask, *msk);
  }

  std::unique_ptr<TBitmap3U8> original;
  std::unique_ptr<TBitmap1U8> originalMask;
  TCanvasHistory history;
};

TEST_F(CanvasShiftTest, PixelsAndMaskRollByTheSameOffsetsAcrossZoomsAndUndoRestoresBoth) {
  SetUpShift();
  window->SetZoom(65536);
  DragOffset({300, 300}, {337, 323}, true);
  window->SetZoom(40000);
  DragOffset({300, 300}, {289, 305}, false);
  // The generate command's order: shift taken, mask rolled, state recorded.
  ASSERT_TRUE(window->TakeShiftChanged());
  const TPoint shift = window->AppliedShift();
  EXPECT_NE(shift.x, 0);
  EXPECT_NE(shift.y, 0);
  ASSERT_TRUE(window->ApplyShiftToMask(canvas.mask.get(), true));
  EXPECT_TRUE(RolledBy(shift)) << "pixels and mask disagree after rolling by " << shift.x << "," << shift.y;
  ASSERT_TRUE(history.Record(canvas, 3));

  ASSERT_TRUE(history.Undo(canvas));
  EXPECT_TRUE(RolledBy({0, 0}));
  ASSERT_TRUE(history.Redo(canvas));
  EXPECT_TRUE(RolledBy(shift));
}

TEST_F(CanvasShiftTest, UndoAfterADragLeavesNoShiftForTheMask) {
  SetUpShift();
  window->SetZoom(50000);
  DragOffset({200, 200}, {260, 240}, true);
  canvas.image->Fill(0, 0, 0);
  ASSERT_TRUE(history.Record(canvas, 3));  // a generation in between
  DragOffset({200, 200}, {230, 250}, true);
  ASSERT_TRUE(history.Undo(canvas));
  EXPECT_FALSE(window->TakeShiftChanged());
  ASSERT_TRUE(window->ApplyShiftToMask(canvas.mask.get(), true));
  EXPECT_TRUE(RolledBy({0, 0}));
}

TEST_F(CanvasShiftTest, DragWithoutTilingOrPermissionDoesNotRoll) {
  SetUpShift();
  window->SetTileFlags(false, false);
  windowrig::Drag(window, {100, 100}, {200, 200}, 4, true);
  window->SetTileFlags(true, false);
  window->SetShiftEnabled(false);
  windowrig::Drag(window, {100, 100}, {200, 200}, 4, true);
  windowrig::Pump(250);
  EXPECT_FALSE(window->TakeShiftChanged());
  EXPECT_TRUE(RolledBy({0, 0}));
  // Horizontal tiling only: a diagonal drag rolls sideways only.
  window->SetShiftEnabled(true);
  window->SetZoom(65536);
  DragOffset({100, 100}, {150, 170}, true);
  ASSERT_TRUE(window->TakeShiftChanged());
  EXPECT_EQ(window->AppliedShift().x, 50);
  EXPECT_EQ(window->AppliedShift().y, 0);
}

// With TESSARAN_SCREENSHOT_DIR set, writes what the window shows of a tiled photograph at two
// zooms, for a person to look at; checks only that the screenshots were written.
TEST_F(CanvasWindowTest, ScreenshotsOfATiledPhotograph) {
  const char* dir = std::getenv("TESSARAN_SCREENSHOT_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "TESSARAN_SCREENSHOT_DIR not set";
  REQUIRE_TEXTURE(path, "stone.jpg");
  Open(64, 64);
  ASSERT_EQ(canvas.image->LoadA(path.c_str()), kLoadOk);
  window->SetImage(canvas.image.get());
  window->SetTileFlags(true, true);
  window->SetSelectEnabled(true);
  window->SetSelection({canvas.Width() / 4, canvas.Height() / 4, canvas.Width() / 2, canvas.Height() / 2});
  window->SetZoom(TCanvasWindow::kZoomFit);
  Repainted();
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(dir) + "/canvas-tiled-fit.png"));
  window->SetZoom(std::min(65536, window->Zoom() * 2));
  window->SetRefreshBand(canvas.Height() / 4, canvas.Height() / 3);
  Repainted();
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(dir) + "/canvas-tiled-zoomed-generating.png"));
}
