/*
 * Implements the window-test rig. A process-wide test environment starts an Xvfb server (or uses
 * TESSARAN_TEST_DISPLAY), prepares the environment for GTK, and starts wxWidgets with an active
 * event loop; it tears all of this down after the last test. On top of it, helpers pump that loop,
 * build mouse events and hand them straight to a window's handler, and take screenshots through
 * the `import` command. Scoped helpers fake xdg-open, collect GTK log messages, or run openbox for
 * as long as they live. WindowTest calls EnsureApp before showing its frame.
 */
#include "WindowRig.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <glib.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "WindowManagerProcess.h"
#include "XvfbServer.h"
#include "support/TestSupport.h"

namespace windowrig {
namespace {

class RigApp : public wxApp {
public:
  bool OnInit() override { return true; }
};

// Owns the X server and the toolkit for the whole test process; torn down after the last test.
class Rig : public ::testing::Environment {
public:
  bool Start(std::string* why) {
    // Only the first call does any work; a later call returns the first outcome without retrying.
    if (started_) return ok_;
    started_ = true;
    const char* given = std::getenv("TESSARAN_TEST_DISPLAY");
    std::string display;
    if (given && *given) {
      display = given;
    } else {
      if (!server_.Start(1280, 1024)) {
        error_ = server_.error();
        if (why) *why = error_;
        return false;
      }
      display = server_.display();
    }
    // These must be set before wxEntryStart, since GTK reads them when it starts: X11 is forced
    // over Wayland, the accessibility bridge is off, settings stay in memory, and the runtime
    // directory is a fresh temporary one.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    runtimeDir_ = std::make_unique<testsupport::TempDir>();
    setenv("XDG_RUNTIME_DIR", runtimeDir_->path().c_str(), 1);
    // Static so that argc and argv outlive this call, because the toolkit may keep references to
    // them.
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new RigApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
      error_ = "the toolkit did not start on display " + display;
      if (why) *why = error_;
      return false;
    }
    // A toolkit assertion (a capture released that was never taken, say) fails the test.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
      ADD_FAILURE() << "toolkit assertion " << cond << " in " << func << " (" << file << ":" << line << "): " << msg;
    });
    // No wxApp main loop runs, so this loop is made active to give Pending and Dispatch in Pump a
    // loop to work on.
    loop_ = std::make_unique<wxEventLoop>();
    wxEventLoopBase::SetActive(loop_.get());
    ok_ = true;
    return true;
  }
  const std::string& error() const { return error_; }

  void TearDown() override {
    if (!ok_) return;
    // A last pump lets windows destroyed by the final test be deleted at idle time; the loop goes
    // first, then the toolkit, and the X server last, so the toolkit never loses its display while
    // it runs.
    Pump(50);
    wxEventLoopBase::SetActive(nullptr);
    loop_.reset();
    wxTheApp->OnExit();
    wxEntryCleanup();
    server_.Stop();
    ok_ = false;
  }

private:
  bool started_ = false;
  bool ok_ = false;
  std::string error_;
  XvfbServer server_;
  std::unique_ptr<testsupport::TempDir> runtimeDir_;
  std::unique_ptr<wxEventLoop> loop_;
};

// The function-local static registers the environment once, on the first EnsureApp call.
Rig* TheRig() {
  // Handed to the test framework, which deletes it after the last test.
  static Rig* rig = static_cast<Rig*>(::testing::AddGlobalTestEnvironment(new Rig));
  return rig;
}

}  // namespace

bool EnsureApp(std::string* why) { return TheRig()->Start(why); }

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The do-while makes one full pass even when ms is zero; each pass runs queued handlers,
  // dispatches native events and idle handlers, then sleeps for 2 ms.
  do {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // done is checked before the deadline, so a condition that holds just as time runs out still
  // yields true; pumping happens in 10 ms slices.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Pump(10);
  }
  return true;
}

// The event is processed synchronously by the window's own handler and never goes through X; for
// the wheel, a delta of 120 with 3 lines per action makes a rotation of 120 one notch.
void SendMouse(wxWindow* window, wxEventType type, int x, int y, MouseState state, int wheelRotation) {
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetId(window->GetId());
  event.m_x = x;
  event.m_y = y;
  event.m_leftDown = state.left;
  event.m_rightDown = state.right;
  event.m_shiftDown = state.shift;
  event.m_middleDown = state.middle;
  event.m_controlDown = state.control;
  if (type == wxEVT_MOUSEWHEEL) {
    event.m_wheelRotation = wheelRotation;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
  }
  window->GetEventHandler()->ProcessEvent(event);
}

void Drag(wxWindow* window, wxPoint a, wxPoint b, int steps, bool rightButton, bool shift) {
  MouseState held;
  held.left = !rightButton;
  held.right = rightButton;
  held.shift = shift;
  SendMouse(window, rightButton ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, a.x, a.y, held);
  for (int i = 1; i <= steps; ++i) {
    // Integer steps: from (0,0) to (10,5) in 3 steps the moves are (3,1), (6,3), (10,5), and the
    // last always lands on b; with 0 steps there is no motion, which is how Click works.
    const int x = a.x + (b.x - a.x) * i / steps;
    const int y = a.y + (b.y - a.y) * i / steps;
    SendMouse(window, wxEVT_MOTION, x, y, held);
  }
  // The release carries shift but no button held, the state after the button is let go.
  MouseState released;
  released.shift = shift;
  SendMouse(window, rightButton ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP, b.x, b.y, released);
}

