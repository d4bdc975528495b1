// The main window: placement on first and later starts, the menus, the one update handler and
// closing with the save prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/TCanvasWindow.h"
#include "ui/TImageListWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TSettingsKeys.h"
#include "ui/TWindowPlacement.h"

namespace {

using M = TMenuIds;
using windowrig::Pump;
using windowrig::PumpUntil;

TEST_F(MainFrameTest, FirstStartCoversMostOfTheScreenCentredAndLaterStartsKeepThePlacement) {
  const wxRect screen(0, 0, 1280, 800);
  const wxRect first = TWindowPlacement::Stored(*OpenStore(), screen);
  EXPECT_EQ(first, wxRect(96, 60, 1088, 680));

  frame->Panel()->SetSavePrompt(nullptr);
  frame->Destroy();
  Pump(50);
  MakeFrame(first);
  EXPECT_EQ(frame->GetRect(), first);
  frame->SetSize(wxRect(40, 30, 900, 640));
  Pump(100);
  ASSERT_TRUE(CloseFrame());

  const wxRect second = TWindowPlacement::Stored(*OpenStore(), screen);
  EXPECT_EQ(second, wxRect(40, 30, 900, 640));
  MakeFrame(second);
  EXPECT_EQ(frame->GetRect(), second);
}

TEST_F(MainFrameTest, StoredPlacementIsBroughtBackOnScreen) {
  const wxRect screen(0, 0, 1280, 800);
  struct Case {
    wxRect stored;
    wxRect expected;
  };
  const Case cases[] = {
      {{3000, 2000, 600, 400}, {680, 400, 600, 400}},  // off to the bottom right (a display gone)
      {{-900, -700, 600, 400}, {0, 0, 600, 400}},      // off to the top left
      {{10, 10, 5000, 3000}, {0, 0, 1280, 800}},       // larger than the screen
      {{-1, -1, 600, 400}, {340, 200, 600, 400}},      // no position: centred
  };
  for (const Case& c : cases) {
    auto store = OpenStore();
    store->WriteWindowPlacement(c.stored.x, c.stored.y, c.stored.width, c.stored.height);
    EXPECT_EQ(TWindowPlacement::Stored(*store, screen), c.expected) << c.stored.x << "," << c.stored.y;
  }
}

TEST_F(MainFrameTest, MenusHoldTheirItemsAndNoneIsAStockItem) {
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  const char* titles[] = {"&File", "&Edit", "&View", "&Seed", "&Help"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
  struct Item {
    int id;
    const char* label;
    const char* accel;
  };
  const Item items[] = {
      {M::kNewCanvas, "&New Canvas...", "Ctrl+N"}, {M::kLoadCanvas, "&Load Canvas...", ""},
      {M::kGenerate, "&Generate", "Ctrl+G"},       {M::kGenerateCurrentSeed, "&Generate from &Current Seed", "Ctrl+Shift+G"},
      {M::kSaveCanvas, "&Save Canvas", "Ctrl+S"},  {M::kExit, "&Exit", ""},
      {M::kUndo, "&Undo Canvas", "Ctrl+Z"},        {M::kRedo, "&Redo Canvas", "Ctrl+Y"},
      {M::kCopyCanvas, "&Copy Canvas to Clipboard", "Ctrl+C"},
      {M::kZoomIn, "Canvas Zoom &+", "Ctrl++"},    {M::kZoomOut, "Canvas Zoom &-", "Ctrl+-"},
      {M::kZoomOne, "Actual &1:1 Size", "Ctrl+1"}, {M::kFullScreen, "Fullscreen Canvas", "Ctrl+L"},
      {M::kAddSeedFromFile, "&Add Seed from File...", "Ctrl+A"}, {M::kUseLastSeeds, "Use &Last Seeds", ""},
      {M::kFindSeedsOnline, "Find Seeds &Online...", "Ctrl+O"},
      {M::kAddSeedMaps, "Add &Maps to Seed...", ""}, {M::kRemoveSeedMaps, "&Remove Maps from Seed", ""},
      {M::kHelp, "Tessaran &Help", "F1"},          {M::kOnlineSupport, "&Online Support", ""},
      {M::kAbout, "&About", ""},
  };
  for (const Item& item : items) {
    wxMenuItem* found = bar->FindItem(item.id);
    ASSERT_NE(found, nullptr) << item.label;
    const wxString text = found->GetItemLabel();
    EXPECT_EQ(text.BeforeFirst('\t'), item.label);
    EXPECT_EQ(text.AfterFirst('\t'), item.accel) << item.label;
  }
  int count = 0;
  for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      ++count;
      EXPECT_FALSE(wxIsStockID(item->GetId())) << item->GetItemLabel();
      EXPECT_FALSE(item->GetId() >= wxID_LOWEST && item->GetId() <= wxID_HIGHEST) << item->GetItemLabel();
      EXPECT_TRUE(item->GetId() >= M::kFirst && item->GetId() <= M::kLast) << item->GetItemLabel();
    }
  }
  EXPECT_EQ(count, 30);
}

