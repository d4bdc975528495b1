#include "core/image/TargaHeaderCheck.h"

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>

namespace {

uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

bool OneOf(uint32_t v, std::initializer_list<uint32_t> values) {
  for (uint32_t x : values)
    if (v == x) return true;
  return false;
}

}  // namespace

bool TargaHeaderPlausible(FILE* file) {
  struct stat st;
  if (!file || fstat(fileno(file), &st) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  uint8_t h[18];
  if (std::fread(h, 1, sizeof h, file) != sizeof h) return false;
  const uint32_t idLength = h[0], mapType = h[1], imageType = h[2];
  const uint32_t mapLength = Le16(h + 5), mapEntryBits = h[7];
  const uint64_t width = Le16(h + 12), height = Le16(h + 14);
  const uint32_t depth = h[16];
  if (mapType > 1 || width == 0 || height == 0) return false;
  const bool mapped = OneOf(imageType, {1, 9});
  if (mapped && (mapType != 1 || mapLength == 0 || !OneOf(depth, {8, 16}))) return false;
  if (OneOf(imageType, {2, 10}) && !OneOf(depth, {15, 16, 24, 32})) return false;
  if (OneOf(imageType, {3, 11}) && !OneOf(depth, {8, 16})) return false;
  if (!mapped && !OneOf(imageType, {2, 3, 10, 11})) return false;
  if (mapType == 1 && !OneOf(mapEntryBits, {15, 16, 24, 32})) return false;

  uint64_t needed = sizeof h + idLength + (mapType == 1 ? uint64_t{mapLength} * ((mapEntryBits + 7) / 8) : 0);
  if (imageType < 8) needed += width * height * ((depth + 7) / 8);  // uncompressed pixels
  else needed += 1;                                                 // at least one packet
  return static_cast<uint64_t>(st.st_size) >= needed;
}
