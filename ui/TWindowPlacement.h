#pragma once
// Where windows open: stored placements are kept on the screen, since a display may have gone or
// the stored values may be anything.
#include <wx/gdicmn.h>

class TSettingsStore;
class wxWindow;

class TWindowPlacement {
public:
  // rect shrunk to the size of screen where it is larger, then moved to lie within it.
  static wxRect OnScreen(const wxRect& rect, const wxRect& screen);
  // The stored window placement of store kept on screen; with none stored, 85 % of screen's width
  // and height, centred on it. A stored position of (-1, -1) keeps its size and is centred.
  static wxRect Stored(const TSettingsStore& store, const wxRect& screen);
  // The work area of the display that shows window (the first display without one).
  static wxRect ScreenOf(const wxWindow* window);
};
