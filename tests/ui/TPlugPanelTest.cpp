// The editor panel in a real window: its layout in both forms, seeds added, dropped and
// removed, the seed controls' effect on the selected seed, settings, help and the dialogs it opens.
#include <gtest/gtest.h>

#include <functional>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "PanelFixture.h"
#include "ui/ImageBridge.h"
#include "ui/TCanvasWindow.h"
#include "ui/TClickableStaticText.h"
#include "ui/TImageListWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TSeedScaleMapping.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSliderFloat.h"

namespace {

using Ids = TPanelIds;
using windowrig::Pump;
using windowrig::PumpUntil;

// Returns the control's label, or <missing> when no child has the id, so a missing control fails
// the comparison with a readable value instead of a null dereference.
wxString LabelOf(wxWindow* parent, int id) {
  wxWindow* w = parent->FindWindow(id);
  return w ? w->GetLabel() : wxString("<missing>");
}

TEST_F(PanelTest, BothFormsHaveTheirControls) {
  // Each entry pairs a control id with the label that control must show in both forms.
  struct Control {
    int id;
    const char* label;
  } common[] = {
      {Ids::kZoomIn, "+"},          {Ids::kZoomOne, "1:1"},          {Ids::kZoomFit, "Fit"},
      {Ids::kFullScreen, "[  ]"},   {Ids::kAdd, "Add"},              {Ids::kDel, "Del"},
      {Ids::kEqualizeLabel, "Equalize Seed:"}, {Ids::kLight, "Light"}, {Ids::kColor, "Color"},
      {Ids::kStraightenLabel, "Straighten Seed:"}, {Ids::kStraightenEdit, "Click to Edit"},
      {Ids::kPatternLabel, "Seed Pattern:"}, {Ids::kPatternEdit, "Click to Edit"},
      {Ids::kScaleLabel, "Seed Scale:"}, {Ids::kWidthLabel, "Width:"}, {Ids::kWidthPercent, "100%"},
      {Ids::kHeightLabel, "Height:"},   {Ids::kHeightPercent, "100%"},
      {Ids::kSnap, "Snap to Seed Pattern: "}, {Ids::kSymmetryLabel, "Extra Seed Symmetry:"},
      {Ids::kFlipHorizontal, "Horizontal"}, {Ids::kFlipVertical, "Vertical"}, {Ids::kFlipBoth, "Both"},
      {Ids::kTilingLabel, "Tiling:"},   {Ids::kGenerate, "Generate"}, {Ids::kUndo, "Undo"},
      {Ids::kRedo, "Redo"},             {Ids::kRightSideToggle, "<"}, {Ids::kHelpLink, "Help"},
  };
  // Both forms are built in turn: true gives the standalone form, false the plug-in form with its
  // extra controls.
  for (bool standalone : {true, false}) {
    MakePanel(standalone);
    for (const Control& c : common) EXPECT_EQ(LabelOf(panel, c.id), c.label) << c.id << " standalone " << standalone;
    EXPECT_EQ(LabelOf(panel, Ids::kZoomOut), wxString(L"\u2015"));
    EXPECT_NE(panel->FindWindow(Ids::kCanvas), nullptr);
    EXPECT_NE(panel->FindWindow(Ids::kSeedList), nullptr);
    EXPECT_NE(panel->FindWindow(Ids::kSeedEdit), nullptr);
    EXPECT_NE(panel->FindWindow(Ids::kScaleLock), nullptr);
    // Done, Cancel, the About link and the logo must exist only in the plug-in form.
    EXPECT_EQ(panel->FindWindow(Ids::kDone) != nullptr, !standalone);
    EXPECT_EQ(panel->FindWindow(Ids::kCancel) != nullptr, !standalone);
    EXPECT_EQ(panel->FindWindow(Ids::kAboutLink) != nullptr, !standalone);
    EXPECT_EQ(panel->FindWindow(Ids::kLogo) != nullptr, !standalone);
    wxComboBox* tiling = panel->Controls().tiling;
    // There are four tiling choices, from None at index 0 to Both at index 3.
    ASSERT_EQ(tiling->GetCount(), 4u);
    EXPECT_EQ(tiling->GetString(0), "None");
    EXPECT_EQ(tiling->GetString(3), "Both");
    EXPECT_EQ(tiling->GetSelection(), 3) << "Both when nothing is stored";
    // Where the help link sits: the bottom-right corner alone, or under the seed controls.
    const wxRect help = panel->Controls().helpLink->GetRect();
    const wxRect generate = panel->Controls().generate->GetRect();
    // Standalone: the help link reaches below the top edge of Generate and lies right of the side
    // toggle. Plug-in: it sits above Generate, and Done lies right of Generate.
    if (standalone) {
      EXPECT_GT(help.GetBottom(), generate.GetTop());
      EXPECT_GT(help.x, panel->Controls().rightSideToggle->GetRect().GetRight());
    } else {
      EXPECT_LT(help.GetBottom(), generate.GetTop());
      const wxRect done = panel->Controls().done->GetRect();
      EXPECT_GT(done.x, generate.GetRight());
    }
  }
  // Neither form may raise a message while it is being built.
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PanelTest, WithoutSeedsTheSeedControlsRestAndTheCanvasInvitesASeed) {
  TPanelControls& c = panel->Controls();
  // With no seed, every control that acts on a seed is disabled, while Add and Generate stay
  // enabled.
  for (wxWindow* w : std::initializer_list<wxWindow*>{c.light, c.color, c.widthSlider, c.heightSlider, c.lock, c.snap,
                                                      c.flipHorizontal, c.patternEdit, c.straightenEdit, c.del}) {
    EXPECT_FALSE(w->IsEnabled()) << w->GetId();
  }
  EXPECT_TRUE(c.add->IsEnabled());
  EXPECT_TRUE(c.generate->IsEnabled());
  EXPECT_FALSE(c.undo->IsEnabled());
  EXPECT_EQ(c.widthPercent->GetLabel(), "100%");
  EXPECT_EQ(c.heightPercent->GetLabel(), "100%");
  // The empty canvas takes a click as a request to add a seed, and selection is off.
  EXPECT_TRUE(c.canvas->ClickAdds());
  EXPECT_FALSE(c.canvas->SelectEnabled());
  // 480 x 360 is the canvas when no size is stored.
  EXPECT_EQ(panel->Canvas().Width(), 480);
  EXPECT_EQ(panel->Canvas().Height(), 360);
}

class StoredCanvasSizeTest : public PanelTest {
protected:
  // Writes the fixture's width and height as the last canvas size; each case sets them and
  // rewrites the store before building a panel.
  void PrepareSettings(TSettingsStore& store) override {
    store.WriteInt(TSettingsKeys::kLastCanvasWidth, width);
    store.WriteInt(TSettingsKeys::kLastCanvasHeight, height);
  }
  int width = 0, height = 0;
};

TEST_F(StoredCanvasSizeTest, OutOfRangeSizesGiveTheDefaultCanvas) {
  // One dimension out of range, whether too large (4000), too small (10), zero or negative, resets
  // both to 1024 x 1024, unlike the 480 x 360 given when nothing is stored. 4000 x 600 therefore
  // also gives 1024 x 1024, while 32 x 2048 is kept, so both of those values lie within range.
  struct Case {
    int w, h, expectedW, expectedH;
  } cases[] = {{4000, 600, 1024, 1024}, {10, 10, 1024, 1024}, {0, 500, 1024, 1024}, {-5, 64, 1024, 1024},
               {32, 2048, 32, 2048}};
  for (const Case& c : cases) {
    width = c.w;
    height = c.h;
    {
      // The store is written in its own scope, so it is released before MakePanel opens it again.
      auto store = OpenStore();
      PrepareSettings(*store);
    }
    MakePanel(true);
    EXPECT_EQ(panel->Canvas().Width(), c.expectedW) << c.w << "x" << c.h;
    EXPECT_EQ(panel->Canvas().Height(), c.expectedH) << c.w << "x" << c.h;
  }
}

TEST_F(PanelTest, RightSideToggleGivesTheSeedColumnExtraWidth) {
  TPanelControls& c = panel->Controls();
  EXPECT_EQ(c.rightSideToggle->GetLabel(), "<");
  // The toggle switches between < and >; the seed list grows with > and returns to its exact
  // earlier width with <.
  const int seedColumnBefore = c.seedList->GetSize().x;
  ClickButton(c.rightSideToggle);
  // The pump lets the new layout finish before the sizes are read.
  Pump(50);
  EXPECT_EQ(c.rightSideToggle->GetLabel(), ">");
  EXPECT_GT(c.seedList->GetSize().x, seedColumnBefore);
  ClickButton(c.rightSideToggle);
  Pump(50);
  EXPECT_EQ(c.rightSideToggle->GetLabel(), "<");
  EXPECT_EQ(c.seedList->GetSize().x, seedColumnBefore);

  // Stored as growable, the next panel starts with ">".
  ClickButton(c.rightSideToggle);
  ASSERT_TRUE(panel->SaveSettings());
  MakePanel(true);
  EXPECT_EQ(panel->Controls().rightSideToggle->GetLabel(), ">");
}

TEST_F(PanelTest, DroppedFilesArriveInOrderAfterTheGatheringPause) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  const std::string red = ColourSeed("red.png", 230, 20, 20);
  const std::string blue = ColourSeed("blue.png", 20, 20, 230);
  const std::string missing = dir.file("missing.png");
  // Four files, one of them missing, come in one drop, and nothing loads until the gathering pause
  // ends.
  panel->DropFiles({wxString::FromUTF8(red).ToStdWstring(), wxString::FromUTF8(missing).ToStdWstring(),
                    wxString::FromUTF8(stone).ToStdWstring(), wxString::FromUTF8(blue).ToStdWstring()});
  EXPECT_EQ(panel->Seeds().Count(), 0u) << "files are gathered first";
  // Three seeds arrive in drop order, with the missing file skipped and reported once.
  ASSERT_TRUE(PumpUntil([&] { return panel->Seeds().Count() == 3; }, 20000));
  EXPECT_EQ(panel->Seeds()[0].fileName, wxString::FromUTF8(red).ToStdWstring());
  EXPECT_EQ(panel->Seeds()[1].fileName, wxString::FromUTF8(stone).ToStdWstring());
  EXPECT_EQ(panel->Seeds()[2].fileName, wxString::FromUTF8(blue).ToStdWstring());
  EXPECT_EQ(panel->Controls().seedList->Count(), 3);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error loading seed image");
  // The message carries the full path of the missing file and the system's error text.
  EXPECT_EQ(sink.messages[0].text,
            "Could not load image file:\n" + wxString::FromUTF8(missing) + "\n \nNo such file or directory.");
  EXPECT_EQ(panel->SelectedSeed(), 0);
  TPanelControls& c = panel->Controls();
  EXPECT_TRUE(c.light->IsEnabled());
  EXPECT_TRUE(c.del->IsEnabled());
  // With a seed loaded, a click on the canvas selects instead of adding.
  EXPECT_FALSE(c.canvas->ClickAdds());
  EXPECT_TRUE(c.canvas->SelectEnabled());
}

