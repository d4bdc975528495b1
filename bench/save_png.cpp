// Saves one image as PNG with our encoder (at each thread count given) and with the file
// library's writer, and prints the time and size of each; the outputs are read back and
// compared with the image.
//   save_png IMAGE [threads ...]   (default threads: 1 2)
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/image/ImageFile.h"
#include "core/image/ImageFileWriter.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/TPngWriter.h"

namespace {

// Steady-clock seconds since its epoch, which only mean something as differences.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Returns -1 when stat fails, and that -1 then appears in the size and percentage lines.
long long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Compares 3 * width bytes per row, ignoring any stride padding. A failed load or a different size
// gives false.
bool SameImage(const TBitmap3U8& a, const std::string& path) {
  TBitmap3U8 b;
  if (b.LoadA(path.c_str()) != 0 || a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), 3 * static_cast<size_t>(a.width)) != 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_png IMAGE [threads ...]\n");
    return 2;
  }
  TBitmap3U8 image;
  if (image.LoadA(argv[1]) != 0) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 2;
  }
  std::vector<uint32_t> threads;
  // atoi turns non-numeric arguments into 0, and that count is passed to the writer unchanged.
  for (int i = 2; i < argc; ++i) threads.push_back(static_cast<uint32_t>(std::atoi(argv[i])));
  if (threads.empty()) threads = {1, 2};
  const std::string out = "save_png_out.png";
  std::printf("%s: %dx%d\n", argv[1], image.width, image.height);

  const double libraryStart = Now();
  // The library writer runs first, and its file size is the reference for every percentage below.
  const bool libraryOk = SaveRgb24(MakeRgb24(image, image.Bounds()), out.c_str(), kFormatPng, 0);
  const double librarySeconds = Now() - libraryStart;
  const long long librarySize = FileSize(out);
  std::printf("library writer: %.3f s, %lld bytes%s\n", librarySeconds, librarySize, libraryOk ? "" : " (failed)");

  for (uint32_t count : threads) {
    // The row callback returns a pointer straight into image and does not use the buffer argument.
    TPngWriter writer(image.width, image.height,
                      [&image](int32_t y, uint8_t*) { return static_cast<const uint8_t*>(image.Row(y)); });
    const double start = Now();
    // Each encoder run replaces the same output file the library writer made, and it is then
    // measured and read back.
    const bool ok = WriteFileReplacing(out.c_str(), [&](std::FILE* file) { return writer.write(file, count); });
    const double seconds = Now() - start;
    const long long size = FileSize(out);
    std::printf("our encoder, %u threads: %.3f s, %lld bytes (%.2f %% of the library's), %s\n", count, seconds, size,
                100.0 * static_cast<double>(size) / static_cast<double>(librarySize),
                ok && SameImage(image, out) ? "reads back equal" : "FAILED");
  }
  // The output file is removed before exit, whatever the results.
  unlink(out.c_str());
  return 0;
}
