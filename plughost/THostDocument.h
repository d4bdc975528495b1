#pragma once
// A document as the test host keeps it: one layer of interleaved pixels in a colour mode and depth,
// with or without a transparency plane, in rows that may be padded.
#include <cstdint>
#include <string>
#include <vector>

#include "core/image/TBitmap3U8.h"

class THostDocument {
public:
  // Mode names: gray, rgb, cmyk, hsl, hsb, duotone, lab, indexed; with depth 16 the 16-bit mode of
  // the same name (gray16, rgb48, cmyk64, lab48, duotone16). Returns -1 for an unknown combination.
  static int16_t ModeFromName(const std::string& name, int32_t depth);

  // Builds the document from an RGB image. Transparency comes from alpha (same size, one byte per
  // pixel) when given. 16-bit documents get fine detail below the 8-bit step in every sample that is
  // not 0 or full, so that a pass through 8 bits shows. padding bytes follow each row.
  bool Build(const TBitmap3U8& rgb, const std::vector<uint8_t>* alpha, int16_t mode, int32_t padding);

  // Back to RGB (for writing an image file), with the transparency as an 8-bit plane when present.
  bool ToRgb(TBitmap3U8& rgb, std::vector<uint8_t>* alpha) const;

  int16_t Mode() const { return mode_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int16_t Planes() const { return planes_; }
  int32_t Channels() const { return channels_; }
  int32_t BytesPerSample() const { return bytesPerSample_; }
  int32_t PixelBytes() const { return planes_ * bytesPerSample_; }
  int32_t RowBytes() const { return rowBytes_; }
  uint8_t* Data() { return data_.data(); }
  const uint8_t* Data() const { return data_.data(); }
  uint8_t* Pixel(int32_t x, int32_t y) { return data_.data() + static_cast<size_t>(y) * rowBytes_ + static_cast<size_t>(x) * PixelBytes(); }
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    return data_.data() + static_cast<size_t>(y) * rowBytes_ + static_cast<size_t>(x) * PixelBytes();
  }

private:
  int16_t mode_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int16_t planes_ = 0;
  int32_t channels_ = 0;
  int32_t bytesPerSample_ = 1;
  int32_t rowBytes_ = 0;
  std::vector<uint8_t> data_;
};
