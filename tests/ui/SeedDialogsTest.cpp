// The straighten and pattern grid dialogs: their image windows driven with the mouse and keys,
// and the panel's buttons that open them, with what reaches the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include <wx/animate.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "PanelFixture.h"
#include "WindowRig.h"
#include "core/seed/TScaleSnapper.h"
#include "core/seed/dialogs/TGridSelectWindow.h"
#include "core/seed/dialogs/TPatternGridDialog.h"
#include "core/seed/dialogs/TQuadWindow.h"
#include "core/seed/dialogs/TStraightenDialog.h"
#include "ui/TImageListWindow.h"
#include "ui/TSeedDialogRunner.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSeedScaleMapping.h"
#include "ui/TSliderFloat.h"
#include "ui/TWindowPlacement.h"

namespace {

using windowrig::Pump;

using windowrig::KeepScreenshot;

using windowrig::OnNextModal;

// Press sends a button event straight to the button's handler, with no mouse involved. If the id
// is missing or the button is disabled, the ASSERT records a failure and returns from the helper
// only, so the caller carries on.
void Press(wxWindow* dialog, int id) {
  wxWindow* button = dialog->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->IsEnabled()) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// The dialog plays the program's animation (64 x 64) beside its explanation.
void ExpectAnimation(wxWindow* dialog) {
  // The animation is looked up by the id that TSeedDialog shares with its subclasses, so both
  // dialogs are checked the same way.
  wxAnimationCtrl* animation = wxDynamicCast(dialog->FindWindow(TSeedDialog::kAnimationId), wxAnimationCtrl);
  ASSERT_NE(animation, nullptr);
  EXPECT_TRUE(animation->IsPlaying());
  EXPECT_TRUE(animation->GetAnimation().IsOk());
  EXPECT_EQ(animation->GetAnimation().GetSize(), wxSize(64, 64));
}

// A synthesised event reaches only this window's handler and leaves the real keyboard state alone.
// The wxUIActionSimulator steps later cover real keys.
void SendKey(wxWindow* window, wxEventType type, int key, bool shift) {
  wxKeyEvent event(type);
  event.SetEventObject(window);
  event.m_keyCode = key;
  event.m_shiftDown = shift;
  window->GetEventHandler()->ProcessEvent(event);
}

// SetSelection sends no event by itself, so a wxEVT_CHOICE carrying the index is sent as well for
// the dialog to take the mode.
void ChooseMode(TSeedDialog& dialog, int mode) {
  dialog.ModeChoice()->SetSelection(mode);
  wxCommandEvent event(wxEVT_CHOICE, TSeedDialog::kModeId);
  event.SetInt(mode);
  dialog.ModeChoice()->GetEventHandler()->ProcessEvent(event);
}

// The generator is seeded from the size, so each size gives the same noise on every run. The
// random pixels give a seed with no repeating pattern.
void Noise(TBitmap3U8& image, int w, int h) {
  image.Create(w, h);
  std::mt19937 random(w * 31 + h);
  std::uniform_int_distribution<int> v(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel8(x, y, v(random), v(random), v(random));
}

// The result holds width × height × 3 RGB bytes without alpha, so two bitmaps can be compared with
// ==.
std::vector<uint8_t> Pixels(const wxBitmap& bitmap) {
  const wxImage image = bitmap.ConvertToImage();
  return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3);
}

// ---------------------------------------------------------------------------------------------
// The straighten dialog on its own.

class StraightenWindowTest : public WindowTest {};

// The current quad is the whole 200 × 150 image, and the automatic corners differ from it, so
// Reset has a visible effect.
TEST_F(StraightenWindowTest, NearestCornerFollowsTheMouseInsideTheImageAndResetRestoresIt) {
  TBitmap3U8 image;
  Noise(image, 200, 150);
  const TPoint quad[4] = {{0, 0}, {200, 0}, {0, 150}, {200, 150}};
  const TPoint automatic[4] = {{10, 5}, {190, 0}, {0, 150}, {200, 140}};
  TStraightenDialog dialog(frame, image, quad, automatic, 0, TSeedDialogArt(), TSeedDialogPlacement());
  // CallAfter runs once ShowModal's loop has started. The checks therefore drive the dialog while
  // it is modal, and the final button press ends ShowModal.
  dialog.CallAfter([&] {
    Pump(150);
    TQuadWindow* w = dialog.QuadWindow();
    EXPECT_TRUE(w->HintShown());  // the identity quad asks to be edited
    // The two mappings invert each other at the far corner, so window points computed from image
    // points land back where they started.
    EXPECT_EQ(w->WindowToImage(w->ImageToWindow({200, 150})), (TPoint{200, 150}));
    // A press near the top-right corner takes that corner; dragged far above and right of
    // the window it stops on the image's top-right border.
    const wxPoint start = w->ImageToWindow({170, 20});
    // The end point lies 60 pixels past the right edge and 80 above the top. Corner 1 is clamped
    // to the image's top-right, (200, 0).
    windowrig::Drag(w, start, wxPoint(w->GetClientSize().x + 60, -80), 5);
    EXPECT_FALSE(w->HintShown());
    EXPECT_EQ(w->Quad()[1], (TPoint{200, 0}));
    // Dragged to an inner point it lands there; the others stay.
    windowrig::Drag(w, w->ImageToWindow({190, 10}), w->ImageToWindow({150, 40}), 4);
    // The tolerance of 2 covers rounding between window and image coordinates when the image is
    // shown scaled.
    const TPoint moved = w->Quad()[1];
    EXPECT_NEAR(moved.x, 150, 2);
    EXPECT_NEAR(moved.y, 40, 2);
    EXPECT_EQ(w->Quad()[0], quad[0]);
    EXPECT_EQ(w->Quad()[2], quad[2]);
    EXPECT_EQ(w->Quad()[3], quad[3]);
    // The left edge of the image is the border for a drag to the window's left.
    windowrig::Drag(w, w->ImageToWindow({5, 140}), wxPoint(-40, w->ImageToWindow({0, 100}).y), 3);
    EXPECT_EQ(w->Quad()[2].x, 0);

    // Reset loads the automatic corners rather than the quad the dialog opened with, and OK makes
    // them the Result.
    Press(&dialog, TSeedDialog::kResetId);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->Quad()[i], automatic[i]) << i;
    Press(&dialog, wxID_OK);
  });
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.Result()[i], automatic[i]) << i;
}

