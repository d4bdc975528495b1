/*
 * Builds Targa files in memory and checks `TargaHeaderPlausible` against each one, which must give
 * 1 when the header and data are consistent and 0 otherwise. For each refused case, the image
 * loader must also fail on the same file. The two `Targa` builders and `GreyRuns` produce the
 * header bytes and the run-length data used by the cases.
 */
#include "core/image/TargaHeaderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"

namespace {

// An 18-byte header followed by `extra` bytes of data.
std::vector<uint8_t> Targa(uint8_t idLength, uint8_t mapType, uint8_t type, uint16_t mapLength, uint8_t mapBits,
                           uint16_t width, uint16_t height, uint8_t depth, size_t extra) {
  // The header fields are: ID length, map type, image type, map start (0), map length
  // (little-endian), map entry bits, origin (0, 0), width and height (little-endian), depth, and
  // descriptor 0.
  std::vector<uint8_t> b = {idLength, mapType, type, 0, 0,
                            static_cast<uint8_t>(mapLength), static_cast<uint8_t>(mapLength >> 8), mapBits,
                            0, 0, 0, 0,
                            static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                            static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), depth, 0};
  b.resize(b.size() + extra, 0x55);
  return b;
}

// The same header followed by the given data.
std::vector<uint8_t> Targa(uint8_t idLength, uint8_t type, uint16_t width, uint16_t height, uint8_t depth,
                           const std::vector<uint8_t>& data) {
  // Map type 0 and map length 0: these files have no colour map.
  std::vector<uint8_t> b = Targa(idLength, 0, type, 0, 0, width, height, depth, 0);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Run-length packets of one grey value covering `pixels` pixels, after an ID field of idLength.
std::vector<uint8_t> GreyRuns(uint8_t idLength, uint32_t pixels) {
  std::vector<uint8_t> d(idLength, 'i');
  // A packet covers at most 128 pixels. For example, 300 pixels give the packet bytes 0xFF, 0xFF,
  // 0xAB (runs of 128, 128 and 44), each followed by the grey value.
  for (; pixels > 0; pixels -= std::min<uint32_t>(pixels, 128)) {
    d.push_back(static_cast<uint8_t>(0x80 | (std::min<uint32_t>(pixels, 128) - 1)));
    d.push_back(0x55);
  }
  return d;
}

TEST(TargaHeaderCheck, HeadersTheReaderWouldTrustBeyondTheFileAreRefused) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool plausible;
  };
  // Uncompressed 4x2 at 24 bits needs 4*2*3 = 24 data bytes, so 23 is one short. In the RLE cases,
  // 0x84 is a run of 5 over a 2x2 image of 4 pixels. In the 4x2 case, a run of 6 (0x85) followed
  // by a raw packet of 2 (0x01) fills exactly 8 pixels, so a run may cross a row. The map case
  // needs 4 entries of 3 bytes plus 4 index bytes.
  const TCase cases[] = {
      {"uncompressed 4x2 RGB", Targa(0, 0, 2, 0, 0, 4, 2, 24, 24), true},
      {"uncompressed pixels cut short", Targa(0, 0, 2, 0, 0, 4, 2, 24, 23), false},
      {"RLE grey with data", Targa(3, 11, 64, 64, 8, GreyRuns(3, 64 * 64)), true},
      {"RLE packets ending before the last pixel", Targa(3, 11, 64, 64, 8, GreyRuns(3, 64 * 64 - 1)), false},
      {"RLE raw packet cut short", Targa(0, 10, 8, 8, 16, {0x01, 0x12, 0x34, 0x56}), false},
      {"RLE packet past the last pixel", Targa(0, 11, 2, 2, 8, {0x84, 0x20}), false},
      {"RLE packets crossing rows", Targa(0, 11, 4, 2, 8, {0x85, 0x20, 0x01, 0x40, 0x41}), true},
      {"ID field past the end", Targa(116, 0, 10, 0, 0, 8, 8, 24, 47), false},
      {"colour-mapped without a map", Targa(0, 0, 9, 77, 238, 8, 8, 8, 100), false},
      {"colour map past the end", Targa(0, 1, 1, 256, 24, 2, 2, 8, 100), false},
      {"colour-mapped with its map", Targa(0, 1, 1, 4, 24, 2, 2, 8, 12 + 4), true},
      {"unknown image type", Targa(0, 0, 5, 0, 0, 2, 2, 24, 100), false},
      {"depth that fits no type", Targa(0, 0, 2, 0, 0, 2, 2, 12, 100), false},
      {"empty size", Targa(0, 0, 2, 0, 0, 0, 2, 24, 100), false},
      {"header cut short", std::vector<uint8_t>(10, 0), false},
  };
  testsupport::TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("t.tga");
    EXPECT_EQ(CheckBytesAsFile(path, c.bytes, TargaHeaderPlausible), c.plausible ? 1 : 0);
    // The loader refuses what the check refuses, without reaching the library's reader.
    TBitmap3U8 image;
    // Plausible cases are not loaded here. Only the refusals are checked against the loader.
    if (!c.plausible) {
      EXPECT_NE(image.LoadA(path.c_str()), kLoadOk);
    }
  }
}

}  // namespace
