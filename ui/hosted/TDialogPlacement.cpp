#include "ui/hosted/TDialogPlacement.h"

#include "ui/TSettingsStore.h"

wxRect PluginDialogPlacement() {
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (TSettingsStore::ReadWindowPlacement(x, y, w, h, false)) return wxRect(x, y, w, h);
  const wxRect screen = wxGetClientDisplayRect();
  const int width = screen.width * 85 / 100, height = screen.height * 85 / 100;
  return wxRect(screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, width, height);
}
