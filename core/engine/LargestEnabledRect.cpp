#include <cstdlib>
#include <new>
#include <vector>

#include "core/engine/TSearchArrayList.h"

// Exact search over the maximal rectangles: for each row as the bottom edge, the run of enabled
// pixels above each column is a bar, and every maximal rectangle is some bar widened left and
// right while its neighbours are at least as tall (found with a stack of rising bars). A greedy
// growth from each top-left corner missed the large part of a mask whose enabled area has a
// slanted or ragged top edge, as a straightened seed's mask has.
bool largestEnabledRect(const TBitmap1U8& mask, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const int32_t W = mask.width, H = mask.height;
  if (W <= 0 || H <= 0) return true;
  std::vector<int32_t> bars, stack;
  try {
    bars.assign(static_cast<size_t>(W) + 1, 0);  // the extra bar of height 0 empties the stack
    stack.reserve(static_cast<size_t>(W) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint64_t best = 0;
  for (int32_t y = 0; y < H; ++y) {
    const uint8_t* row = mask.Row(y);
    for (int32_t x = 0; x < W; ++x) bars[x] = row[x] == 255 ? bars[x] + 1 : 0;
    stack.clear();
    for (int32_t x = 0; x <= W; ++x) {
      while (!stack.empty() && bars[stack.back()] >= bars[x]) {
        const int64_t h = bars[stack.back()];
        stack.pop_back();
        const int64_t left = stack.empty() ? 0 : stack.back() + 1;
        const int64_t w = x - left;
        if (h == 0) continue;
        const uint64_t score = static_cast<uint64_t>(w * h + std::llabs(w - h));
        if (score > best) {
          best = score;
          *width = static_cast<int32_t>(w);
          *height = static_cast<int32_t>(h);
        }
      }
      stack.push_back(x);
    }
  }
  return true;
}
