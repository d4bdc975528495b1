#pragma once
// PNG encoder for 8-bit RGB images read row by row. The rows are cut into strips of a fixed
// height that depends only on the width; each strip is filtered and deflated on its own (at
// the fast level, its window starting empty) and ends on a byte boundary, so the strips join
// into one standard zlib stream. Strips are encoded on several threads and written in order;
// the file's bytes do not depend on the number of threads.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// Row y of the image: 3 * width bytes, red, green, blue. Either points into the caller's
// image or fills scratch (3 * width bytes) and returns it. Called from several threads at
// once, never twice at the same time with the same scratch.
using TPngRowSource = std::function<const uint8_t*(int32_t y, uint8_t* scratch)>;

class TPngWriter {
public:
  static constexpr int kDeflateLevel = 3;
  // Strips hold about this many filtered bytes.
  static constexpr size_t kStripBytes = 512 * 1024;

  // stripBytes other than the default serves the tests.
  TPngWriter(int32_t width, int32_t height, TPngRowSource rows, size_t stripBytes = kStripBytes);

  // Writes the whole file (signature to end chunk) with up to threads threads, the calling
  // one included. False when the size is empty or beyond the format, memory runs out, or a
  // write fails; the file then holds an incomplete image.
  bool write(std::FILE* file, uint32_t threads);

  // Rows of one strip: about stripBytes filtered bytes, at least one row.
  static int32_t RowsPerStrip(int32_t width, size_t stripBytes = kStripBytes);

private:
  struct TStrip;
  class TStripQueue;

  bool prepare(TStrip* strip) const;
  bool encodeStrip(int32_t index, TStrip* strip) const;
  void runWorker(TStripQueue* queue) const;

  int32_t width;
  int32_t height;
  TPngRowSource rows;
  size_t rowBytes;
  int32_t stripRows;
  int32_t stripCount;
};
