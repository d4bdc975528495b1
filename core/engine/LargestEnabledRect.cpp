#include <cstdlib>

#include "core/engine/TSearchArrayList.h"

namespace {

bool ColumnEnabled(const TBitmap1U8& mask, int32_t x, int32_t top, int32_t bottom) {
  for (int32_t y = top; y < bottom; ++y)
    if (mask.At(x, y) != 255) return false;
  return true;
}

bool RowEnabled(const TBitmap1U8& mask, int32_t y, int32_t left, int32_t right) {
  const uint8_t* row = mask.Row(y);
  for (int32_t x = left; x < right; ++x)
    if (row[x] != 255) return false;
  return true;
}

}  // namespace

bool largestEnabledRect(const TBitmap1U8& mask, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const int32_t W = mask.width, H = mask.height;
  if (W <= 0 || H <= 0) return true;
  TBitmap1U8 visited;
  if (!visited.Create(W, H, 1)) return false;
  visited.Fill(0);
  uint64_t best = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      if (visited.At(x, y) || mask.At(x, y) != 255) continue;
      int32_t right = x + 1, bottom = y + 1;
      for (bool grown = true; grown;) {
        grown = false;
        if (right < W && ColumnEnabled(mask, right, y, bottom)) ++right, grown = true;
        if (bottom < H && RowEnabled(mask, bottom, x, right)) ++bottom, grown = true;
      }
      visited.FillRect({x, y, right, bottom}, 1);
      const int64_t w = right - x, h = bottom - y;
      const uint64_t score = static_cast<uint64_t>(w * h + std::llabs(w - h));
      if (score > best) {
        best = score;
        *width = static_cast<int32_t>(w);
        *height = static_cast<int32_t>(h);
      }
      if (w == W) {
        y = bottom - 1;  // the scan goes on at the row after the rectangle
        break;
      }
    }
  }
  return true;
}
