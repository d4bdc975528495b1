#pragma once
// The host's main window as the parent of the plug-in's windows. The host gives an X11 window id; the
// link wraps it for the toolkit and keeps the plug-in's dialogs above it. Dropping the link releases
// only the wrapper: the host's window is never closed or destroyed by the plug-in.
#include <cstdint>

class wxTopLevelWindow;

class THostWindowLink {
public:
  // No link when hostWindow is 0, or the display is not an X11 display.
  explicit THostWindowLink(uint64_t hostWindow);
  ~THostWindowLink();
  THostWindowLink(const THostWindowLink&) = delete;
  THostWindowLink& operator=(const THostWindowLink&) = delete;

  bool IsLinked() const { return foreign_ != nullptr; }
  // Makes window a transient of the host's window (realising it first); nothing without a link.
  void Parent(wxTopLevelWindow& window) const;

private:
  void* foreign_ = nullptr;  // GdkWindow wrapping the host's window
};
