#include "core/image/TPngWriter.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "core/image/PngRowFilter.h"

namespace {

void PutBigEndian(uint32_t v, uint8_t* out) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

// One chunk whose data is the given pieces in order.
bool WriteChunk(std::FILE* file, const char type[4], std::initializer_list<std::pair<const uint8_t*, size_t>> pieces) {
  size_t length = 0;
  for (const auto& piece : pieces) length += piece.second;
  if (length > 0x7FFFFFFFu) return false;
  uint8_t head[8];
  PutBigEndian(static_cast<uint32_t>(length), head);
  std::copy(type, type + 4, head + 4);
  uint32_t crc = crc32_gzip_refl(0, head + 4, 4);
  if (std::fwrite(head, 1, 8, file) != 8) return false;
  for (const auto& piece : pieces) {
    if (piece.second == 0) continue;
    crc = crc32_gzip_refl(crc, piece.first, piece.second);
    if (std::fwrite(piece.first, 1, piece.second, file) != piece.second) return false;
  }
  uint8_t tail[4];
  PutBigEndian(crc, tail);
  return std::fwrite(tail, 1, 4, file) == 4;
}

}  // namespace

// One worker's buffers and its latest strip.
struct TPngWriter::TStrip {
  std::vector<uint8_t> scratch[2];  // rows converted by the row source
  std::vector<uint8_t> zeros;       // the row above the image
  std::vector<uint8_t> work[4];     // the row under each filter but none
  std::vector<uint8_t> filtered;    // the strip's rows, each after its filter type byte
  std::vector<uint8_t> levelBuffer;  // the compressor's work memory
  std::vector<uint8_t> data;         // raw deflate, ending on a byte boundary (final for the last strip)
  size_t filteredBytes = 0;
  size_t length = 0;
};

// Hands out strip indices in order and lets finished strips write their chunks in order.
class TPngWriter::TStripQueue {
public:
  TStripQueue(std::FILE* f, int32_t count) : file(f), stripCount(count) {}

  // The next strip to encode, or -1 when all are taken or the write has failed.
  int32_t claim() {
    const int32_t index = nextClaim.fetch_add(1);
    return index < stripCount && !failed.load() ? index : -1;
  }

  // Waits for the strip's turn and writes it; strip null reports a failed encoding.
  void deliver(int32_t index, const TStrip* strip) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      turn.wait(lock, [&] { return nextWrite == index || failed.load(); });
      if (failed.load()) return;
    }
    const bool ok = strip && writeStrip(index, *strip);
    std::lock_guard<std::mutex> lock(mutex);
    if (!ok) failed.store(true);
    nextWrite = index + 1;
    turn.notify_all();
  }

  // Marks the write failed and wakes everyone waiting for a turn.
  void fail() {
    std::lock_guard<std::mutex> lock(mutex);
    failed.store(true);
    turn.notify_all();
  }

  bool succeeded() const { return !failed.load() && nextWrite == stripCount; }

private:
  // One chunk per strip; the zlib header opens the first, the checksum of all filtered bytes
  // closes the last.
  bool writeStrip(int32_t index, const TStrip& strip) {
    static const uint8_t kZlibHeader[2] = {0x78, 0x01};
    adler = isal_adler32(adler, strip.filtered.data(), strip.filteredBytes);
    uint8_t trailer[4];
    PutBigEndian(adler, trailer);
    const bool first = index == 0, last = index == stripCount - 1;
    return WriteChunk(file, "IDAT",
                      {{kZlibHeader, first ? 2u : 0u}, {strip.data.data(), strip.length}, {trailer, last ? 4u : 0u}});
  }

  std::FILE* file;
  const int32_t stripCount;
  std::atomic<int32_t> nextClaim{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable turn;
  int32_t nextWrite = 0;  // under the mutex
  uint32_t adler = 1;     // used by the thread whose turn it is
};

TPngWriter::TPngWriter(int32_t w, int32_t h, TPngRowSource source, size_t stripBytes)
    : width(w), height(h), rows(std::move(source)), rowBytes(w > 0 ? 3 * static_cast<size_t>(w) : 0),
      stripRows(RowsPerStrip(w, stripBytes)), stripCount(h > 0 ? (h + stripRows - 1) / stripRows : 0) {}