TEST_F(MainFrameTest, UpdateHandlerFollowsSeedsClipboardAndPanelButtons) {
  // No seed: both Generate items and the seed deletions are off; the file commands are on.
  for (int id : {M::kGenerate, M::kGenerateCurrentSeed, M::kDeleteSeed, M::kDeleteAllSeeds, M::kAddSeedMaps,
                 M::kRemoveSeedMaps})
    EXPECT_FALSE(MenuEnabled(id)) << id;
  for (int id : {M::kNewCanvas, M::kLoadCanvas, M::kSaveCanvas, M::kAddSeedFromFile, M::kHelp, M::kAbout})
    EXPECT_TRUE(MenuEnabled(id)) << id;
  // A fresh canvas has nothing to undo: the menu follows the button.
  EXPECT_EQ(MenuEnabled(M::kUndo), Panel().Controls().undo->IsEnabled());
  EXPECT_FALSE(MenuEnabled(M::kUndo));

  // Clipboard items follow the clipboard.
  Document().CopyCanvasToClipboard();
  EXPECT_TRUE(PumpUntil([&] { return MenuEnabled(M::kLoadCanvasFromClipboard); }));
  EXPECT_TRUE(MenuEnabled(M::kAddSeedFromClipboard));
}

TEST_F(MainFrameTest, UseLastSeedsAddsTheSeedsOfTheLastRunAfterThePresentOnes) {
  // Nothing stored yet.
  EXPECT_FALSE(MenuEnabled(M::kUseLastSeeds));
  const std::string first = PatternFile("first.png", 90, 70, kFormatPng);
  const std::string second = PatternFile("second.png", 60, 80, kFormatPng);
  Panel().AddSeedFiles({wxString::FromUTF8(first).ToStdWstring(), wxString::FromUTF8(second).ToStdWstring()},
                       TSeedSource::kFileDialog);
  ASSERT_EQ(Panel().Seeds().Count(), 2u);
  Panel().SetSavePrompt(nullptr);
  ASSERT_TRUE(CloseFrame());

  MakeFrame();
  ASSERT_TRUE(Panel().Seeds().Empty());
  ASSERT_TRUE(MenuEnabled(M::kUseLastSeeds));
  EXPECT_FALSE(MenuEnabled(M::kGenerate));
  Menu(M::kUseLastSeeds);
  ASSERT_EQ(Panel().Seeds().Count(), 2u);
  EXPECT_EQ(Panel().Seeds()[0].fileName, wxString::FromUTF8(first).ToStdWstring());
  EXPECT_EQ(Panel().Seeds()[1].fileName, wxString::FromUTF8(second).ToStdWstring());
  EXPECT_EQ(Panel().SelectedSeed(), 0);
  EXPECT_EQ(Panel().Controls().seedList->Count(), 2);
  EXPECT_TRUE(MenuEnabled(M::kGenerate));
  EXPECT_TRUE(sink.messages.empty());

  // With a seed present they come after it, the first of them selected.
  Panel().RemoveAllSeeds();
  const std::string third = PatternFile("third.png", 50, 50, kFormatPng);
  Panel().AddSeedFiles({wxString::FromUTF8(third).ToStdWstring()}, TSeedSource::kFileDialog);
  Menu(M::kUseLastSeeds);
  ASSERT_EQ(Panel().Seeds().Count(), 3u);
  EXPECT_EQ(Panel().Seeds()[0].fileName, wxString::FromUTF8(third).ToStdWstring());
  EXPECT_EQ(Panel().Seeds()[1].fileName, wxString::FromUTF8(first).ToStdWstring());
  EXPECT_EQ(Panel().SelectedSeed(), 1);
}

