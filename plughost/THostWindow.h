#pragma once
// The test host's main window: a plain X11 window showing the document, whose id the host gives to
// the module as the parent for its windows. The picture is the window's background, so the X server
// repaints it while the module's modal dialog runs and the host handles no events.
#include <cstdint>
#include <string>

class TBitmap3U8;

class THostWindow {
public:
  THostWindow() = default;
  ~THostWindow();
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;

  // Opens the window on the display of $DISPLAY, showing image (reduced to fit the screen) and
  // waits until it is mapped. False without a display or on a display that is not 24-bit true colour.
  bool Open(const TBitmap3U8& image, const std::string& title);
  uint64_t Id() const { return window_; }

private:
  void* display_ = nullptr;
  uint64_t window_ = 0;
  uint64_t pixmap_ = 0;
};
