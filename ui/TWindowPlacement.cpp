/*
 * Computes window rectangles from stored settings and a screen rectangle. Each rectangle is
 * clamped or centred so the window opens fully inside that screen.
 */
#include "ui/TWindowPlacement.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/window.h>

#include "ui/TSettingsStore.h"

namespace {

wxRect Centred(const wxSize& size, const wxRect& screen) {
  return wxRect(screen.x + (screen.width - size.x) / 2, screen.y + (screen.height - size.y) / 2, size.x, size.y);
}

}  // namespace

wxRect TWindowPlacement::OnScreen(const wxRect& rect, const wxRect& screen) {
  const int width = std::min(rect.width, screen.width);
  const int height = std::min(rect.height, screen.height);
  // E.g. screen x 0 and width 1920, rect x 1800 and width 400: x becomes min(1800, 1520) = 1520,
  // so the window's right edge meets the screen's.
  const int x = std::max(screen.x, std::min(rect.x, screen.GetRight() + 1 - width));
  const int y = std::max(screen.y, std::min(rect.y, screen.GetBottom() + 1 - height));
  return wxRect(x, y, width, height);
}

wxRect TWindowPlacement::Stored(const TSettingsStore& store, const wxRect& screen) {
  int32_t x = 0, y = 0, width = 0, height = 0;
  if (!store.ReadWindowPlacement(x, y, width, height)) {
    // E.g. a 1920 x 1040 work area gives a 1632 x 884 window at offset (144, 78).
    return Centred(wxSize(screen.width * 85 / 100, screen.height * 85 / 100), screen);
  }
  if (x == -1 && y == -1) return Centred(wxSize(std::min(width, screen.width), std::min(height, screen.height)), screen);
  return OnScreen(wxRect(x, y, width, height), screen);
}

wxRect TWindowPlacement::ScreenOf(const wxWindow* window) {
  int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  // A window that lies on no display, or no window at all, falls back to the first display.
  if (index == wxNOT_FOUND) index = 0;
  const wxDisplay display(static_cast<unsigned>(index));
  const wxRect area = display.GetClientArea();
  // An empty client area falls back to the display's full geometry.
  return area.IsEmpty() ? display.GetGeometry() : area;
}
