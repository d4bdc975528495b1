/*
 * Reads just enough of a GIF header to learn its declared size before a full decode, stepping over
 * the global colour table and any extension blocks up to the first image descriptor. HasSizeProbe
 * and ProbeDeclaredSize agree on the one probed format; every other format gives kNoProbe.
 */
#include "core/image/ImageHeaderProbe.h"

#include <algorithm>

namespace {

bool ReadBytes(FILE* file, uint8_t* buf, size_t n) { return std::fread(buf, 1, n, file) == n; }

// Little-endian: bytes 0x40 0x01 give 320.
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

bool Skip(FILE* file, long n) { return std::fseek(file, n, SEEK_CUR) == 0; }

// The larger of the logical screen and the first frame, each side separately.
TProbeResult ProbeGif(FILE* file, uint32_t* width, uint32_t* height) {
  uint8_t head[13];
  if (!ReadBytes(file, head, sizeof head) || head[0] != 'G' || head[1] != 'I' || head[2] != 'F') {
    return TProbeResult::kUnreadable;
  }
  *width = Le16(head + 6);
  *height = Le16(head + 8);
  // Bit 7 of the packed byte flags a global colour table of 3 * 2^(n+1) bytes, n being the low
  // three bits; n = 7 gives 3 << 8 = 768 bytes skipped.
  if ((head[10] & 0x80) && !Skip(file, 3L << ((head[10] & 7) + 1))) return TProbeResult::kUnreadable;
  for (;;) {
    uint8_t tag;
    if (!ReadBytes(file, &tag, 1)) return TProbeResult::kUnreadable;
    // An image descriptor: after the tag come left, top, width and height as 16-bit fields, so
    // width sits at desc[4] and height at desc[6].
    if (tag == 0x2C) {
      uint8_t desc[9];
      if (!ReadBytes(file, desc, sizeof desc)) return TProbeResult::kUnreadable;
      *width = std::max(*width, Le16(desc + 4));
      *height = std::max(*height, Le16(desc + 6));
      return TProbeResult::kOk;
    }
    if (tag != 0x21) return TProbeResult::kOk;  // trailer or junk: no frame to allocate
    uint8_t label;
    if (!ReadBytes(file, &label, 1)) return TProbeResult::kUnreadable;
    // Extension data is a chain of sub-blocks, each led by its length byte; a zero length ends the
    // chain.
    for (;;) {
      uint8_t size;
      if (!ReadBytes(file, &size, 1)) return TProbeResult::kUnreadable;
      if (size == 0) break;
      if (!Skip(file, size)) return TProbeResult::kUnreadable;
    }
  }
}

}  // namespace

bool HasSizeProbe(FREE_IMAGE_FORMAT fif) { return fif == FIF_GIF; }

TProbeResult ProbeDeclaredSize(FREE_IMAGE_FORMAT fif, FILE* file, uint32_t* width, uint32_t* height) {
  switch (fif) {
    case FIF_GIF:
      return ProbeGif(file, width, height);
    default:
      return TProbeResult::kNoProbe;
  }
}