TEST_F(StraightenWindowTest, ShiftAndLeavingShowTheStraightenedPreview) {
  TBitmap3U8 image;
  Noise(image, 240, 160);
  const TPoint quad[4] = {{20, 10}, {220, 30}, {10, 150}, {230, 140}};
  // The 1 is the auto-show mode that the choice starts on.
  TStraightenDialog dialog(frame, image, quad, quad, 1, TSeedDialogArt(), TSeedDialogPlacement());
  const int result = [&] {
    dialog.CallAfter([&] {
      Pump(150);
      TQuadWindow* w = dialog.QuadWindow();
      // A quad other than the whole image shows no hint.
      EXPECT_FALSE(w->HintShown());
      EXPECT_EQ(dialog.ModeChoice()->GetString(1), "Always (On Every Seed Add)");
      EXPECT_EQ(dialog.ModeChoice()->GetSelection(), 1);
      KeepScreenshot(&dialog, "straighten-edit.png");
      // Holding Shift switches the window to the straightened preview and the status text to
      // kPreviewStatus. Releasing it goes back to editing.
      SendKey(w, wxEVT_KEY_DOWN, WXK_SHIFT, true);
      EXPECT_TRUE(w->ShowsPreview());
      EXPECT_EQ(dialog.Status()->GetLabel(), TStraightenDialog::kPreviewStatus);
      // The preview is the straightened quad at display size: wider than high, like the quad.
      ASSERT_TRUE(w->Preview().HasPixels());
      EXPECT_GT(w->Preview().GetWidth(), w->Preview().GetHeight());
      KeepScreenshot(&dialog, "straighten-preview.png");
      SendKey(w, wxEVT_KEY_UP, WXK_SHIFT, true);
      EXPECT_FALSE(w->ShowsPreview());
      EXPECT_EQ(dialog.Status()->GetLabel(), TStraightenDialog::kEditStatus);
      // Leaving the window also shows the preview, and entering it again returns to the corners.
      windowrig::SendMouse(w, wxEVT_LEAVE_WINDOW, -5, -5);
      EXPECT_TRUE(w->ShowsPreview());
      windowrig::SendMouse(w, wxEVT_ENTER_WINDOW, 30, 30);
      EXPECT_FALSE(w->ShowsPreview());
      // The real key, wherever the focus is.
      dialog.FindWindow(wxID_OK)->SetFocus();
      wxUIActionSimulator keys;
      keys.KeyDown(WXK_SHIFT);
      EXPECT_TRUE(windowrig::PumpUntil([&] { return w->ShowsPreview(); }, 3000));
      keys.KeyUp(WXK_SHIFT);
      EXPECT_TRUE(windowrig::PumpUntil([&] { return !w->ShowsPreview(); }, 3000));
      ChooseMode(dialog, 0);
      Press(&dialog, wxID_CANCEL);
    });
    return dialog.ShowModal();
  }();
  EXPECT_EQ(result, wxID_CANCEL);
  // Cancel still keeps the mode chosen in the dialog, and the dialog reports a placement with a
  // width.
  EXPECT_EQ(dialog.AutoShowMode(), 0);
  EXPECT_GT(dialog.Placement().width, 0);
}