TEST_F(MainFrameTest, GeneratingLeavesOnlyHelpAndFindSeedsAndCloseAbortsFirst) {
  const std::string seed = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
  Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
  ASSERT_EQ(Panel().Seeds().Count(), 1u);
  EXPECT_TRUE(MenuEnabled(M::kGenerate));
  // A large canvas keeps the job running while the menus are looked at.
  dialogs.width = 2048;
  dialogs.height = 2048;
  Menu(M::kNewCanvas);
  ASSERT_EQ(Panel().Canvas().Width(), 2048);
  Menu(M::kGenerate);
  ASSERT_TRUE(Panel().IsGenerating());
  for (int id : {M::kNewCanvas, M::kLoadCanvas, M::kSaveCanvas, M::kGenerate, M::kAddSeedFromFile, M::kDeleteSeed})
    EXPECT_FALSE(MenuEnabled(id)) << id;
  for (int id : {M::kHelp, M::kQuickHelp, M::kAbout, M::kHome, M::kFindSeedsOnline}) EXPECT_TRUE(MenuEnabled(id)) << id;

  // Closing stops the job before the prompt looks at the canvas; No discards it.
  sink.answer = wxNO;
  ASSERT_TRUE(CloseFrame());
  for (const auto& m : sink.messages) EXPECT_NE(m.caption, "Save Canvas?");
}

TEST_F(MainFrameTest, CloseWithModifiedCanvasAsksAndEachAnswerKeepsWhatWasNotChosenToLose) {
  struct Case {
    const char* name;
    int answer;
    bool saveChosen;  // the save dialog (after Yes) picks a file
    bool closes;
  };
  const Case cases[] = {
      {"cancel", wxCANCEL, false, false},
      {"yes, save dialog cancelled", wxYES, false, false},
      {"yes, saved", wxYES, true, true},
      {"no", wxNO, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!frame) MakeFrame();
    GenerateOnce();
    ASSERT_TRUE(Panel().CanvasModified());
    const std::string target = dir.file(std::string("close-") + (c.answer == wxYES ? "yes" : "x") + ".png");
    dialogs.savePath = c.saveChosen ? target : std::string();
    dialogs.saveFilter = 2;
    sink.answer = c.answer;
    sink.messages.clear();
    EXPECT_EQ(CloseFrame(), c.closes);
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages[0].caption, "Save Canvas?");
    EXPECT_EQ(sink.messages[0].text, "Save Canvas changes?");
    EXPECT_EQ(wxFileExists(wxString::FromUTF8(target)), c.saveChosen);
    if (!c.closes) {
      // Still unsaved: the next close asks again.
      EXPECT_TRUE(Panel().CanvasModified());
      sink.messages.clear();
      sink.answer = wxCANCEL;
      EXPECT_FALSE(CloseFrame());
      EXPECT_EQ(sink.messages.size(), 1u);
      frame->Panel()->SetSavePrompt(nullptr);
      frame->Destroy();
      frame = nullptr;
      Pump(50);
    }
  }
}

