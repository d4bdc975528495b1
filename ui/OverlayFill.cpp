/*
 * Tests and flood-fills pixels of a three-channel mask in which pure white means enabled. The fill
 * works on spans: it pops a seed, whitens the whole disabled run of that row, then pushes one seed
 * for each disabled run directly above and below.
 */
#include "ui/OverlayFill.h"

#include <new>
#include <vector>

namespace {

inline bool Enabled(const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

}  // namespace

bool IsEnabledPixel(const TBitmap3U8& overlay, int32_t x, int32_t y) { return Enabled(overlay.PixelPtr(x, y)); }

bool FillDisabledRegion(TBitmap3U8& overlay, int32_t x, int32_t y) {
  const int32_t w = overlay.GetWidth(), h = overlay.GetHeight();
  // A start outside the image, or on a pixel already enabled, leaves nothing to fill and counts as
  // success.
  if (x < 0 || y < 0 || x >= w || y >= h || IsEnabledPixel(overlay, x, y)) return true;
  struct Seed {
    int32_t x, y;
  };
  std::vector<Seed> stack;
  try {
    stack.reserve(1024);
    stack.push_back({x, y});
    while (!stack.empty()) {
      const Seed s = stack.back();
      stack.pop_back();
      uint8_t* row = overlay.RowPtr(s.y);
      // A seed may have been whitened by another span after it was pushed; skipping it avoids
      // refilling.
      if (Enabled(row + 3 * s.x)) continue;
      // Widen to the whole disabled span of this row, whiten it, then look above and below.
      int32_t left = s.x, right = s.x;
      while (left > 0 && !Enabled(row + 3 * (left - 1))) --left;
      while (right + 1 < w && !Enabled(row + 3 * (right + 1))) ++right;
      for (int32_t i = left; i <= right; ++i) row[3 * i] = row[3 * i + 1] = row[3 * i + 2] = 255;
      for (const int32_t ny : {s.y - 1, s.y + 1}) {
        if (ny < 0 || ny >= h) continue;
        const uint8_t* other = overlay.RowPtr(ny);
        bool inSpan = false;
        for (int32_t i = left; i <= right; ++i) {
          const bool disabled = !Enabled(other + 3 * i);
          // Only the first pixel of each disabled run is pushed; above span 3..8 with 3, 4 and 7
          // disabled, seeds 3 and 7 are pushed.
          if (disabled && !inSpan) stack.push_back({i, ny});
          inSpan = disabled;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