// With light or colour balance on, the equalised image is shown up to 2048 × 1536 = 3,145,728
// pixels. Only the pixel count matters, since 1 × 3145728 also passes. One pixel more, as in 2048
// × 1537 or 3145729 × 1, shows the image unequalised, and with both balances off nothing is
// equalised.
TEST(SeedDialogRunner, LargeSeedsAreShownUnequalised) {
  struct Case {
    bool light, color;
    int32_t w, h;
    bool equalised;
  } cases[] = {{true, false, 2048, 1536, true},  {false, true, 2048, 1536, true}, {false, false, 100, 100, false},
               {true, true, 2048, 1537, false},  {true, false, 1, 3145728, true}, {true, false, 3145729, 1, false}};
  for (const Case& c : cases) {
    TSeedSettings s;
    s.yBalance = c.light;
    s.ccBalance = c.color;
    EXPECT_EQ(TSeedDialogRunner::ShowsEqualised(s, c.w, c.h), c.equalised) << c.w << "x" << c.h;
  }
}

// ---------------------------------------------------------------------------------------------
// The pattern grid window's arithmetic.

TEST(GridSelectWindow, CellFromADrag) {
  // The display is half the image size, so each display pixel covers two image pixels.
  const wxSize display(400, 300), image(800, 600);
  struct Case {
    wxPoint anchor, pointer;
    float cell[4];
  } cases[] = {
      {{0, 0}, {100, 75}, {0, 0, 198, 148}},               // one pixel less than the distance
      {{100, 75}, {0, 0}, {2, 2, 200, 150}},               // dragged up and left
      {{50, 50}, {50, 50}, {100, 100, 100, 100}},          // a click: nothing
      {{0, 10}, {401, 160}, {0, 20, 801, 318}},            // the whole width: no horizontal period
      {{30, 0}, {60, 301}, {60, 0, 118, 601}},             // the whole height
  };
  for (const Case& c : cases) {
    float cell[4];
    // The cell runs from the anchor to the pixel before the pointer, in either direction. So
    // (0,0)→(100,75) gives 99 × 2 = 198 and 74 × 2 = 148, while (100,75)→(0,0) starts at (0 + 1) ×
    // 2 = 2. A pointer past the display's edge gives the image size plus one (801 or 601) on that
    // axis.
    TGridSelectWindow::CellFromDrag(c.anchor, c.pointer, display, image, cell);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(cell[i], c.cell[i]) << c.pointer.x << "," << c.pointer.y << " " << i;
  }
  // CellFits rejects a cell wider than the image, such as the 801 marker, and a cell of zero
  // width.
  const float fits[4] = {0, 0, 100, 100}, spans[4] = {0, 0, 801, 100}, empty[4] = {5, 5, 5, 50};
  EXPECT_TRUE(TGridSelectWindow::CellFits(fits, 800, 600));
  EXPECT_FALSE(TGridSelectWindow::CellFits(spans, 800, 600));
  EXPECT_FALSE(TGridSelectWindow::CellFits(empty, 800, 600));
}