TEST_F(MainFrameTest, ACloseThatCannotBeRefusedStillWritesTheSettings) {
  GenerateOnce();
  frame->SetSize(wxRect(20, 20, 1000, 700));
  Pump(100);
  sink.answer = wxCANCEL;
  ASSERT_TRUE(CloseFrame(false));
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(OpenStore()->ReadWindowPlacement(x, y, w, h));
  EXPECT_EQ(wxRect(x, y, w, h), wxRect(20, 20, 1000, 700));
}

TEST_F(MainFrameTest, ExitMenuClosesLikeTheCloseBox) {
  GenerateOnce();
  sink.answer = wxCANCEL;
  Menu(M::kExit);
  Pump(50);
  ASSERT_TRUE(frame->IsShown());
  EXPECT_EQ(sink.messages.size(), 1u);
  sink.answer = wxNO;
  Menu(M::kExit);
  EXPECT_TRUE(PumpUntil([&] { return !wxTopLevelWindows.Find(frame); }));
  frame = nullptr;
}

}  // namespace

namespace {

// The whole program window at 1280 x 800 after a generation from a photograph, for the README.
TEST_F(MainFrameTest, ScreenshotAfterGenerating) {
  const char* out = std::getenv("TESSARAN_SCREENSHOT_DIR");
  if (!out || !*out) GTEST_SKIP() << "TESSARAN_SCREENSHOT_DIR not set";
  frame->SetSize(wxRect(0, 0, 1280, 800));
  Pump(200);
  const std::string seed = std::string(TESSARAN_TEXTURES) + "/cobblestone.jpg";
  Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
  ASSERT_EQ(Panel().Seeds().Count(), 1u);
  dialogs.width = 1024;
  dialogs.height = 768;
  Menu(M::kNewCanvas);
  Menu(M::kGenerate);
  ASSERT_TRUE(PumpUntil([&] { return !Panel().IsGenerating(); }, 300000));
  Pump(500);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(out) + "/tessaranapp.png"));

  // Zoomed in on a seam with Ctrl + wheel, a selection drawn: pixels as blocks, and the status
  // line gives the canvas size, the zoom and the selection.
  TCanvasWindow* canvas = Panel().Controls().canvas;
  const wxSize client = canvas->GetClientSize();
  const wxPoint pointer(client.x / 2, client.y / 2);
  windowrig::MouseState ctrl;
  ctrl.control = true;
  while (canvas->Zoom() < TCanvasWindow::kZoomMax) {
    windowrig::SendMouse(canvas, wxEVT_MOUSEWHEEL, pointer.x, pointer.y, ctrl, 120);
  }
  const TPoint at = canvas->ClientToImage(pointer);
  canvas->SetSelection({at.x - 20, at.y - 12, at.x + 20, at.y + 12});
  Pump(500);
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(out) + "/tessaranapp-zoomed.png"));
}

}  // namespace

namespace {

// A tiling shift is a change of its own: a cancelled prompt keeps it unsaved, so the next close
// asks again; saving it ends the questions.
TEST_F(MainFrameTest, AnUnsavedTilingShiftIsAskedAboutUntilSavedOrDiscarded) {
  GenerateOnce();
  dialogs.savePath = dir.file("shifted.png");
  dialogs.saveFilter = 2;
  Menu(M::kSaveCanvasAs);
  ASSERT_FALSE(Panel().CanvasModified());
  TCanvasWindow* view = Panel().Controls().canvas;
  const wxSize size = view->GetClientSize();
  windowrig::Drag(view, {size.x / 2, size.y / 2}, {size.x / 2 + 40, size.y / 2 + 30}, 4, true);
  Pump(300);
  sink.answer = wxCANCEL;
  EXPECT_FALSE(CloseFrame());
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_FALSE(CloseFrame());
  EXPECT_EQ(sink.messages.size(), 2u);
  sink.answer = wxYES;
  EXPECT_TRUE(CloseFrame());
  EXPECT_EQ(sink.messages.size(), 3u);
  EXPECT_EQ(dialogs.saveCalls, 1);  // Save wrote to the file it had
}

}  // namespace