TEST_F(PanelTest, RemovingSeedsSelectsTheNextAndEndsWithNone) {
  std::vector<std::wstring> paths;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    // b.png gets green 150 and the others 40, so the three seeds differ.
    paths.push_back(wxString::FromUTF8(ColourSeed(name, 200, name[0] == 'b' ? 150 : 40, 60)).ToStdWstring());
  }
  panel->AddSeedFiles(paths, TSeedSource::kFileDialog);
  ASSERT_EQ(panel->Seeds().Count(), 3u);
  // Adding through the file dialog remembers the folder the files came from.
  EXPECT_EQ(panel->Config().ReadText(TSettingsKeys::kLastSeedFolder, ""), wxString::FromUTF8(dir.path()));
  panel->Controls().seedList->Select(1, false);
  // Deleting the middle seed moves c.png to index 1 and leaves index 1 selected: the next seed
  // takes the removed seed's place.
  ClickButton(panel->Controls().del);
  ASSERT_EQ(panel->Seeds().Count(), 2u);
  EXPECT_EQ(panel->Seeds()[1].fileName, paths[2]);
  EXPECT_EQ(panel->SelectedSeed(), 1);
  EXPECT_EQ(panel->Controls().seedList->Count(), 2);
  panel->RemoveAllSeeds();
  EXPECT_EQ(panel->Controls().seedList->Count(), 0);
  EXPECT_EQ(panel->Seeds().Count(), 0u);
  // With no seeds left, the selection is -1 and the seed controls are disabled again.
  EXPECT_EQ(panel->SelectedSeed(), -1);
  EXPECT_FALSE(panel->Controls().del->IsEnabled());
  EXPECT_FALSE(panel->Controls().light->IsEnabled());
}

