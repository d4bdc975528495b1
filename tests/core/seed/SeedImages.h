#pragma once
// Synthetic and photographic seed images shared by the seed tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// A photograph from the shared texture folder; null when it cannot be read.
inline std::unique_ptr<TBitmap3U8> Photo(const std::string& path) {
  auto img = std::make_unique<TBitmap3U8>();
  if (img->LoadA(path.c_str()) != kLoadOk) return nullptr;
  return img;
}

}  // namespace seedimages
