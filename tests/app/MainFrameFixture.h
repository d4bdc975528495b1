#pragma once
// The standalone program's main window on the test display, with its settings in a file of the
// test's own, its messages recorded and its file and size dialogs answered by the test.
#include <memory>
#include <string>

#include "app/TCanvasDialogs.h"
#include "app/TCanvasDocument.h"
#include "app/TMainFrame.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"
#include "ui/TPlugPanel.h"
#include "ui/TSettingsStore.h"
#include "../ui/WindowRig.h"

// Answers each dialog as set up, counting the calls.
class ScriptedDialogs : public TCanvasDialogs {
public:
  bool ChooseSavePath(wxWindow*, const wxString& folder, const wxString& name, int& filterIndex,
                      wxString& path) override;
  bool ChooseLoadPath(wxWindow*, const wxString& folder, wxString& path) override;
  bool ChooseCanvasSize(wxWindow*, uint32_t& width, uint32_t& height, TMessageSink&) override;

  int saveCalls = 0, loadCalls = 0, sizeCalls = 0;
  // Save dialog: the answer (empty: Cancel), the filter chosen (-1 keeps the one shown).
  std::string savePath;
  int saveFilter = -1;
  int shownFilter = -1;
  wxString proposedName;
  std::string loadPath;  // empty: Cancel
  uint32_t width = 64, height = 48;
  bool sizeOk = true;
  uint32_t shownWidth = 0, shownHeight = 0;
};

class MainFrameTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  virtual void PrepareSettings(TSettingsStore& store);
  // Where SetUp opens the main window.
  virtual wxRect StartPlacement() { return wxRect(0, 0, 1280, 800); }
  std::unique_ptr<TSettingsStore> OpenStore() const;
  // Opens the main window (SetUp does this) at the placement, or at 1280 x 800 by default.
  void MakeFrame(const wxRect& placement = wxRect(0, 0, 1280, 800));
  // Closes the window the way the close box does; true when it went away.
  bool CloseFrame(bool canVeto = true);
  // Sends a menu command as the menu bar does.
  void Menu(int id);
  // Whether the update handler enables the item.
  bool MenuEnabled(int id);

  // A small generation from a photograph through the Generate menu item; the canvas is then
  // modified.
  void GenerateOnce();
  TPlugPanel& Panel() { return *frame->Panel(); }
  TCanvasDocument& Document() { return frame->Document(); }
  // An image file of the given size and format with a pattern that tells pixels apart.
  std::string PatternFile(const std::string& name, int width, int height, TImageFileFormat format);

  testsupport::TempDir dir;
  windowrig::RecordingSink sink;
  ScriptedDialogs dialogs;
  TMainFrame* frame = nullptr;
};

// The same under a window manager (openbox), started before the main window opens.
class ManagedMainFrameTest : public MainFrameTest {
protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<windowrig::ManagedDisplay> managed;
};

bool SameImage(const TBitmap3U8& a, const TBitmap3U8& b);