class SeedControlsPanelTest : public PanelTest {
protected:
  // Every test here starts with one seed selected; the early return avoids using a panel that the
  // base SetUp failed to build.
  void SetUp() override {
    PanelTest::SetUp();
    if (HasFatalFailure()) return;
    panel->AddSeedFiles({wxString::FromUTF8(ColourSeed("seed.png", 180, 120, 60, 128)).ToStdWstring()},
                        TSeedSource::kFileDialog);
    ASSERT_EQ(panel->SelectedSeed(), 0);
  }
  // The only seed, at index 0.
  TSeed& Seed() { return panel->Seeds()[0]; }
};

TEST_F(SeedControlsPanelTest, LockOnAndSnapOffTheHeightFollowsTheWidth) {
  TPanelControls& c = panel->Controls();
  // The lock button toggles, so it is clicked only when it is off; snap is turned off for this
  // test.
  if (!panel->ScaleLock()) ClickButton(c.lock);
  SetCheck(c.snap, false);
  Pump(200);
  ASSERT_TRUE(panel->ScaleLock());
  MoveSlider(c.widthSlider, 210);
  // With the lock on, the height slider follows the width slider to 210, and both labels read 170%
  // for that value.
  EXPECT_EQ(c.heightSlider->GetValue(), 210);
  EXPECT_EQ(c.widthPercent->GetLabel(), "170%");
  EXPECT_EQ(c.heightPercent->GetLabel(), "170%");
  const int width = Seed().scaledImage->GetWidth();
  // The seed's scale changes only after the edit's pause, hence the polling; the stored scale is
  // compared in its rounded form, 170.
  ASSERT_TRUE(PumpUntil([&] { return TSeedScaleMapping::Round(Seed().hScale) == 170; }, 3000));
  EXPECT_EQ(TSeedScaleMapping::Round(Seed().vScale), 170);
  EXPECT_GT(Seed().scaledImage->GetWidth(), width) << "the seed was prepared at the new scale";
}