class GridWindowTest : public WindowTest {};

TEST_F(GridWindowTest, GridLinesCloserThan16PixelsAreLeftOutTheCellOutlineNever) {
  // A dark uniform image shown at its own size from (8, 8): grid lines are light (208).
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(420, 420));
  image.Fill(100, 100, 100);
  struct Case {
    float cell[4];
    bool lines;
  } cases[] = {{{0, 0, 10, 10}, false}, {{0, 0, 40, 40}, true}};
  for (const Case& c : cases) {
    // A size of 436 is the 420-pixel image plus the 8-pixel margin on each side, which leaves the
    // DisplayRect at 1:1.
    TGridSelectWindow* w = new TGridSelectWindow(frame, wxID_ANY, image, c.cell);
    w->SetSize(0, 0, 436, 436);
    w->SetCell(c.cell);  // no hint over the picture
    w->Update();
    Pump(150);
    ASSERT_EQ(w->DisplayRect(), wxRect(8, 8, 420, 420));
    TBitmap3U8 screen;
    // These checks read the real screen, so the window must have painted during the Pump above.
    ASSERT_TRUE(windowrig::ScreenImage(screen));
    uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(windowrig::ScreenPixelAt(screen, w, wxPoint(8 + 80, 300), r, g, b));
    EXPECT_EQ(r, c.lines ? 208 : 100) << c.cell[2];
    ASSERT_TRUE(windowrig::ScreenPixelAt(screen, w, wxPoint(8 + 82, 300), r, g, b));
    EXPECT_EQ(r, 100) << c.cell[2];
    // The cell's outline (black under dotted white) on its left and right edges in both cases:
    // neither the image nor a grid line shows there.
    for (int x : {8, 8 + static_cast<int>(c.cell[2])}) {
      ASSERT_TRUE(windowrig::ScreenPixelAt(screen, w, wxPoint(x, 8 + 5), r, g, b));
      EXPECT_TRUE(r != 100 && r != 208) << int(r) << " at " << x << ", cell " << c.cell[2];
    }
    // Pumping after Destroy lets the frame repaint before the next case reads the screen.
    w->Destroy();
    Pump(30);
  }
}

// ---------------------------------------------------------------------------------------------
// The dialogs from the panel.

