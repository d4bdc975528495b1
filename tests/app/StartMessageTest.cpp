// A file given on the command line that cannot be loaded: its message box is centred on the
// main window, which is placed first (under a window manager, with the program's own boxes).
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "MainFrameFixture.h"

namespace {

using windowrig::Pump;
using windowrig::PumpUntil;

TEST(StartMessage, AFileThatCannotBeOpenedIsReportedInABoxCentredOnTheMainWindow) {
  windowrig::ManagedDisplay managed;
  ASSERT_TRUE(managed.ok()) << managed.error();
  testsupport::TempDir dir;
  ScriptedDialogs dialogs;
  auto* frame = new TMainFrame("Tessaran", wxPoint(300, 200), wxSize(900, 640),
                               std::make_unique<TSettingsStore>(wxString::FromUTF8(dir.file("settings.conf")), wxString()),
                               nullptr, &dialogs);
  struct Watch : wxModalDialogHook {
    int Enter(wxDialog* d) override {
      dialog = d;
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    wxDialog* dialog = nullptr;
  } watch;
  watch.Register();
  wxRect box;
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!watch.dialog) return;
    closer.Stop();
    // The toolkit's box is native: the window manager says where it is, once it has made the
    // box (smaller than the main window) the active window.
    PumpUntil([&] {
      box = managed.ActiveWindow();
      return !box.IsEmpty() && box.width < frame->GetClientSize().x;
    });
    // The manager may show the box where the toolkit put it and move it a moment later.
    PumpUntil([&] {
      const wxRect window = frame->GetScreenRect();
      box = managed.ActiveWindow();
      return std::abs(box.x + box.width / 2 - (window.x + window.width / 2)) <= 40 &&
             std::abs(box.y + box.height / 2 - (window.y + window.height / 2)) <= 40;
    }, 3000);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
  });
  closer.Start(50);
  frame->Show();
  frame->OpenOnStart(wxString::FromUTF8(dir.file("missing.png")));
  const bool shown = PumpUntil([&] { return watch.dialog != nullptr && !closer.IsRunning(); }, 10000);
  Pump(300);
  closer.Stop();
  watch.Unregister();
  const wxRect window = frame->GetScreenRect();
  frame->Destroy();
  Pump(50);
  ASSERT_TRUE(shown);
  const wxPoint centre = box.GetPosition() + wxPoint(box.width / 2, box.height / 2);
  const wxPoint expected = window.GetPosition() + wxPoint(window.width / 2, window.height / 2);
  EXPECT_NEAR(centre.x, expected.x, 40) << box.x << "," << box.y << " " << box.width << "x" << box.height;
  EXPECT_NEAR(centre.y, expected.y, 40) << box.x << "," << box.y << " " << box.width << "x" << box.height;
}

}  // namespace
