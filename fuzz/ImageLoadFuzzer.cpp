// Fuzz target of the image file loader. The input becomes a file named "*.tga", so contents
// that an offered format's signature claims reach that decoder and everything else reaches the
// Targa decoder (the one chosen by name). The 8-bit load runs under a small size limit so that
// large declared sizes cost header parsing, not decoding time.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/image/TBitmap3U8.h"

namespace {

constexpr TImageSizeLimit kFuzzLimit{uint64_t{1} << 20, 4096};

std::string InputPath() {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/tessaran-fuzz-" + std::to_string(getpid()) + ".tga";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = InputPath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return 0;

  TBitmap3U8 image;
  TImageFileFormat format = kFormatOther;
  const int32_t result = image.LoadWithinA(path.c_str(), kFuzzLimit, &format);
  // A successful load has pixels within the limit; every pixel is read once.
  if (result == kLoadOk) {
    if (!image.HasPixels() || !kFuzzLimit.Allows(image.width, image.height)) __builtin_trap();
    unsigned sum = 0;
    for (int32_t y = 0; y < image.height; ++y) {
      const uint8_t* row = image.Row(y);
      for (int32_t x = 0; x < 3 * image.width; ++x) sum += row[x];
    }
    volatile unsigned sink = sum;
    (void)sink;
  }
  return 0;
}
