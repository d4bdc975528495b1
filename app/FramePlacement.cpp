/*
 * Turns the stored window placement, or a default of 85 % of the screen, into a rectangle fitted
 * to the screen.
 */
#include "app/FramePlacement.h"

#include <algorithm>

#include "ui/TSettingsStore.h"

namespace {

wxRect Centred(const wxSize& size, const wxRect& screen) {
  // On a 1920 × 1080 screen at 0, 0, the default 1632 × 918 lands at 144, 81.
  return wxRect(screen.x + (screen.width - size.x) / 2, screen.y + (screen.height - size.y) / 2, size.x, size.y);
}

}  // namespace

wxRect FramePlacement(const TSettingsStore& store, const wxRect& screen) {
  int32_t x = 0, y = 0, width = 0, height = 0;
  if (!store.ReadWindowPlacement(x, y, width, height)) {
    return Centred(wxSize(screen.width * 85 / 100, screen.height * 85 / 100), screen);
  }
  // Shrinking first guarantees the clamps below can fit the window.
  width = std::min(width, screen.width);
  height = std::min(height, screen.height);
  if (x == -1 && y == -1) return Centred(wxSize(width, height), screen);
  // The right edge is pulled in first and the left edge wins after it: x 1800, width 400 on a
  // 1920-wide screen gives 1520.
  x = std::max(screen.x, std::min(x, screen.GetRight() + 1 - width));
  y = std::max(screen.y, std::min(y, screen.GetBottom() + 1 - height));
  return wxRect(x, y, width, height);
}
