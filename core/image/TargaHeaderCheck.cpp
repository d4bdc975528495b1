/*
 * Checks a Targa file's 18-byte header against the file itself. The field values are tested first,
 * and then the offset where pixel data starts is derived. Uncompressed pixel data is checked
 * against the file size. Run-length data is checked by walking every packet with TForwardReader,
 * which reads ahead in 16 KB blocks so that skipping a packet costs no separate read.
 */
#include "core/image/TargaHeaderCheck.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <initializer_list>

namespace {

uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

bool OneOf(uint32_t v, std::initializer_list<uint32_t> values) {
  for (uint32_t x : values)
    if (v == x) return true;
  return false;
}

// Reads a file forward through a small buffer.
class TForwardReader {
public:
  explicit TForwardReader(FILE* file) : file_(file) {}

  // The next byte, or -1 at the end of the file.
  int Next() {
    if (pos_ == end_ && !Refill()) return -1;
    return buffer_[pos_++];
  }

  // False when the file ends first.
  bool Skip(size_t count) {
    while (count > 0) {
      if (pos_ == end_ && !Refill()) return false;
      const size_t take = count < end_ - pos_ ? count : end_ - pos_;
      pos_ += take;
      count -= take;
    }
    return true;
  }

private:
  bool Refill() {
    end_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    pos_ = 0;
    return end_ > 0;
  }

  FILE* file_;
  uint8_t buffer_[16384];
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Whether the run-length packets from offset on describe exactly `pixels` pixels inside the file:
// none cut short by its end, none running past the image's last pixel.
bool PacketsFit(FILE* file, uint64_t offset, uint64_t pixels, uint32_t pixelBytes) {
  // fseek takes a long, so an offset beyond LONG_MAX is refused before the cast.
  if (offset > static_cast<uint64_t>(LONG_MAX) || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
    return false;
  TForwardReader reader(file);
  while (pixels > 0) {
    const int header = reader.Next();
    if (header < 0) return false;
    // The low 7 bits hold count - 1 and the top bit marks a repeat. 0x85 is 6 copies of one stored
    // pixel, so pixelBytes are skipped; 0x05 is 6 stored pixels, so 6 pixelBytes are skipped.
    const uint32_t count = (static_cast<uint32_t>(header) & 0x7f) + 1;
    // A packet longer than the pixels still left would run past the image's last pixel.
    if (count > pixels) return false;
    const bool repeated = (header & 0x80) != 0;
    if (!reader.Skip(repeated ? pixelBytes : count * pixelBytes)) return false;
    pixels -= count;
  }
  return true;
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

  // Pixel data follows the header, the ID field and the colour map. For example, idLength 0 and
  // 256 map entries of 24 bits put it at 18 + 768 = 786.
  const uint64_t pixelsAt = sizeof h + idLength + (mapType == 1 ? uint64_t{mapLength} * ((mapEntryBits + 7) / 8) : 0);
  const uint32_t pixelBytes = (depth + 7) / 8;
  // Types below 8 are uncompressed. Width and height are each at most 65535, so their product
  // times at most 4 bytes fits in 64 bits.
  if (imageType < 8) return static_cast<uint64_t>(st.st_size) >= pixelsAt + width * height * pixelBytes;
  return PacketsFit(file, pixelsAt, width * height, pixelBytes);
}