class SeedDialogPanelTest : public PanelTest {
protected:
  // A seed of dark tile joints every `period` pixels (a pattern), or of noise (none).
  void AddTiles(int w, int h, int period) {
    TBitmap3U8 image;
    ASSERT_TRUE(image.Create(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The first quarter of each period is dark (40) in both directions, so period 32 gives
        // 8-pixel joints around 24-pixel tiles.
        const uint8_t v = (x % period < period / 4 || y % period < period / 4) ? 40 : 210;
        image.SetPixel8(x, y, v, v, v);
      }
    AddImage(image, "tiles.png");
  }
  void AddNoise(int w, int h) {
    TBitmap3U8 image;
    Noise(image, w, h);
    AddImage(image, "noise.png");
  }
  // The image is saved as a PNG in the fixture's directory and added as a file-dialog seed. It
  // must become the selected seed 0, which Seed() relies on.
  void AddImage(const TBitmap3U8& image, const char* name) {
    const std::string path = dir.file(name);
    ASSERT_TRUE(image.SaveA(path.c_str(), kFormatPng, 0));
    panel->AddSeedFiles({wxString::FromUTF8(path).ToStdWstring()}, TSeedSource::kFileDialog);
    ASSERT_EQ(panel->SelectedSeed(), 0);
  }
  TSeed& Seed() { return panel->Seeds()[0]; }
  // Each helper clicks a panel button that opens a modal dialog, and OnNextModal runs its second
  // function inside that dialog.
  void OpenStraighten() { ClickButton(panel->Controls().straightenEdit); }
  void OpenPatternGrid() { ClickButton(panel->Controls().patternEdit); }
};

TEST_F(SeedDialogPanelTest, StraightenOkWithMovedCornersStraightensAndPreparesTheSeedAgain) {
  AddNoise(160, 120);
  // The refresh count shows whether the seed was prepared again.
  const uint32_t refreshes = panel->SeedRefreshCount();
  const TPoint original[4] = {Seed().quad[0], Seed().quad[1], Seed().quad[2], Seed().quad[3]};

  // Untouched corners: OK rebuilds nothing.
  ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
    ExpectAnimation(&d);
    Press(&d, wxID_OK);
  }));
  // OK with untouched corners prepares nothing again, yet it still marks the dialog as shown for
  // this seed.
  EXPECT_EQ(panel->SeedRefreshCount(), refreshes);
  EXPECT_TRUE(Seed().straightenShown);

  // Cancel after a drag leaves the seed alone.
  ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
    TQuadWindow* w = d.QuadWindow();
    // On the 160 × 120 seed, (150, 110) lies nearest the bottom-right corner, which is dragged to
    // (100, 60).
    windowrig::Drag(w, w->ImageToWindow({150, 110}), w->ImageToWindow({100, 60}), 3);
    Press(&d, wxID_CANCEL);
  }));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Seed().quad[i], original[i]) << i;
  EXPECT_EQ(panel->SeedRefreshCount(), refreshes);

  // A corner dragged out of the window stays on the border; OK straightens.
  const std::vector<uint8_t> thumbnail = Pixels(panel->Controls().seedList->Thumbnail(0));
  const int straightWidth = Seed().straightImage->GetWidth();
  ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
    TQuadWindow* w = d.QuadWindow();
    windowrig::Drag(w, w->ImageToWindow({150, 110}), w->ImageToWindow({100, 60}), 3);
    // Corner 0 is dragged left of the window at the height of image row 30, so its x clamps to 0.
    windowrig::Drag(w, w->ImageToWindow({5, 5}), wxPoint(-50, w->ImageToWindow({0, 30}).y), 3);
    EXPECT_EQ(w->Quad()[0], (TPoint{0, 30}));
    KeepScreenshot(&d, "straighten-dialog.png");
    Press(&d, wxID_OK);
  }));
  EXPECT_EQ(Seed().quad[0], (TPoint{0, 30}));
  EXPECT_NEAR(Seed().quad[3].x, 100, 2);
  // The new quad changes the straightened size, prepares the seed exactly once and redraws the
  // list thumbnail.
  EXPECT_NE(Seed().straightImage->GetWidth(), straightWidth);
  EXPECT_EQ(panel->SeedRefreshCount(), refreshes + 1);
  EXPECT_NE(Pixels(panel->Controls().seedList->Thumbnail(0)), thumbnail);

  // Reset returns to the automatic corners.
  ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
    Press(&d, TSeedDialog::kResetId);
    Press(&d, wxID_OK);
  }));
  // Reset followed by OK stores the seed's automatic corners.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Seed().quad[i], Seed().autoQuad[i]) << i;
}

