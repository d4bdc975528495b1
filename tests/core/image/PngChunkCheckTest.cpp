/*
 * Builds PNG byte streams by writing a real 8x6 image, dropping its closing chunk and appending a
 * hand-made one. PngChunksInsideFile must then report 1 when each declared chunk length fits in
 * the file and 0 otherwise. For every refused stream the loader must also fail to load it.
 */
#include "core/image/PngChunkCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"

namespace {

// Writes a big-endian declared length, four type bytes, then actual data bytes plus four CRC
// bytes, all set to 0x41. The declared and actual lengths may differ, which is how oversized
// declarations are made.
std::vector<uint8_t> Chunk(const char* type, uint32_t declared, size_t actual) {
  std::vector<uint8_t> c;
  c.reserve(8 + actual + 4);
  for (int shift = 24; shift >= 0; shift -= 8) c.push_back(static_cast<uint8_t>(declared >> shift));
  for (int i = 0; i < 4; ++i) c.push_back(static_cast<uint8_t>(type[i]));
  c.resize(c.size() + actual + 4, 0x41);  // data and CRC (not checked here)
  return c;
}

TEST(PngChunkCheck, ChunksDeclaringMoreThanTheFileHoldsAreRefusedBeforeDecoding) {
  testsupport::TempDir dir;
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(8, 6));
  const std::string valid = dir.file("valid.png");
  ASSERT_TRUE(image.SaveA(valid.c_str(), kFormatPng, 100));
  std::ifstream in(valid, std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 20u);
  // An IEND chunk with no data is 12 bytes: length, type and CRC.
  const std::vector<uint8_t> withoutEnd(good.begin(), good.end() - 12);  // IEND removed

  auto with = [&](std::vector<uint8_t> chunk) {
    std::vector<uint8_t> bytes = withoutEnd;
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
  };
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool inside;
  };
  // A stream cut short between chunks, or one that is not PNG at all, still yields 1. Only
  // declared lengths that run past the end of the file give 0.
  const TCase cases[] = {
      {"a written PNG", good, true},
      {"a text chunk declaring 1.8 GB", with(Chunk("tEXt", 1852206917u, 20)), false},
      {"a length beyond the format's limit", with(Chunk("tEXt", 0x80000000u, 20)), false},
      {"a text chunk that fits, then the end", with(Chunk("tEXt", 5, 5)), true},
      {"cut short between chunks", withoutEnd, true},
      {"not a PNG", std::vector<uint8_t>(40, 7), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("t.png");
    EXPECT_EQ(CheckBytesAsFile(path, c.bytes, PngChunksInsideFile), c.inside ? 1 : 0);
    TBitmap3U8 loaded;
    if (!c.inside) {
      EXPECT_NE(loaded.LoadA(path.c_str()), kLoadOk);
    }
  }
}

}  // namespace
