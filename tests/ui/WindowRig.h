#pragma once
// Window tests run in a real toolkit application on a private X server that the first window
// test starts (or on TESSARAN_TEST_DISPLAY when set). Events are synthesised and sent through
// the windows' own handlers; screenshots come from `import -window root`.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/image/TBitmap3U8.h"
#include "ui/TMessageSink.h"

class WindowManagerProcess;

namespace windowrig {

// Starts the X server and the toolkit once per process; false with the reason in `why`.
bool EnsureApp(std::string* why);
// Handles pending toolkit events (timers, paints, clipboard traffic) for about `ms` milliseconds.
void Pump(int ms = 30);
// Pumps until `done` holds or `timeoutMs` passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Runs `open`, which shows a modal dialog of type T, and `body` on that dialog once it shows; a
// dialog the body left open is ended with -1, so a failed check never hangs the test. False when
// no dialog of type T showed.
template <typename T>
bool OnNextModal(const std::function<void()>& open, const std::function<void(T&)>& body) {
  bool found = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      T* dialog = dynamic_cast<T*>(w);
      if (!dialog || !dialog->IsModal()) continue;
      timer.Stop();
      found = true;
      Pump(150);
      body(*dialog);
      if (dialog->IsModal()) dialog->EndModal(-1);
      return;
    }
  });
  timer.Start(50);
  open();
  timer.Stop();
  return found;
}

// Mouse events as the toolkit would send them, at window client coordinates.
struct MouseState {
  bool left = false;
  bool right = false;
  bool shift = false;
  bool middle = false;
  bool control = false;
};
void SendMouse(wxWindow* window, wxEventType type, int x, int y, MouseState state = {}, int wheelRotation = 0);
// Left (or right) button drag from a to b in `steps` moves, with the matching button states.
void Drag(wxWindow* window, wxPoint a, wxPoint b, int steps, bool rightButton = false, bool shift = false);
void Click(wxWindow* window, wxPoint p);

// Writes the whole X screen to a PNG file; false when `import` failed.
bool Screenshot(const std::string& pngPath);
// Writes what a window (with its frame's client area) shows to a PNG file.
bool ScreenshotOf(wxWindow* window, const std::string& pngPath);
// With TESSARAN_SCREENSHOT_DIR set, keeps a picture of the window under that name for a person
// to look at; fails the test when it cannot be taken.
void KeepScreenshot(wxWindow* window, const std::string& name);
// The whole screen as an image (empty on failure).
bool ScreenImage(TBitmap3U8& out);
// Pixel of the screen at a window's client point, from `screen`; false (and black) when the
// point lies off the screen.
bool ScreenPixelAt(const TBitmap3U8& screen, wxWindow* window, wxPoint client, uint8_t& r, uint8_t& g, uint8_t& b);

// Puts a fake `xdg-open` first in PATH for its lifetime; it records every address it is given.
class FakeBrowser {
public:
  FakeBrowser();
  ~FakeBrowser();
  FakeBrowser(const FakeBrowser&) = delete;
  FakeBrowser& operator=(const FakeBrowser&) = delete;
  // Addresses opened so far, waiting up to `timeoutMs` for at least `count` of them.
  std::vector<std::string> Opened(size_t count = 1, int timeoutMs = 3000) const;

private:
  std::string dir_;
  std::string record_;
  std::string oldPath_;
};

// Collects the toolkit's critical messages and warnings (GTK's failed checks, such as a box given
// less room than its children need) for the scope's lifetime.
class ToolkitDiagnostics {
public:
  ToolkitDiagnostics();
  ~ToolkitDiagnostics();
  ToolkitDiagnostics(const ToolkitDiagnostics&) = delete;
  ToolkitDiagnostics& operator=(const ToolkitDiagnostics&) = delete;
  const std::vector<std::string>& messages() const { return messages_; }

private:
  unsigned handler_ = 0;
  std::vector<std::string> messages_;
};

// A window manager (openbox) on the test display for the scope's lifetime, for tests whose
// behaviour depends on one (placement, full screen, focus); windows shown meanwhile are placed,
// decorated and focused by it. Without one, ok() is false and error() says why.
class ManagedDisplay {
public:
  ManagedDisplay();
  ~ManagedDisplay();
  ManagedDisplay(const ManagedDisplay&) = delete;
  ManagedDisplay& operator=(const ManagedDisplay&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The inside of the window the manager made active, in screen pixels (empty when none): also
  // a native box the toolkit does not list.
  wxRect ActiveWindow() const;

private:
  std::unique_ptr<WindowManagerProcess> manager_;
  bool ok_ = false;
  std::string error_;
};

// Message sink that records every message and answers with a preset button.
class RecordingSink : public TMessageSink {
public:
  struct Message {
    wxString text;
    wxString caption;
    long style;
  };
  int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;
  std::vector<Message> messages;
  int answer = wxOK;
};

}  // namespace windowrig

// Fixture: a shown 800 x 600 frame on the test display; fails when no X server can be started.
class WindowTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  wxFrame* frame = nullptr;
};