TEST_F(SeedControlsPanelTest, TwoSliderMovesWithinTheWaitPrepareTheSeedOnce) {
  TPanelControls& c = panel->Controls();
  const uint32_t before = panel->SeedRefreshCount();
  // Two moves 100 ms apart both fall within one wait, so no refresh has happened when they end.
  MoveSlider(c.widthSlider, 150);
  Pump(100);
  MoveSlider(c.widthSlider, 160);
  Pump(100);
  EXPECT_EQ(panel->SeedRefreshCount(), before) << "still waiting";
  ASSERT_TRUE(PumpUntil([&] { return panel->SeedRefreshCount() > before; }, 3000));
  // The extra 900 ms shows that no second refresh follows; slider value 160 gives a rounded scale
  // of 120.
  Pump(900);
  EXPECT_EQ(panel->SeedRefreshCount(), before + 1);
  EXPECT_EQ(TSeedScaleMapping::Round(Seed().hScale), 120);
}

TEST_F(SeedControlsPanelTest, LabelClicksResetAndClearTheirControls) {
  TPanelControls& c = panel->Controls();
  // The lock is turned off, so the two sliders move independently.
  if (panel->ScaleLock()) ClickButton(c.lock);
  ASSERT_FALSE(panel->ScaleLock());
  MoveSlider(c.widthSlider, 200);
  MoveSlider(c.heightSlider, 60);
  // A click on the Width label resets only the width; a click on the Scale label resets the height
  // as well.
  panel->Notify(Ids::kWidthLabel, -1, 0);
  EXPECT_EQ(c.widthPercent->GetLabel(), "100%");
  EXPECT_NE(c.heightPercent->GetLabel(), "100%");
  panel->Notify(Ids::kScaleLabel, -1, 0);
  EXPECT_EQ(c.heightPercent->GetLabel(), "100%");

  // Color and the vertical flip are set, and then the Equalize and Symmetry labels clear them
  // together with Light.
  SetCheck(c.color, true);
  SetCheck(c.flipVertical, true);
  panel->Notify(Ids::kEqualizeLabel, -1, 0);
  panel->Notify(Ids::kSymmetryLabel, -1, 0);
  EXPECT_FALSE(c.light->GetValue() || c.color->GetValue() || c.flipVertical->GetValue());
  // The seed's own flags change only after the pause, hence the wait before flipMask is checked.
  ASSERT_TRUE(PumpUntil([&] { return !Seed().yBalance; }, 3000));
  EXPECT_EQ(Seed().flipMask, 0u);
}

TEST_F(SeedControlsPanelTest, SymmetryAloneReachesTheSeedWhenTheSelectionChanges) {
  TPanelControls& c = panel->Controls();
  // A symmetry check alone starts no wait, so 800 ms later the seed is still unchanged.
  SetCheck(c.flipHorizontal, true);
  Pump(800);
  EXPECT_EQ(Seed().flipMask, 0u) << "a symmetry check has no wait of its own";
  // Notify for the seed list, even with index -1, hands the pending symmetry to the seed.
  panel->Notify(Ids::kSeedList, -1, 0);
  EXPECT_EQ(Seed().flipMask, kFlipHorizontal);
}

}  // namespace

