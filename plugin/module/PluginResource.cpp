// The module's resource: the property list that tells a host what the module is.
#include "plugin/host/PluginResource.h"

namespace {

// Little-endian fields; four-character codes reversed; every property's data padded to 4 bytes.
constexpr char kPropertyList[] =
    "\x01\x00"              // signature
    "\x00\x00\x00\x00"      // version
    "\x08\x00\x00\x00"      // property count
    // A filter module.
    "MIB8" "dnik" "\x00\x00\x00\x00" "\x04\x00\x00\x00" "MFB8"
    // Menu item.
    "MIB8" "eman" "\x00\x00\x00\x00" "\x10\x00\x00\x00" "\x0b" "Tessaran..." "\x00\x00\x00\x00"
    // Menu category.
    "MIB8" "gtac" "\x00\x00\x00\x00" "\x0c\x00\x00\x00" "\x08" "Tessaran" "\x00\x00\x00"
    // Version 0x00010008.
    "MIB8" "srev" "\x00\x00\x00\x00" "\x04\x00\x00\x00" "\x08\x00\x01\x00"
    // Entry point.
    "MIB8" "68xw" "\x00\x00\x00\x00" "\x0c\x00\x00\x00" "PluginMain\x00\x00"
    // Modes the filter is enabled for.
    "MIB8" "lbne" "\x00\x00\x00\x00" "\x90\x00\x00\x00"
    "in (PSHOP_ImageMode, GrayScaleMode, RGBMode, CMYKMode, HSLMode, HSBMode, DuotoneMode, LabMode, "
    "Gray16Mode, RGB48Mode, CMYK64Mode, Lab48Mode)"
    "\x00\x00\x00\x00"
    // Case information for seven cases: straight data in and out, the output not prefilled with the
    // input, blank data accepted.
    "MIB8" "icif" "\x00\x00\x00\x00" "\x1c\x00\x00\x00"
    "\x01\x01\x03\x00" "\x01\x01\x03\x00" "\x01\x01\x03\x00" "\x01\x01\x03\x00"
    "\x01\x01\x03\x00" "\x01\x01\x03\x00" "\x01\x01\x03\x00"
    // Supported modes: grayscale, RGB, CMYK, HSL, HSB, duotone, Lab.
    "MIB8" "edom" "\x00\x00\x00\x00" "\x04\x00\x00\x00" "\x5e\xc0\x00\x00";

}  // namespace

extern "C" __attribute__((visibility("default"))) const PluginResourceBlock PluginResource = {
    {'P', 'I', 'P', 'L'}, 16000, 1033, sizeof(kPropertyList) - 1, kPropertyList};