int32_t TPngWriter::RowsPerStrip(int32_t w, size_t stripBytes) {
  const size_t line = 3 * static_cast<size_t>(std::max(w, 1)) + 1;
  return static_cast<int32_t>(std::min<size_t>(std::max<size_t>(1, (stripBytes + line - 1) / line), 1 << 20));
}

bool TPngWriter::prepare(TStrip* strip) const {
  try {
    for (std::vector<uint8_t>& buffer : strip->scratch) buffer.resize(rowBytes);
    strip->zeros.assign(rowBytes, 0);
    for (std::vector<uint8_t>& buffer : strip->work) buffer.resize(rowBytes);
    const size_t filtered = static_cast<size_t>(stripRows) * (rowBytes + 1);
    strip->filtered.resize(filtered);
    strip->levelBuffer.resize(ISAL_DEF_LVL3_DEFAULT);
    // Incompressible data grows by the stored blocks' headers only.
    strip->data.resize(filtered + filtered / 1024 + 1024);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TPngWriter::encodeStrip(int32_t index, TStrip* strip) const {
  const int32_t top = index * stripRows;
  const int32_t bottom = std::min(height, top + stripRows);
  uint8_t* work[4];
  for (int k = 0; k < 4; ++k) work[k] = strip->work[k].data();
  uint8_t* out = strip->filtered.data();
  const uint8_t* prev = top > 0 ? rows(top - 1, strip->scratch[(top - 1) & 1].data()) : strip->zeros.data();
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* row = rows(y, strip->scratch[y & 1].data());
    const TPngFilter filter = FilterPngRow(row, prev, rowBytes, work);
    *out++ = static_cast<uint8_t>(filter);
    std::memcpy(out, filter == kPngFilterNone ? row : work[filter - 1], rowBytes);
    out += rowBytes;
    prev = row;
  }
  strip->filteredBytes = static_cast<size_t>(out - strip->filtered.data());

  isal_zstream zs;
  isal_deflate_stateless_init(&zs);
  zs.level = kDeflateLevel;
  zs.level_buf = strip->levelBuffer.data();
  zs.level_buf_size = static_cast<uint32_t>(strip->levelBuffer.size());
  zs.gzip_flag = IGZIP_DEFLATE;
  // The last strip ends the stream; the others end on a byte boundary with a non-final block.
  const bool last = bottom == height;
  zs.end_of_stream = last ? 1 : 0;
  zs.flush = last ? NO_FLUSH : FULL_FLUSH;
  zs.next_in = strip->filtered.data();
  zs.avail_in = static_cast<uint32_t>(strip->filteredBytes);
  zs.next_out = strip->data.data();
  zs.avail_out = static_cast<uint32_t>(strip->data.size());
  if (isal_deflate_stateless(&zs) != COMP_OK || zs.avail_in != 0) return false;
  strip->length = strip->data.size() - zs.avail_out;
  return true;
}

void TPngWriter::runWorker(TStripQueue* queue) const {
  TStrip strip;
  if (!prepare(&strip)) {
    queue->fail();
    return;
  }
  for (int32_t index = queue->claim(); index >= 0; index = queue->claim())
    queue->deliver(index, encodeStrip(index, &strip) ? &strip : nullptr);
}

bool TPngWriter::write(std::FILE* file, uint32_t threads) {
  if (!file || width <= 0 || height <= 0 || !rows || rowBytes > 0x7FFFFFFFu / 2) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[13];
  PutBigEndian(static_cast<uint32_t>(width), header);
  PutBigEndian(static_cast<uint32_t>(height), header + 4);
  header[8] = 8;   // bits per sample
  header[9] = 2;   // truecolour
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering
  header[12] = 0;  // not interlaced
  if (std::fwrite(kSignature, 1, 8, file) != 8 || !WriteChunk(file, "IHDR", {{header, sizeof header}}))
    return false;

  TStripQueue queue(file, stripCount);
  const uint32_t helpers = std::min<uint32_t>(std::max<uint32_t>(threads, 1), static_cast<uint32_t>(stripCount)) - 1;
  std::vector<std::thread> pool;
  try {
    pool.reserve(helpers);
    for (uint32_t i = 0; i < helpers; ++i) pool.emplace_back(&TPngWriter::runWorker, this, &queue);
  } catch (...) {
    // Fewer helpers than asked: the ones that started and this thread do the work.
  }
  runWorker(&queue);
  for (std::thread& t : pool) t.join();
  return queue.succeeded() && WriteChunk(file, "IEND", {});
}