namespace {

TEST_F(PanelTest, CtrlVAddsTheClipboardPictureAfterTheSelectedSeed) {
  // Two seeds with the first one selected, so the pasted picture must land between them.
  panel->AddSeedFiles({wxString::FromUTF8(ColourSeed("first.png", 200, 60, 40)).ToStdWstring(),
                       wxString::FromUTF8(ColourSeed("last.png", 40, 60, 200)).ToStdWstring()},
                      TSeedSource::kFileDialog);
  ASSERT_EQ(panel->SelectedSeed(), 0);
  TBitmap3U8 picture;
  ASSERT_TRUE(picture.Create(33, 40));
  // A 33 x 40 gradient with red 7 * x and green 5 * y, so the pasted image is not uniform and its
  // width of 33 can be checked.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 33; ++x) picture.SetPixel8(x, y, static_cast<uint8_t>(7 * x), static_cast<uint8_t>(5 * y), 90);
  }
  ASSERT_TRUE(CopyImageToClipboard(picture));
  Pump(100);
  wxCommandEvent paste(wxEVT_MENU, Ids::kAddFromClipboard);  // what Ctrl+V sends
  // ProcessEvent runs the handler at once, so the new seed is already there on the next line.
  panel->GetEventHandler()->ProcessEvent(paste);
  ASSERT_EQ(panel->Seeds().Count(), 3u);
  // The clipboard seed has no file name; it goes in at index 1, right after the selected seed, and
  // becomes the selection.
  EXPECT_EQ(panel->Seeds()[1].fileName, L"*MemoryBitmap*");
  EXPECT_EQ(panel->Seeds()[1].sourceImage->GetWidth(), 33);
  EXPECT_EQ(panel->SelectedSeed(), 1);
  EXPECT_EQ(panel->Controls().seedList->Count(), 3);
  EXPECT_TRUE(sink.messages.empty());

  // A seed without a file is not stored for the next run; the others are.
  ASSERT_TRUE(panel->SaveSettings());
  auto store = OpenStore();
  // Slots 0 and 1 hold first.png and last.png and slot 2 is empty: the clipboard seed is left out
  // without leaving a gap.
  EXPECT_TRUE(store->ReadText(TSettingsStore::SeedKey(TSettingsKeys::kLastSeedFilename, 0), "").EndsWith("first.png"));
  EXPECT_TRUE(store->ReadText(TSettingsStore::SeedKey(TSettingsKeys::kLastSeedFilename, 1), "").EndsWith("last.png"));
  EXPECT_EQ(store->ReadText(TSettingsStore::SeedKey(TSettingsKeys::kLastSeedFilename, 2), "x"), "");
}

TEST_F(PanelTest, LastSeedsComeBackWithTheirSettings) {
  // One seed with Color and the both-way flip set is saved and then restored into a fresh panel.
  panel->AddSeedFiles({wxString::FromUTF8(ColourSeed("kept.png", 120, 160, 60)).ToStdWstring()},
                      TSeedSource::kFileDialog);
  TPanelControls& c = panel->Controls();
  SetCheck(c.color, true);
  SetCheck(c.flipBoth, true);
  ASSERT_TRUE(panel->SaveSettings());
  MakePanel(true);
  // RestoreLastSeeds returns the number of seeds loaded, and both the seed's flags and the
  // controls come back.
  EXPECT_EQ(panel->RestoreLastSeeds(), 1);
  ASSERT_EQ(panel->SelectedSeed(), 0);
  EXPECT_TRUE(panel->Seeds()[0].ccBalance);
  EXPECT_EQ(panel->Seeds()[0].flipMask, kFlipBoth);
  EXPECT_TRUE(panel->Controls().color->GetValue());
  EXPECT_TRUE(panel->Controls().flipBoth->GetValue());
  EXPECT_FALSE(panel->Controls().canvas->ClickAdds());
}