namespace {

// The panel's labels share an identifier inside the menu range; their update events rise to the
// frame and must be left alone.
TEST_F(MainFrameTest, UpdateEventsOfThePanelsOwnWindowsAreNotTakenForMenuItems) {
  GenerateOnce();
  dialogs.width = 2048;
  dialogs.height = 2048;
  Menu(M::kNewCanvas);
  Menu(M::kGenerate);
  ASSERT_TRUE(Panel().IsGenerating());
  wxUpdateUIEvent label(TPanelIds::kStaticText);
  frame->GetEventHandler()->ProcessEvent(label);
  EXPECT_FALSE(label.GetSetEnabled());
  Panel().Generate(false);
  EXPECT_FALSE(Panel().IsGenerating());
}

}  // namespace

namespace {

// A stored placement is where the program opens under a window manager, which places a new
// window by its own rules unless told otherwise after it has taken the window.
class PlacedMainFrameTest : public ManagedMainFrameTest {
protected:
  void PrepareSettings(TSettingsStore& store) override {
    MainFrameTest::PrepareSettings(store);
    store.WriteWindowPlacement(150, 100, 900, 700);
  }
  wxRect StartPlacement() override { return TWindowPlacement::Stored(*OpenStore(), wxRect(0, 0, 1280, 1024)); }
};

TEST_F(PlacedMainFrameTest, OpensAtTheStoredPlacementUnderAWindowManager) {
  ASSERT_EQ(StartPlacement(), wxRect(150, 100, 900, 700));
  EXPECT_TRUE(PumpUntil([&] { return frame->GetRect() == wxRect(150, 100, 900, 700); }, 2000))
      << frame->GetRect().x << "," << frame->GetRect().y << " " << frame->GetRect().width << "x"
      << frame->GetRect().height;
  // And that is what the next start finds.
  frame->Move(200, 120);
  Pump(200);
  ASSERT_TRUE(CloseFrame());
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(OpenStore()->ReadWindowPlacement(x, y, w, h));
  EXPECT_EQ(wxRect(x, y, w, h), wxRect(200, 120, 900, 700));
}

}  // namespace

namespace {

// The program's first window: the toolkit learns the window manager's frame sizes only while
// it shows it.
class FirstWindowTest : public ManagedMainFrameTest {
protected:
  void SetUp() override {
    diagnostics = std::make_unique<windowrig::ToolkitDiagnostics>();
    ManagedMainFrameTest::SetUp();
  }
  std::unique_ptr<windowrig::ToolkitDiagnostics> diagnostics;
};

// Showing the window gives the toolkit no box too small for its children (GTK says so on the
// terminal), and at its smallest the window still shows the whole bottom row.
TEST_F(FirstWindowTest, AtItsSmallestTheWindowShowsTheBottomRowAndNoBoxIsTooSmall) {
  Pump(300);
  frame->SetSize(wxSize(100, 100));
  ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == frame->GetMinSize(); }, 2000))
      << frame->GetSize().x << "x" << frame->GetSize().y;
  Pump(300);
  const wxSize panel = Panel().GetSize(), least = Panel().GetSizer()->GetMinSize();
  EXPECT_GE(panel.x, least.x);
  EXPECT_GE(panel.y, least.y);
  // Each control of the bottom row whole, at its full height, inside the window.
  TPanelControls& c = Panel().Controls();
  const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
  const wxWindow* bottomRow[] = {c.tilingLabel, c.tiling, c.generate, c.undo, c.redo, c.rightSideToggle, c.helpLink};
  for (const wxWindow* w : bottomRow) {
    const wxRect r(w->GetScreenPosition(), w->GetSize());
    EXPECT_TRUE(client.Contains(r)) << w->GetLabel() << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                    << " in " << client.x << "," << client.y << " " << client.width << "x"
                                    << client.height;
    EXPECT_GE(r.height, w->GetBestSize().y) << w->GetLabel();
  }
  EXPECT_TRUE(diagnostics->messages().empty()) << diagnostics->messages().size() << " messages, the first: "
                                               << diagnostics->messages().front();
}

}  // namespace
