/*
 * Drives one connection to an X server the way a person would: it searches the window tree for a
 * viewable window by title, raises and focuses it, and sends synthetic key presses through the
 * XTest extension. Every call uses the connection opened in the constructor; FindWindow and
 * WaitForWindow give 0 when it did not open, while the other calls expect IsOpen to be true.
 */
#include "gimphost/XTestDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace gimptest {
namespace {

// Windows come and go while the tree is read: a request about one that is gone fails, and the
// failure is an answer, not the end of the test program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

TXTestDisplay::TXTestDisplay(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // XSetErrorHandler is process-wide, so it covers every X connection in the test program, not
  // just this one.
  XSetErrorHandler(IgnoreError);
}

TXTestDisplay::~TXTestDisplay() {
  if (display_) XCloseDisplay(display_);
}

std::string TXTestDisplay::Title(unsigned long window) const {
  std::string title;
  // The UTF-8 _NET_WM_NAME is read first, up to 1024 32-bit units; when it is absent or empty the
  // older WM_NAME from XFetchName is used.
  const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* plain = nullptr;
    if (XFetchName(display_, window, &plain) && plain) {
      title = plain;
      XFree(plain);
    }
  }
  return title;
}

// Depth-first: a window matches when it has a matching title and is viewable; otherwise its
// children are searched in the order XQueryTree gives and the first match wins. The title is
// tested before the attributes request, so most windows cost one property read.
unsigned long TXTestDisplay::Find(unsigned long window, const std::string& part, bool exact) const {
  const std::string title = Title(window);
  XWindowAttributes attributes;
  if (!title.empty() && (exact ? title == part : title.find(part) != std::string::npos) &&
      XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable)
    return window;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  // A window that vanished makes the query fail; IgnoreError swallows the error and this branch
  // yields 0.
  if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = Find(children[i], part, exact);
  if (children) XFree(children);
  return found;
}

unsigned long TXTestDisplay::FindWindow(const std::string& part, bool exact) const {
  return display_ ? Find(DefaultRootWindow(display_), part, exact) : 0;
}

unsigned long TXTestDisplay::WaitForWindow(const std::string& part, bool exact, int seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (const unsigned long window = FindWindow(part, exact)) return window;
    // The clock is checked only after a search, so even 0 seconds searches once; searches repeat
    // every 200 ms.
    if (std::chrono::steady_clock::now() > end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

unsigned long TXTestDisplay::TransientFor(unsigned long window) const {
  Window owner = 0;
  return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

void TXTestDisplay::Focus(unsigned long window) const {
  XRaiseWindow(display_, window);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  // The requests expect no reply, so without the flush they would wait in Xlib's buffer.
  XFlush(display_);
}

void TXTestDisplay::Key(unsigned long keysym) const {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  // A press and then a release of the same keycode, with no delay, and a 40 ms pause after each
  // key to pace them.
  XTestFakeKeyEvent(display_, code, True, 0);
  XTestFakeKeyEvent(display_, code, False, 0);
  XFlush(display_);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

void TXTestDisplay::Type(const std::string& text) const {
  for (const char c : text) {
    const char name[2] = {c, 0};
    // A character's keysym is looked up by its one-letter name, but '/' is named "slash", so it is
    // mapped directly. No Shift is sent, which is why text is limited to lower case.
    Key(c == '/' ? XK_slash : XStringToKeysym(name));
  }
}

void TXTestDisplay::Press(const std::string& keyName) const { Key(XStringToKeysym(keyName.c_str())); }

}  // namespace gimptest
