/*
 * Walks the chunk list by offset, reading only each chunk's 8-byte length and type, and checks
 * each declared length against the file size from fstat. The walk stops at the first IEND.
 */
#include "core/image/PngChunkCheck.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint64_t kMaxChunk = 0x7FFFFFFFu;

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         static_cast<uint32_t>(p[3]);
}

}  // namespace

bool PngChunksInsideFile(FILE* file) {
  struct stat st;
  if (!file || fstat(fileno(file), &st) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  uint8_t head[8];
  // A short read or a different signature returns true, leaving the rejection to the reader.
  if (std::fread(head, 1, sizeof head, file) != sizeof head || std::memcmp(head, kSignature, 8) != 0) return true;
  uint64_t at = 8;
  // Twelve bytes frame each chunk: the length, type and CRC fields. For a 100-byte file with a
  // 200-byte chunk at offset 8, 8 + 12 + 200 = 220 > 100, so the check returns false.
  while (at + 8 <= size) {
    uint8_t chunk[8];
    // A failed seek or read in the middle of the walk lets the file through.
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8) return true;
    const uint64_t length = Be32(chunk);
    if (length > kMaxChunk || at + 12 + length > size) return false;  // data and CRC must fit
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return true;  // cut short between chunks: the reader decides
}
