// Random start position: a seed window for a cell without any known surroundings.
#include "core/engine/TSynthesizer.h"

namespace {

// Start offset along one axis: a random position at least one cell from both ends when there is
// room, otherwise the raw draw past the first cell (unsigned arithmetic).
uint32_t StartOffset(uint32_t draw, int32_t room, int32_t cell) {
  const int32_t span = room - 2 * cell;
  if (span > 0) return draw % static_cast<uint32_t>(span) + static_cast<uint32_t>(cell);
  return draw + static_cast<uint32_t>(cell);
}

}  // namespace

bool TSynthesizer::randomStart(TSourcePick* pick) {
  const size_t n = seeds.size();
  if (n == 0 || grids.empty()) return false;
  const int32_t cw = grids[0].cellWidth;
  const int32_t ch = grids[0].cellHeight;
  const size_t first = nextRandom() % n;
  for (size_t t = 0; t < n; ++t) {
    const size_t i = (first + t) % n;
    const TBitmap3& image = *seeds[i].image;
    const int32_t ax = image.GetWidth() - cw;
    const int32_t ay = image.GetHeight() - ch;
    const uint32_t x0 = StartOffset(nextRandom(), ax, cw);
    const uint32_t y0 = StartOffset(nextRandom(), ay, ch);
    if (ax <= 0 || ay <= 0) continue;
    const std::vector<const TBitmap1U8*>& maskLevels = searchArrays[i].maskLevels;
    const TBitmap1U8* mask = maskLevels.empty() ? nullptr : maskLevels[0];
    // A table of disabled-pixel counts makes each window test constant time; without memory for
    // it the windows are tested pixel by pixel.
    const bool counted = mask && buildDisabledSums(*mask);
    for (int32_t row = 0; row < ay; ++row) {
      const int32_t y = static_cast<int32_t>((static_cast<uint32_t>(row) + y0) % static_cast<uint32_t>(ay));
      for (int32_t col = 0; col < ax; ++col) {
        const int32_t x = static_cast<int32_t>((static_cast<uint32_t>(col) + x0) % static_cast<uint32_t>(ax));
        if (mask && !windowEnabled(*mask, counted, x, y, cw, ch)) continue;
        pick->entry = static_cast<int32_t>(i);
        pick->x = x;
        pick->y = y;
        pick->error = 0;
        return true;
      }
    }
  }
  return false;
}

bool TSynthesizer::buildDisabledSums(const TBitmap1U8& mask) {
  const int32_t w = mask.width;
  const int32_t h = mask.height;
  if (!disabledSums_.CreateReuse(w + 1, h + 1, 0)) return false;
  int32_t* top = disabledSums_.Row(0);
  for (int32_t x = 0; x <= w; ++x) top[x] = 0;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* in = mask.Row(y);
    const int32_t* above = disabledSums_.Row(y);
    int32_t* out = disabledSums_.Row(y + 1);
    int32_t rowCount = 0;
    out[0] = 0;
    for (int32_t x = 0; x < w; ++x) {
      rowCount += in[x] != 255;
      out[x + 1] = above[x + 1] + rowCount;
    }
  }
  return true;
}

bool TSynthesizer::windowEnabled(const TBitmap1U8& mask, bool counted, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!counted) return mask.IsUniform(MakeRect(x, y, w, h), 255);
  const int32_t* r0 = disabledSums_.Row(y);
  const int32_t* r1 = disabledSums_.Row(y + h);
  return r1[x + w] - r1[x] - r0[x + w] + r0[x] == 0;
}
