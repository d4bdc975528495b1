/*
 * Runs openbox as a child process on an X display for window tests, and reports where the
 * manager's active window lies. Start forks; the child silences its output, sets DISPLAY and execs
 * openbox, while the parent polls for up to ten seconds until the manager announces itself on the
 * root window or the child exits. Stop sends SIGTERM and, after about two seconds, SIGKILL, and
 * the destructor calls it. pid_ is -1 whenever no child is known to run, and error_ keeps the last
 * failure reason.
 */
#include "WindowManagerProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The window a running manager names on the root window (_NET_SUPPORTING_WM_CHECK), when that
// window also names itself: a manager that has gone leaves the root's property behind.
bool ManagerRunning(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // Reads a single window-typed value of the check property; it succeeds only on Success, type
  // XA_WINDOW and exactly one item, and it frees the returned data whether or not it was used.
  auto named = [&](Window on, Window* out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                       &data) == Success &&
                    type == XA_WINDOW && count == 1 && data;
    if (ok) *out = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return ok;
  };
  // A property read on a window that is gone raises an X error; the default handler would exit.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window child = 0, self = 0;
  // Both reads must succeed and the named child must name itself; a leftover root property
  // pointing at a destroyed window fails the second read.
  const bool running = named(DefaultRootWindow(display), &child) && named(child, &self) && self == child;
  // Flushes the requests so that any X error arrives while the silent handler is still installed,
  // before the previous one is restored.
  XSync(display, False);
  XSetErrorHandler(previous);
  return running;
}

}  // namespace

WindowManagerProcess::~WindowManagerProcess() { Stop(); }

bool WindowManagerProcess::ActiveWindowRect(const std::string& displayName, int* x, int* y, int* width, int* height) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) return false;
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window window = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && count == 1 && data) {
    window = *reinterpret_cast<Window*>(data);
  }
  if (data) XFree(data);
  bool found = false;
  XWindowAttributes attributes;
  Window child = 0;
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // Translating the window's origin (0,0) to the root gives the screen position of its inside; the
  // width and height come from its attributes.
  if (window && XGetWindowAttributes(display, window, &attributes) &&
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child)) {
    *width = attributes.width;
    *height = attributes.height;
    found = true;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found;
}

bool WindowManagerProcess::Start(const std::string& displayName) {
  // A manager that is already running counts as started, so a second openbox is never launched.
  if (pid_ > 0) return true;
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) {
    error_ = "cannot open display " + displayName;
    return false;
  }
  // The parent's pid is taken before fork so that the child can tell whether the parent died
  // before prctl took effect.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    error_ = "fork failed";
    XCloseDisplay(display);
    return false;
  }
  if (pid_ == 0) {
    // The child gets SIGTERM when the parent dies, even in a crash; the getppid check covers a
    // parent that was gone before this call.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    setenv("DISPLAY", displayName.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    // Reached only when exec fails, for instance when openbox is not installed; the parent sees
    // the exit through waitpid and stops polling.
    _exit(127);
  }
  bool running = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!running && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // A child that has already exited is reaped here; pid_ becomes -1 so that Stop never signals a
    // pid that has been reaped.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    running = ManagerRunning(display);
    if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(display);
  if (!running) {
    error_ = "openbox did not start (is the openbox package installed?)";
    // Ends a child that is still alive but never announced itself; when pid_ is already -1, Stop
    // returns at once.
    Stop();
    return false;
  }
  return true;
}

void WindowManagerProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // 200 polls of 10 ms give openbox about two seconds to exit on SIGTERM.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  // A blocking wait reaps the child after SIGKILL, so no zombie is left behind.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}