// Position 200 is 100 + 60 = 160%. The edit is still waiting when the dialog opens, and afterwards
// both the slider and the seed's hScale must hold it.
TEST_F(SeedDialogPanelTest, ASliderEditStillWaitingSurvivesADialog) {
  AddNoise(160, 120);
  TPanelControls& c = panel->Controls();
  MoveSlider(c.widthSlider, 200);  // 160%, waiting in the seed apply timer
  const float widthPercent = TSeedScaleMapping::PositionToPercent(c.widthSlider->GetFloatValue());
  ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
    TQuadWindow* w = d.QuadWindow();
    windowrig::Drag(w, w->ImageToWindow({150, 110}), w->ImageToWindow({120, 90}), 3);
    Press(&d, wxID_OK);
  }));
  EXPECT_NEAR(c.widthSlider->GetFloatValue(), 200, 1.5);
  EXPECT_NEAR(Seed().hScale, widthPercent, 1.5);
  // The height slider moves to 100 (about 83%) just before the pattern grid opens, and it must
  // still be there after "no pattern" closes the dialog.
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { MoveSlider(c.heightSlider, 100); OpenPatternGrid(); },
                                              [&](TPatternGridDialog& d) { Press(&d, TPatternGridDialog::kNoPatternId); }));
  EXPECT_NEAR(c.heightSlider->GetFloatValue(), 100, 1.5);
}

// Noise gives no detected pattern, so the seed needs a grid, the button asks for a click and snap
// is disabled.
TEST_F(SeedDialogPanelTest, PatternGridOnASeedWithoutPattern) {
  AddNoise(160, 120);
  ASSERT_TRUE(Seed().needsGridPattern);
  TPanelControls& c = panel->Controls();
  EXPECT_EQ(c.patternEdit->GetLabel(), "Click to Edit!");
  EXPECT_FALSE(c.snap->IsEnabled());

  // Cancel stores only the auto-show mode.
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
    EXPECT_TRUE(d.GridWindow()->HintShown());
    EXPECT_FALSE(d.ResetButton()->IsEnabled());
    ExpectAnimation(&d);
    KeepScreenshot(&d, "pattern-grid-hint.png");
    // Mode 2 is chosen and then Cancel is pressed. Only the mode and the dialog's placement are
    // stored, and the seed is left alone.
    ChooseMode(d, 2);
    Press(&d, wxID_CANCEL);
  }));
  EXPECT_TRUE(Seed().needsGridPattern);
  EXPECT_EQ(panel->PatternGridAutoShow(), 2);
  EXPECT_EQ(panel->Config().ReadPatternGridAutoShow(), 2);
  int32_t x, y, w, h;
  EXPECT_TRUE(panel->Config().ReadDialogPlacement(TSettingsStore::kPatternGridDialog, x, y, w, h));

  // A quarter-width, third-height cell dragged: snap becomes usable and the scales snap.
  const float scalesBefore[2] = {Seed().hScale, Seed().vScale};
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
    TGridSelectWindow* g = d.GridWindow();
    const wxRect r = g->DisplayRect();
    // A dragged grid can be reset to the detected "no pattern" (the whole image), and once it is
    // back there, there is nothing to reset.
    windowrig::Drag(g, r.GetTopLeft(), r.GetTopLeft() + wxPoint(r.width / 2, r.height / 2), 4);
    EXPECT_TRUE(d.ResetButton()->IsEnabled());
    Press(&d, TSeedDialog::kResetId);
    EXPECT_GT(g->Cell()[2] - g->Cell()[0], 160);
    EXPECT_FALSE(d.ResetButton()->IsEnabled());
    // A quarter of 160 and a third of 120 both give a cell of about 40 pixels, which is why both
    // periods come out near 40.
    windowrig::Drag(g, r.GetTopLeft(), r.GetTopLeft() + wxPoint(r.width / 4, r.height / 3), 4);
    EXPECT_FALSE(g->HintShown());
    EXPECT_TRUE(d.ResetButton()->IsEnabled());
    KeepScreenshot(&d, "pattern-grid-dialog.png");
    Press(&d, wxID_OK);
  }));
  EXPECT_FALSE(Seed().needsGridPattern);
  EXPECT_NEAR(Seed().PeriodX(), 40, 2);
  EXPECT_NEAR(Seed().PeriodY(), 40, 2);
  EXPECT_TRUE(c.snap->IsEnabled());
  EXPECT_EQ(c.patternEdit->GetLabel(), "Click to Edit");
  // The scales moved to the snapped ones for the new cell (snapping again changes nothing).
  EXPECT_TRUE(Seed().scaleSnap);
  EXPECT_FALSE(Seed().hScale == scalesBefore[0] && Seed().vScale == scalesBefore[1]);
  // Snapping a copy again returns false: nothing is left to snap for this cell.
  TSeedSettings again = Seed();
  EXPECT_FALSE(TScaleSnapper::SnapSeedScales(again, Seed().straightImage->GetWidth(),
                                             Seed().straightImage->GetHeight(), 480, 360));

  // "Image Has No Pattern": no cell, no snapping.
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
    EXPECT_FALSE(d.GridWindow()->HintShown());
    Press(&d, TPatternGridDialog::kNoPatternId);
  }));
  EXPECT_EQ(Seed().PeriodX(), 0);
  EXPECT_EQ(Seed().PeriodY(), 0);
  EXPECT_FALSE(Seed().needsGridPattern);
  EXPECT_FALSE(c.snap->IsEnabled());
}

