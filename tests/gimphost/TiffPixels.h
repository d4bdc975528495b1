#pragma once
// The samples of a TIFF file as raw bytes, whatever their type: enough to tell whether two exports
// of one layer hold the same values at every precision.
#include <cstdint>
#include <string>
#include <vector>

namespace gimptest {

struct TTiffPixels {
  int32_t width = 0, height = 0;
  int32_t pixelBytes = 0;  // samples per pixel times bytes per sample
  int32_t bitsPerSample = 0, samplesPerPixel = 0, sampleFormat = 1;
  std::vector<uint8_t> bytes;  // rows without padding

  // The first page of the given size (a layered image is exported one layer per page); false when
  // there is none or it cannot be read as one plane of contiguous samples.
  bool Load(const std::string& path, int32_t pageWidth, int32_t pageHeight);
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return bytes.data() + (static_cast<size_t>(y) * width + x) * pixelBytes;
  }
  bool SamePixel(const TTiffPixels& other, int32_t x, int32_t y) const;
};

}  // namespace gimptest