void Click(wxWindow* window, wxPoint p) { Drag(window, p, p, 0); }

bool Screenshot(const std::string& pngPath) {
  Pump(100);
  // The path is passed through the shell in single quotes; success needs both exit status 0 and an
  // existing file.
  const std::string command = "import -window root '" + pngPath + "' 2>/dev/null";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(pngPath);
}

bool ScreenshotOf(wxWindow* window, const std::string& pngPath) {
  Pump(100);
  // The geometry is WxH+X+Y from the window's screen rectangle; +repage drops the crop offset, so
  // the PNG's origin is the window's corner.
  const wxRect r = window->GetScreenRect();
  const std::string geometry =
      std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
  const std::string command = "import -window root -crop " + geometry + " +repage '" + pngPath + "' 2>/dev/null";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(pngPath);
}

bool ScreenImage(TBitmap3U8& out) {
  testsupport::TempDir dir;
  const std::string path = dir.file("screen.png");
  return Screenshot(path) && out.LoadA(path.c_str()) == kLoadOk;
}

bool ScreenPixelAt(const TBitmap3U8& screen, wxWindow* window, wxPoint client, uint8_t& r, uint8_t& g, uint8_t& b) {
  const wxPoint p = window->ClientToScreen(client);
  r = g = b = 0;
  // Outputs are zeroed first, so a point off the screen returns false with black.
  if (p.x < 0 || p.y < 0 || p.x >= screen.GetWidth() || p.y >= screen.GetHeight()) return false;
  screen.GetPixel8(p.x, p.y, r, g, b);
  return true;
}

FakeBrowser::FakeBrowser() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tessaran-browser-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place; dir_ is empty when it fails.
  dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  record_ = dir_ + "/opened.txt";
  const std::string script = dir_ + "/xdg-open";
  // The script appends its first argument as one line to record_, so each open adds exactly one
  // line; owner_all makes it executable.
  testsupport::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record_ + "'\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  oldPath_ = path ? path : "";
  // Put first in PATH so that this script is found before any system xdg-open; the destructor
  // restores the old PATH.
  setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
}

FakeBrowser::~FakeBrowser() {
  setenv("PATH", oldPath_.c_str(), 1);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Rereads the whole file on each poll and returns every line, even past count; on timeout it
// returns whatever was recorded.
std::vector<std::string> FakeBrowser::Opened(size_t count, int timeoutMs) const {
  std::vector<std::string> lines;
  PumpUntil(
      [&] {
        lines.clear();
        std::ifstream in(record_);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines.size() >= count;
      },
      timeoutMs);
  return lines;
}

int RecordingSink::Show(const wxString& text, const wxString& caption, long style, wxWindow*) {
  messages.push_back({text, caption, style});
  return answer;
}

ToolkitDiagnostics::ToolkitDiagnostics() {
  // A capture-less lambda converts to a GLib log function; the object comes back as user data, and
  // only the "Gtk" domain at critical and warning levels is caught.
  const auto record = [](const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
    static_cast<ToolkitDiagnostics*>(self)->messages_.emplace_back(message ? message : "");
  };
  handler_ = g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                               record, this);
}

// Removes the handler so that GLib never calls into a destroyed object.
ToolkitDiagnostics::~ToolkitDiagnostics() { g_log_remove_handler("Gtk", handler_); }

// manager_ is created first, so the destructor's Stop works even when EnsureApp fails; with no
// child, Stop returns at once.
ManagedDisplay::ManagedDisplay() : manager_(std::make_unique<WindowManagerProcess>()) {
  if (!EnsureApp(&error_)) return;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    error_ = "no test display";
    return;
  }
  ok_ = manager_->Start(display);
  if (!ok_) error_ = manager_->error();
  // The toolkit learns of the manager from the root window's properties.
  Pump(100);
}

wxRect ManagedDisplay::ActiveWindow() const {
  const char* display = std::getenv("DISPLAY");
  int x = 0, y = 0, width = 0, height = 0;
  // Reads DISPLAY on every call; the rectangle comes from a separate X connection, not the
  // toolkit's.
  if (!display || !WindowManagerProcess::ActiveWindowRect(display, &x, &y, &width, &height)) return wxRect();
  return wxRect(x, y, width, height);
}

ManagedDisplay::~ManagedDisplay() {
  manager_->Stop();
  // wxTheApp may be null when the toolkit never started, and then nothing can be pumped.
  if (wxTheApp) Pump(50);
}

void KeepScreenshot(wxWindow* window, const std::string& name) {
  const char* dir = std::getenv("TESSARAN_SCREENSHOT_DIR");
  // Without the variable set this does nothing and cannot fail the test.
  if (dir && *dir) {
    EXPECT_TRUE(ScreenshotOf(window, std::string(dir) + "/" + name));
  }
}

}  // namespace windowrig

void WindowTest::SetUp() {
  std::string why;
  // A fatal failure in SetUp keeps the test body from running.
  if (!windowrig::EnsureApp(&why)) FAIL() << "no test display: " << why;
  frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxSize(800, 600));
  frame->Show();
  // Waits up to two seconds for the frame to be mapped, then 50 ms more for its paints; a timeout
  // does not fail the test.
  windowrig::PumpUntil([&] { return frame->IsShownOnScreen(); }, 2000);
  windowrig::Pump(50);
}

void WindowTest::TearDown() {
  // Destroy defers deletion to idle time, which the pump that follows provides.
  if (frame) frame->Destroy();
  frame = nullptr;
  if (wxTheApp) windowrig::Pump(20);
}
