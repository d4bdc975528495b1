#include "core/image/ImageLayout.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Buffers from this size on are laid on huge pages where the system offers them: touching a
// canvas of hundreds of megabytes page by page costs a fault per 4 KiB.
constexpr size_t kHugePageBytes = size_t(2) << 20;
constexpr size_t kHugeBufferBytes = size_t(16) << 20;

void* AllocateBytes(size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kHugeBufferBytes) {
    void* data = nullptr;
    if (posix_memalign(&data, kHugePageBytes, bytes) != 0) return nullptr;
    madvise(data, bytes & ~(kHugePageBytes - 1), MADV_HUGEPAGE);  // advice only: failure changes nothing
    return data;
  }
#endif
  return std::malloc(bytes);
}

}  // namespace

bool AllocatePixelBuffer(void*& data, bool& ownsData, size_t& capacity, int32_t height, int32_t stride, bool reuse) {
  size_t bytes = 0;
  const bool sized = BufferBytes(height, stride, &bytes);
  if (sized && reuse && ownsData && data && capacity >= bytes) return true;
  if (ownsData) std::free(data);
  data = nullptr;
  ownsData = false;
  capacity = 0;
  if (!sized) return false;
  if (bytes == 0) return true;
  data = AllocateBytes(bytes);
  if (!data) return false;
  ownsData = true;
  capacity = bytes;
  return true;
}
