// F1 and the Help item: the page written by the build, in the program's own help window.
#include <gtest/gtest.h>

#include <wx/html/htmlwin.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/THelpWindow.h"
#include "ui/TSettingsKeys.h"

namespace {

using windowrig::Pump;

THelpWindow* HelpWindow() {
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* help = dynamic_cast<THelpWindow*>(w)) return help;
  }
  return nullptr;
}

// Run from the build, the program finds the page written there (installed, the one beside its
// folder) and shows it without a browser.
TEST_F(MainFrameTest, HelpItemShowsThePageBesideTheProgramInItsOwnWindow) {
  const wxString base = TMainFrame::FindBaseDirectory();
  ASSERT_FALSE(base.empty());
  EXPECT_TRUE(wxFileExists(base + "/help/tessaranapp.png"));
  EXPECT_EQ(Panel().BaseDirectory(), base);
  windowrig::FakeBrowser browser;
  Menu(TMenuIds::kHelp);
  Pump(100);
  THelpWindow* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsShown());
  EXPECT_EQ(help->PagePath(), base + "/help/index.html");
  EXPECT_TRUE(help->Page()->ToText().Contains("Getting started"));
  EXPECT_TRUE(browser.Opened(1, 300).empty());
  EXPECT_TRUE(sink.messages.empty());
  Pump(300);
  windowrig::KeepScreenshot(help, "help-window.png");
}

// A stored installation folder that no longer holds the page (moved, removed) gives way to the
// page beside the program; before, F1 handed the browser a file that was not there.
class StaleBaseDirectoryTest : public MainFrameTest {
protected:
  void PrepareSettings(TSettingsStore& store) override {
    MainFrameTest::PrepareSettings(store);
    store.WriteText(TSettingsKeys::kBaseDirectory, wxString::FromUTF8(dir.file("gone")));
  }
};

TEST_F(StaleBaseDirectoryTest, F1ShowsThePageBesideTheProgram) {
  windowrig::FakeBrowser browser;
  wxKeyEvent f1(wxEVT_CHAR_HOOK);
  f1.m_keyCode = WXK_F1;
  EXPECT_TRUE(Panel().HandleHelpKey(f1));
  Pump(100);
  THelpWindow* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->PagePath(), TMainFrame::FindBaseDirectory() + "/help/index.html");
  EXPECT_TRUE(browser.Opened(1, 300).empty());
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
