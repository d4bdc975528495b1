/*
 * Builds the test host's one-layer document and reads it back. Layout maps a mode to its channel
 * count, sample size and colour space. Build converts each RGB pixel with hostcolor::FromRgb, lays
 * out its samples with Unpack, and stores them as bytes or 16-bit values. ToRgb walks the same
 * steps backwards with Pack and hostcolor::ToRgb.
 */
#include "plughost/THostDocument.h"

#include <cstring>

#include "plughost/HostColorSpaces.h"
#include "plugin/host/PluginCodes.h"

namespace {

struct TModeLayout {
  int32_t channels;
  int32_t bytesPerSample;
  ColorSpace space;
};

bool Layout(int16_t mode, TModeLayout& layout) {
  switch (mode) {
    // Duotone and indexed are kept as one gray channel, and HSL and HSB exist only at 8 bits.
    case kModeGray: case kModeDuotone: case kModeIndexed: layout = {1, 1, kColorSpaceGray}; return true;
    case kModeRgb: layout = {3, 1, kColorSpaceRgb}; return true;
    case kModeCmyk: layout = {4, 1, kColorSpaceCmyk}; return true;
    case kModeHsl: layout = {3, 1, kColorSpaceHsl}; return true;
    case kModeHsb: layout = {3, 1, kColorSpaceHsb}; return true;
    case kModeLab: layout = {3, 1, kColorSpaceLab}; return true;
    case kModeGray16: case kModeDuotone16: layout = {1, 2, kColorSpaceGray}; return true;
    case kModeRgb48: layout = {3, 2, kColorSpaceRgb}; return true;
    case kModeLab48: layout = {3, 2, kColorSpaceLab}; return true;
    case kModeCmyk64: layout = {4, 2, kColorSpaceCmyk}; return true;
    default: return false;
  }
}

// Samples of one colour in document order, from the suite's colour layout.
void Unpack(const Color8& c, int32_t channels, uint8_t* s) {
  if (channels == 1) {
    s[0] = c.c[3];
  } else if (channels == 3) {
    s[0] = c.c[1]; s[1] = c.c[2]; s[2] = c.c[3];
  } else {
    std::memcpy(s, c.c, 4);
  }
}

Color8 Pack(const uint8_t* s, int32_t channels) {
  if (channels == 1) return {{0, 0, 0, s[0]}};
  if (channels == 3) return {{0, s[0], s[1], s[2]}};
  return {{s[0], s[1], s[2], s[3]}};
}

// A 16-bit sample near v * 257 with detail below the 8-bit step that still rounds back to v.
uint16_t Fine16(uint8_t v, int32_t x, int32_t y, int32_t plane) {
  // 0 and 255 stay exact: 0-127 would wrap below 0, and 65535+127 would go past 65535.
  if (v == 0 || v == 255) return hostcolor::To16(v);
  // detail lies in -127..127, because x, y and plane are never negative here. To8 still rounds
  // back to v: v*257+127 gives v + (32385+32767)/65535 = v, and v*257-127 gives v + 382/65535 = v.
  // Example: x=1, y=0, plane 0 gives -120.
  const int32_t detail = ((x * 7 + y * 13 + plane * 29) % 255) - 127;
  return static_cast<uint16_t>(v * 257 + detail);
}

}  // namespace

int16_t THostDocument::ModeFromName(const std::string& name, int32_t depth) {
  static const struct { const char* name; int16_t mode8; int16_t mode16; } kNames[] = {
      {"gray", kModeGray, kModeGray16}, {"rgb", kModeRgb, kModeRgb48}, {"cmyk", kModeCmyk, kModeCmyk64},
      {"hsl", kModeHsl, -1}, {"hsb", kModeHsb, -1}, {"duotone", kModeDuotone, kModeDuotone16},
      {"lab", kModeLab, kModeLab48}, {"indexed", kModeIndexed, -1}};
  for (const auto& entry : kNames) {
    // Names match exactly and are case-sensitive. hsl, hsb and indexed give -1 at depth 16, and
    // any depth other than 8 or 16 gives -1.
    if (name == entry.name) return depth == 16 ? entry.mode16 : depth == 8 ? entry.mode8 : -1;
  }
  return -1;
}

bool THostDocument::Build(const TBitmap3U8& rgb, const std::vector<uint8_t>* alpha, int16_t mode, int32_t padding) {
  TModeLayout layout;
  if (!Layout(mode, layout) || padding < 0 || rgb.GetWidth() <= 0 || rgb.GetHeight() <= 0) return false;
  width_ = rgb.GetWidth();
  height_ = rgb.GetHeight();
  if (alpha && alpha->size() != static_cast<size_t>(width_) * height_) return false;
  mode_ = mode;
  channels_ = layout.channels;
  bytesPerSample_ = layout.bytesPerSample;
  // The transparency plane follows the colour channels in every pixel and has the same sample
  // size.
  planes_ = static_cast<int16_t>(channels_ + (alpha ? 1 : 0));
  rowBytes_ = width_ * PixelBytes() + padding;
  // Zero-filled, so the padding bytes at the end of each row stay 0.
  data_.assign(static_cast<size_t>(rowBytes_) * height_, 0);
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* src = rgb.RowPtr(y);
    for (int32_t x = 0; x < width_; ++x) {
      Color8 color{{0, src[3 * x], src[3 * x + 1], src[3 * x + 2]}};
      hostcolor::FromRgb(layout.space, color);
      // Room for four colour channels and transparency.
      uint8_t samples[5];
      Unpack(color, channels_, samples);
      if (alpha) samples[channels_] = (*alpha)[static_cast<size_t>(y) * width_ + x];
      uint8_t* px = Pixel(x, y);
      for (int32_t p = 0; p < planes_; ++p) {
        if (bytesPerSample_ == 1) {
          px[p] = samples[p];
        } else {
          // In 16-bit documents the transparency sample also gets Fine16 detail, since p runs over
          // every plane.
          const uint16_t v = Fine16(samples[p], x, y, p);
          // memcpy stores each 16-bit sample in the machine's byte order without needing
          // alignment, and ToRgb reads it back the same way.
          std::memcpy(px + 2 * p, &v, 2);
        }
      }
    }
  }
  return true;
}

bool THostDocument::ToRgb(TBitmap3U8& rgb, std::vector<uint8_t>* alpha) const {
  TModeLayout layout;
  if (!Layout(mode_, layout) || !rgb.Create(width_, height_, 255)) return false;
  // Starts fully opaque, so a document without a transparency plane reads back as 255 everywhere.
  if (alpha) alpha->assign(static_cast<size_t>(width_) * height_, 255);
  for (int32_t y = 0; y < height_; ++y) {
    uint8_t* dest = rgb.RowPtr(y);
    for (int32_t x = 0; x < width_; ++x) {
      const uint8_t* px = Pixel(x, y);
      uint8_t samples[5];
      for (int32_t p = 0; p < planes_; ++p) {
        if (bytesPerSample_ == 1) {
          samples[p] = px[p];
        } else {
          uint16_t v;
          std::memcpy(&v, px + 2 * p, 2);
          samples[p] = hostcolor::To8(v);
        }
      }
      // Pack takes only the colour channels; the transparency sample is copied separately below.
      Color8 color = Pack(samples, channels_);
      hostcolor::ToRgb(layout.space, color);
      dest[3 * x] = color.c[1];
      dest[3 * x + 1] = color.c[2];
      dest[3 * x + 2] = color.c[3];
      if (alpha && planes_ > channels_) (*alpha)[static_cast<size_t>(y) * width_ + x] = samples[channels_];
    }
  }
  return true;
}
