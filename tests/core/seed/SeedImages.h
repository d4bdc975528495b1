#pragma once
// Synthetic and photographic seed images shared by the seed tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/image/TBitmap3U8.h"

namespace seedimages {

// A w x h image whose every pixel is grey level f(x, y).
inline std::unique_ptr<TBitmap3U8> Grey(int32_t w, int32_t h, const std::function<int32_t(int32_t, int32_t)>& f) {
  auto img = std::make_unique<TBitmap3U8>();
  if (!img->Create(w, h)) return nullptr;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t v = f(x, y);
      const uint8_t g = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
      img->SetPixel8(x, y, g, g, g);
    }
  return img;
}

// A lattice of dark squares (tile joints) with the given periods.
inline std::unique_ptr<TBitmap3U8> Tiles(int32_t w, int32_t h, int32_t px, int32_t py) {
  return Grey(w, h, [px, py](int32_t x, int32_t y) { return (x % px < px / 4 || y % py < py / 4) ? 40 : 210; });
}

// Stripes that repeat across one axis only: every column (vertical) or row has one of period
// random grey levels, chosen by its coordinate modulo period, and every pixel up to +-noise
// of grain; with texture, a smooth random texture of up to +-30 on top (values on a 6-pixel
// grid, interpolated).
inline std::unique_ptr<TBitmap3U8> Stripes(int32_t w, int32_t h, int32_t period, bool vertical, int32_t noise,
                                           bool texture, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<int32_t> levels(static_cast<size_t>(period));
  for (int32_t& l : levels) l = 40 + static_cast<int32_t>(rng() % 176);
  const int32_t gw = w / 6 + 2, gh = h / 6 + 2;
  std::vector<int32_t> grid(static_cast<size_t>(gw) * gh);
  for (int32_t& g : grid) g = static_cast<int32_t>(rng() % 61) - 30;
  std::vector<int32_t> grain(static_cast<size_t>(w) * h);
  for (int32_t& n : grain) n = static_cast<int32_t>(rng() % (2 * noise + 1)) - noise;
  auto g = [&](int32_t i, int32_t j) { return grid[static_cast<size_t>(j) * gw + i]; };
  return Grey(w, h, [&](int32_t x, int32_t y) {
    int32_t v = levels[static_cast<size_t>((vertical ? x : y) % period)] + grain[static_cast<size_t>(y) * w + x];
    if (texture) {
      const int32_t gx = x / 6, gy = y / 6, fx = x % 6, fy = y % 6;
      v += ((g(gx, gy) * (6 - fx) + g(gx + 1, gy) * fx) * (6 - fy) +
            (g(gx, gy + 1) * (6 - fx) + g(gx + 1, gy + 1) * fx) * fy) / 36;
    }
    return v;
  });
}

// A photograph from the shared texture folder; null when it cannot be read.
inline std::unique_ptr<TBitmap3U8> Photo(const std::string& path) {
  auto img = std::make_unique<TBitmap3U8>();
  if (img->LoadA(path.c_str()) != kLoadOk) return nullptr;
  return img;
}

}  // namespace seedimages
