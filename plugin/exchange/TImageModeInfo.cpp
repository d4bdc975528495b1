#include "plugin/exchange/TImageModeInfo.h"

#include "plugin/host/PluginCodes.h"

TImageModeInfo ImageModeInfo(int16_t mode) {
  switch (mode) {
    case kModeGray: return {1, 1, kColorSpaceGray};
    case kModeRgb: return {3, 1, kColorSpaceRgb};
    case kModeCmyk: return {4, 1, kColorSpaceCmyk};
    case kModeHsl: return {3, 1, kColorSpaceHsl};
    case kModeHsb: return {3, 1, kColorSpaceHsb};
    case kModeDuotone: return {1, 1, kColorSpaceGray};
    case kModeLab: return {3, 1, kColorSpaceLab};
    case kModeGray16: return {1, 2, kColorSpaceGray};
    case kModeRgb48: return {3, 2, kColorSpaceRgb};
    case kModeLab48: return {3, 2, kColorSpaceLab};
    case kModeCmyk64: return {4, 2, kColorSpaceCmyk};
    // Known layouts without a conversion. 16-bit duotone is left out of the enable expression, so a
    // host never offers the filter for it; the module refuses it too rather than handle a mode it
    // does not advertise.
    case kModeBitmap:
    case kModeIndexed:
    case kModeDuotone16: return {1, 0, kColorSpaceGray};
    case kModeMultichannel:
    case kModeMultichannel16: return {3, 0, kColorSpaceRgb};
    default: return {};
  }
}
