/*
 * Implements the main-window fixture. The scripted dialogs record what they were shown and answer
 * from their fields. MainFrameTest writes settings to a file in the test's folder, opens the frame
 * on them, and drives it by sending menu and update events straight to its handler. SetUp needs
 * the app first, then PrepareSettings on a store destroyed before the frame opens, then MakeFrame.
 * The managed variant starts its window manager before all of that and drops it only after the
 * frame is torn down.
 */
#include "MainFrameFixture.h"

#include <cstring>

#include <wx/menu.h>

#include "app/TMenuIds.h"
#include "ui/TSettingsKeys.h"

bool ScriptedDialogs::ChooseSavePath(wxWindow*, const wxString&, const wxString& name, int& filterIndex,
                                     wxString& path) {
  // The filter and name shown are recorded before answering. An empty savePath answers Cancel and
  // leaves filterIndex and path untouched.
  ++saveCalls;
  shownFilter = filterIndex;
  proposedName = name;
  if (savePath.empty()) return false;
  // A saveFilter of -1 keeps the shown filter.
  if (saveFilter >= 0) filterIndex = saveFilter;
  path = wxString::FromUTF8(savePath);
  return true;
}

bool ScriptedDialogs::ChooseLoadPath(wxWindow*, const wxString&, wxString& path) {
  ++loadCalls;
  if (loadPath.empty()) return false;
  path = wxString::FromUTF8(loadPath);
  return true;
}

bool ScriptedDialogs::ChooseCanvasSize(wxWindow*, uint32_t& w, uint32_t& h, TMessageSink&) {
  ++sizeCalls;
  // The size offered is recorded before the scripted one replaces it; with sizeOk false, w and h
  // stay as offered.
  shownWidth = w;
  shownHeight = h;
  if (!sizeOk) return false;
  w = width;
  h = height;
  return true;
}

void MainFrameTest::SetUp() {
  std::string why;
  if (!windowrig::EnsureApp(&why)) GTEST_FAIL() << why;
  {
    auto store = OpenStore();
    PrepareSettings(*store);
  }
  MakeFrame(StartPlacement());
}

void MainFrameTest::TearDown() {
  if (frame) {
    frame->Panel()->SetSavePrompt(nullptr);
    frame->Destroy();
    frame = nullptr;
  }
  // wx destroys top-level windows later, so pumping lets that happen before the next test.
  windowrig::Pump(50);
}

void ManagedMainFrameTest::SetUp() {
  managed = std::make_unique<windowrig::ManagedDisplay>();
  if (!managed->ok()) GTEST_FAIL() << managed->error();
  MainFrameTest::SetUp();
}

void ManagedMainFrameTest::TearDown() {
  MainFrameTest::TearDown();
  // The window manager goes only after the frame is destroyed.
  managed.reset();
}

void MainFrameTest::PrepareSettings(TSettingsStore& store) {
  store.WriteInt(TSettingsKeys::kLastCanvasWidth, 320);
  store.WriteInt(TSettingsKeys::kLastCanvasHeight, 240);
}

std::unique_ptr<TSettingsStore> MainFrameTest::OpenStore() const {
  return std::make_unique<TSettingsStore>(wxString::FromUTF8(dir.file("settings.conf")), wxString());
}

void MainFrameTest::MakeFrame(const wxRect& placement) {
  frame = new TMainFrame("Tessaran", placement.GetPosition(), placement.GetSize(), OpenStore(), &sink, &dialogs);
  frame->Show();
  windowrig::Pump(150);
}

bool MainFrameTest::CloseFrame(bool canVeto) {
  // A close event goes through the frame's handler as the close box would send it. With canVeto
  // set, a veto leaves the frame open and the pointer kept.
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
  close.SetEventObject(frame);
  close.SetCanVeto(canVeto);
  frame->GetEventHandler()->ProcessEvent(close);
  if (canVeto && close.GetVeto()) return false;
  // Otherwise the frame counts as gone and only the pointer is dropped, so TearDown has nothing
  // left to destroy.
  frame = nullptr;
  windowrig::Pump(50);
  return true;
}

void MainFrameTest::Menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

bool MainFrameTest::MenuEnabled(int id) {
  wxUpdateUIEvent event(id);
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
  // An item that no handler decided on counts as enabled; GetSetEnabled tells whether a handler
  // set it.
  return !event.GetSetEnabled() || event.GetEnabled();
}

void MainFrameTest::GenerateOnce() {
  // stone.jpg is added only when there are no seeds, so a test's own seeds are kept.
  if (Panel().Seeds().Empty()) {
    const std::string seed = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
    Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
  }
  ASSERT_FALSE(Panel().Seeds().Empty());
  // Any canvas not 96 wide is replaced by 96 x 64; one already 96 wide is kept whatever its
  // height.
  if (Panel().Canvas().Width() != 96) {
    ASSERT_TRUE(Document().ReplaceCanvas(nullptr, 96, 64, 0));
  }
  Menu(TMenuIds::kGenerate);
  // Generation gets up to 60 s, then a short pump handles the events it posted.
  ASSERT_TRUE(windowrig::PumpUntil([&] { return !Panel().IsGenerating(); }, 60000));
  windowrig::Pump(20);
}

std::string MainFrameTest::PatternFile(const std::string& name, int width, int height, TImageFileFormat format) {
  TBitmap3U8 image;
  image.Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red is x*7, green y*5 and blue x^y, each cut to 8 bits, so neighbouring pixels differ.
      // Pixel (3, 2), for example, is (21, 10, 1).
      image.SetPixel8(x, y, static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y));
    }
  }
  const std::string path = dir.file(name);
  image.SaveA(path.c_str(), format, 100);
  return path;
}

bool SameImage(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    // Rows are compared byte by byte, three bytes a pixel, so any difference in any channel makes
    // the images differ.
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), 3 * static_cast<size_t>(a.GetWidth())) != 0) return false;
  }
  return true;
}