// Each stored placement lies far off the screen or is far larger than it. Both dialogs must still
// open inside the screen, and the placement written back must fit it.
TEST_F(SeedDialogPanelTest, StoredDialogPlacementsAreKeptOnTheScreen) {
  AddNoise(160, 120);
  const wxRect screen = TWindowPlacement::ScreenOf(panel);
  const wxRect stored[] = {{-30000, -30000, 600, 500}, {40, 30, 32767, 32767}};
  for (const wxRect& s : stored) {
    SCOPED_TRACE(s.x);
    for (auto kind : {TSettingsStore::kPatternGridDialog, TSettingsStore::kStraightenDialog}) {
      ASSERT_TRUE(panel->Config().WriteDialogPlacement(kind, s.x, s.y, s.width, s.height));
    }
    wxRect shown;
    ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
      shown = d.GetRect();
      Press(&d, wxID_CANCEL);
    }));
    EXPECT_TRUE(screen.Contains(shown)) << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
    ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
      shown = d.GetRect();
      Press(&d, wxID_CANCEL);
    }));
    EXPECT_TRUE(screen.Contains(shown)) << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
    int32_t x, y, w, h;
    ASSERT_TRUE(panel->Config().ReadDialogPlacement(TSettingsStore::kPatternGridDialog, x, y, w, h));
    EXPECT_TRUE(screen.Contains(wxRect(x, y, w, h)));
  }
}

TEST_F(SeedDialogPanelTest, PatternGridWithADetectedPattern) {
  // 256 × 192 tiles with period 32 give a pattern that is detected on adding, so the dialog opens
  // with a cell and Reset enabled.
  AddTiles(256, 192, 32);
  ASSERT_FALSE(Seed().needsGridPattern);
  ASSERT_GT(Seed().PeriodX(), 0);
  const float detectedY = Seed().PeriodY();
  ASSERT_GT(detectedY, 0);
  const float straightWidth = static_cast<float>(Seed().straightImage->GetWidth());

  // A drag across the whole width removes only the horizontal period.
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
    EXPECT_FALSE(d.GridWindow()->HintShown());
    EXPECT_TRUE(d.ResetButton()->IsEnabled());
    TGridSelectWindow* g = d.GridWindow();
    const wxRect r = g->DisplayRect();
    // The drag starts 5 pixels left of the image and ends 20 past its right edge, so the width
    // becomes the image plus one. A sixth of 192 gives a vertical period of about 32.
    windowrig::Drag(g, wxPoint(r.x - 5, r.y), wxPoint(r.GetRight() + 20, r.y + r.height / 6), 4);
    EXPECT_GT(g->Cell()[2] - g->Cell()[0], straightWidth);
    Press(&d, wxID_OK);
  }));
  EXPECT_EQ(Seed().PeriodX(), 0);
  EXPECT_NEAR(Seed().PeriodY(), 192 / 6, 2);

  // Reset brings the detected cell back.
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
    // Reset brings back the detected cell, so the vertical period is restored exactly.
    Press(&d, TSeedDialog::kResetId);
    Press(&d, wxID_OK);
  }));
  EXPECT_FLOAT_EQ(Seed().PeriodY(), detectedY);
  EXPECT_GT(Seed().PeriodX(), 0);
}

}  // namespace