TEST_F(PanelTest, ALastSeedThatCannotBeLoadedIsNamedOnceAndStaysStored) {
  const std::string first = ColourSeed("stone.png", 120, 160, 60);
  const std::string gone = dir.file("missing.png");
  const std::string third = ColourSeed("bricks.png", 200, 80, 60);
  {
    // Three saved seeds, with the file in the middle missing.
    auto store = OpenStore();
    ASSERT_EQ(store->WriteSeedList({TSavedSeed{wxString::FromUTF8(first)}, TSavedSeed{wxString::FromUTF8(gone)},
                                    TSavedSeed{wxString::FromUTF8(third)}}),
              3);
  }
  // Built in the plug-in form.
  MakePanel(false);
  // Two seeds load, the third file moves up to index 1, and one message names the missing path.
  EXPECT_EQ(panel->RestoreLastSeeds(), 2);
  ASSERT_EQ(panel->Seeds().Count(), 2u);
  EXPECT_EQ(panel->Seeds()[1].fileName, wxString::FromUTF8(third).ToStdWstring());
  EXPECT_EQ(panel->Controls().seedList->Count(), 2);
  EXPECT_EQ(panel->SelectedSeed(), 0);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].text.Find(wxString::FromUTF8(gone)), wxNOT_FOUND);

  // The next run still finds all three.
  ASSERT_TRUE(panel->SaveSettings());
  auto store = OpenStore();
  TSavedSeed read;
  // All three slots are still readable after saving. read ends up holding slot 2, which is
  // expected to be the missing file, so it stays stored after the two loaded seeds.
  for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(store->ReadSavedSeed(i, read)) << i;
  EXPECT_EQ(read.fileName, wxString::FromUTF8(gone));
}

}  // namespace

namespace {

TEST_F(PanelTest, CancelInThePlugInSavesTheSettingsLikeDone) {
  // Cancel and Done are checked in turn, each with a different tiling (1 and 2), so the stored
  // value shows which click saved it.
  for (int id : {TPanelIds::kCancel, TPanelIds::kDone}) {
    MakePanel(false);
    const int tiling = id == TPanelIds::kCancel ? 1 : 2;
    panel->Controls().tiling->SetSelection(tiling);
    ClickButton(panel->FindWindow(id));
    auto store = OpenStore();
    EXPECT_EQ(store->ReadTiling(), tiling) << id;
    int32_t x = 0, y = 0, w = 0, h = 0;
    // Both buttons also store the window placement, whose width must match the frame's.
    EXPECT_TRUE(store->ReadWindowPlacement(x, y, w, h)) << id;
    EXPECT_EQ(w, frame->GetSize().x) << id;
  }
}

TEST_F(PanelTest, ShiftRelabelsGenerateWhileHeld) {
  wxUIActionSimulator keys;
  keys.KeyDown(WXK_SHIFT);
  // The relabel follows the key state through events, so the test polls for it instead of checking
  // at once.
  EXPECT_TRUE(PumpUntil([&] { return panel->Controls().generate->GetLabel() == "Generate from Current Seed Only"; },
                        3000));
  keys.KeyUp(WXK_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return panel->Controls().generate->GetLabel() == "Generate"; }, 3000));
}

}  // namespace

namespace {

// Ends the next modal dialog as soon as it shows, recording its title.
wxString TitleOfNextModal(const std::function<void()>& open) {
  wxString title;
  wxTimer closer;
  // Runs inside the modal loop that open() enters: it finds the first modal dialog among the
  // top-level windows, saves its title, ends the dialog and stops polling.
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      wxDialog* dialog = wxDynamicCast(w, wxDialog);
      if (dialog && dialog->IsModal()) {
        title = dialog->GetTitle();
        dialog->EndModal(5100);
        closer.Stop();
        return;
      }
    }
  });
  // Started before open() because ShowModal does not return until the dialog ends; the timer polls
  // every 50 ms.
  closer.Start(50);
  open();
  // Stopped again in case no dialog appeared, in which case the title stays empty.
  closer.Stop();
  return title;
}

TEST_F(PanelTest, FullScreenPreviewAndAboutBoxOpenModally) {
  // The standalone panel opens the full-screen preview from its own button.
  EXPECT_EQ(TitleOfNextModal([&] { ClickButton(panel->Controls().fullScreen); }), "Canvas Full Screen Tiling");
  // The About link exists only in the plug-in form, so a plug-in panel is built and the link's
  // click event is sent to it directly.
  MakePanel(false);
  EXPECT_EQ(TitleOfNextModal([&] {
              wxHyperlinkEvent click(panel->Controls().aboutLink, TPanelIds::kAboutLink, "");
              panel->Controls().aboutLink->GetEventHandler()->ProcessEvent(click);
            }),
            "About Tessaran");
}

}  // namespace
