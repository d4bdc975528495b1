/*
 * Formats each field of the main window's status line from plain values, with no window state of
 * its own.
 */
#include "app/MainWindowStatus.h"

#include <cmath>

namespace {

// lround returns long, hence %ld; 63.5 shows as 64.
wxString Percent(float value) { return wxString::Format("%ld", std::lround(value)); }

}  // namespace

wxString StatusCanvasSize(int width, int height) {
  return wxString::Format(wxString::FromUTF8("%d \u00d7 %d px"), width, height);
}

wxString StatusZoom(int32_t zoom) {
  // 65536 is 100 %, and adding 32768 rounds half up: 163840 gives 16416768 / 65536, which is 250.
  // The widening to long long keeps zoom × 100 from overflowing.
  return wxString::Format("Zoom %lld %%", (static_cast<long long>(zoom) * 100 + 32768) / 65536);
}

wxString StatusSelection(const TRect* selection) {
  if (!selection) return wxString();
  // The width is right − left, so right and bottom lie one past the selection.
  return wxString::Format(wxString::FromUTF8("Selection %d \u00d7 %d at %d, %d"), selection->right - selection->left,
                          selection->bottom - selection->top, selection->left, selection->top);
}

wxString StatusScaleSnaps(const std::vector<TPlugPanel::TSeedScaleSnap>& snaps) {
  if (snaps.empty()) return wxString();
  wxString text;
  for (const TPlugPanel::TSeedScaleSnap& s : snaps) {
    // Only the first entry starts with a capital "Seed"; every entry ends in "; " so the closing
    // phrase follows the last one.
    text += wxString::Format(wxString::FromUTF8("%s %d: scale %s \u00d7 %s %% \u2192 %s \u00d7 %s %%; "),
                             text.empty() ? "Seed" : "seed", s.seed + 1, Percent(s.oldH), Percent(s.oldV),
                             Percent(s.newH), Percent(s.newV));
  }
  return text + "snapped to whole pattern repeats across the new canvas";
}
