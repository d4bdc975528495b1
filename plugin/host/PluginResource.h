#pragma once
// How a module makes its resource known: an exported object named kPluginResourceSymbol describing
// one resource block. The property list inside is little-endian: a 16-bit 1, a 32-bit version 0, a
// 32-bit property count, then each property as vendor code, key, 32-bit id, 32-bit data length and
// the data padded to a multiple of 4 bytes. Four-character codes are stored with their bytes
// reversed ("8BIM" as "MIB8").
#include <cstdint>

extern "C" {

constexpr const char* kPluginResourceSymbol = "PluginResource";
constexpr const char* kPluginMainSymbol = "PluginMain";

struct PluginResourceBlock {
  char type[4];  // "PIPL"
  int32_t id;
  int32_t language;
  uint32_t size;
  const void* bytes;
};

}  // extern "C"
