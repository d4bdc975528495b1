#pragma once
// A window manager (openbox) on the test display, for window tests whose behaviour depends on
// one: placement, full screen, focus. It ends with the test process, even one that crashes.
#include <string>
#include <sys/types.h>

class WindowManagerProcess {
public:
  WindowManagerProcess() = default;
  ~WindowManagerProcess();
  WindowManagerProcess(const WindowManagerProcess&) = delete;
  WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

  // Starts openbox on display and waits until it manages the screen; false with a reason in
  // error().
  bool Start(const std::string& display);
  void Stop();
  const std::string& error() const { return error_; }

  // Where the window the manager made active (_NET_ACTIVE_WINDOW) shows its inside on display,
  // in screen pixels; false when none is active. Finds windows the toolkit does not list, such
  // as its native message boxes.
  static bool ActiveWindowRect(const std::string& display, int* x, int* y, int* width, int* height);

private:
  pid_t pid_ = -1;
  std::string error_;
};
