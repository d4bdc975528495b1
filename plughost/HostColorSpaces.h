#pragma once
// The test host's colour conversions: simple, deterministic formulas between 8-bit RGB and the
// document colour spaces, in the colour layout of the colour-space suite.
#include <cstdint>

#include "plugin/host/ColorSpaceSuite.h"

namespace hostcolor {

// RGB (bytes 1 to 3) to and from another space, in place.
void FromRgb(ColorSpace to, Color8& color);
void ToRgb(ColorSpace from, Color8& color);

inline uint16_t To16(uint8_t v) { return static_cast<uint16_t>(v * 257); }
inline uint8_t To8(uint16_t v) { return static_cast<uint8_t>((static_cast<uint32_t>(v) * 255 + 32767) / 65535); }

}  // namespace hostcolor
