#pragma once
// What the plug-in derives from a document's colour mode.
#include <cstdint>

#include "plugin/host/ColorSpaceSuite.h"

struct TImageModeInfo {
  // Colour samples per pixel; 0 for modes the plug-in does not know.
  int32_t channels = 0;
  // Bytes per sample: 1 or 2; 0 when the mode has no conversion to RGB.
  int32_t bytesPerSample = 0;
  ColorSpace space = kColorSpaceRgb;

  // True for the modes converted to and from RGB: exactly the modes the module's enable expression
  // admits.
  bool Convertible() const { return bytesPerSample != 0; }
};

TImageModeInfo ImageModeInfo(int16_t mode);