namespace {

// The dialogs open on the seed's current corners. The grid cell matches the repeat bounds wherever
// a period exists.
TEST_F(SeedDialogPanelTest, DialogsShowThePhotographWithItsCornersAndCell) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  panel->AddSeedFiles({wxString::FromUTF8(path).ToStdWstring()}, TSeedSource::kFileDialog);
  ASSERT_EQ(panel->SelectedSeed(), 0);
  const TSeed& seed = Seed();
  ASSERT_TRUE(OnNextModal<TStraightenDialog>([&] { OpenStraighten(); }, [&](TStraightenDialog& d) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.QuadWindow()->Quad()[i], seed.quad[i]) << i;
    KeepScreenshot(&d, "straighten-photo.png");
    SendKey(d.QuadWindow(), wxEVT_KEY_DOWN, WXK_SHIFT, true);
    KeepScreenshot(&d, "straighten-photo-preview.png");
    Press(&d, wxID_CANCEL);
  }));
  ASSERT_TRUE(OnNextModal<TPatternGridDialog>([&] { OpenPatternGrid(); }, [&](TPatternGridDialog& d) {
    const float* cell = d.GridWindow()->Cell();
    if (seed.PeriodX() > 0) {
      EXPECT_FLOAT_EQ(cell[0], seed.repeatLeft);
      EXPECT_FLOAT_EQ(cell[2], seed.repeatRight);
    } else {
      // Without a period, the cell spans the equalised image plus one, the same marker that a drag
      // past the edge produces.
      EXPECT_FLOAT_EQ(cell[2] - cell[0], seed.equalImage->GetWidth() + 1);
    }
    if (seed.PeriodY() > 0) {
      EXPECT_FLOAT_EQ(cell[1], seed.repeatTop);
      EXPECT_FLOAT_EQ(cell[3], seed.repeatBottom);
    } else {
      EXPECT_FLOAT_EQ(cell[3] - cell[1], seed.equalImage->GetHeight() + 1);
    }
    KeepScreenshot(&d, "pattern-grid-photo.png");
    Press(&d, wxID_CANCEL);
  }));
}

}  // namespace

namespace {

// Both auto-show modes are written before the panel reads its settings. Mode 1 is the choice
// labelled "Always (On Every Seed Add)".
class SeedDialogAutoShowTest : public SeedDialogPanelTest {
protected:
  void PrepareSettings(TSettingsStore& store) override {
    SeedDialogPanelTest::PrepareSettings(store);
    store.WriteInt(TSettingsKeys::kLastStraightenAutoShow, 1);
    store.WriteInt(TSettingsKeys::kLastPatternGridAutoShow, 1);
  }
};

TEST_F(SeedDialogAutoShowTest, ANewSeedWithoutPatternOpensStraightenThenPatternGridOnce) {
  std::vector<std::string> opened;
  wxTimer closer;
  // Timer events still fire inside a modal loop, so every 50 ms the closer cancels the open modal
  // dialog and records its kind while AddNoise is blocked.
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      wxDialog* d = wxDynamicCast(w, wxDialog);
      if (!d || !d->IsModal()) continue;
      if (dynamic_cast<TStraightenDialog*>(d)) opened.push_back("straighten");
      if (dynamic_cast<TPatternGridDialog*>(d)) opened.push_back("grid");
      // Returning after one dialog per tick records each dialog once.
      d->EndModal(wxID_CANCEL);
      return;
    }
  });
  closer.Start(50);
  AddNoise(160, 120);
  ASSERT_EQ(opened, (std::vector<std::string>{"straighten", "grid"}));
  EXPECT_TRUE(Seed().straightenShown);
  EXPECT_TRUE(Seed().gridShown);
  // Selecting the seed again opens nothing: each rule runs once per seed.
  panel->Notify(TPanelIds::kSeedList, 0, 0);
  Pump(200);
  closer.Stop();
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
