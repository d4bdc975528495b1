#pragma once
// The largest image a load decodes, checked against the size a file declares before any
// pixel is decoded and again against what the decoder produced.
#include <cstdint>

struct TImageSizeLimit {
  uint64_t maxPixels;
  uint32_t maxSide;

  bool Allows(uint64_t width, uint64_t height) const {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
  }
};

// Any image file: a 16384 x 16384 canvas fits.
constexpr TImageSizeLimit kImageFileLimit{uint64_t{1} << 28, 32768};
