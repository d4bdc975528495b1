#include "cli/TPageWarmer.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Pages are mapped a slice at a time, so that Stop takes effect soon.
constexpr size_t kSliceBytes = size_t(16) << 20;
constexpr uintptr_t kPageBytes = 4096;

}  // namespace

void TPageWarmer::Start(void* data, size_t bytes) {
  Stop();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kPageBytes - 1) & ~(kPageBytes - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPageBytes - 1);
  if (!data || last <= first) return;
  stop_ = false;
  try {
    thread_ = std::thread(&TPageWarmer::Run, this, reinterpret_cast<uint8_t*>(first), reinterpret_cast<uint8_t*>(last));
  } catch (...) {
    // No thread: the pages are mapped by the first writes, as without warming.
  }
#else
  (void)data;
  (void)bytes;
#endif
}

void TPageWarmer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void TPageWarmer::Run(uint8_t* begin, uint8_t* end) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // The lowest priority of this thread alone: it uses a core only while the work leaves it idle.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
  for (uint8_t* slice = begin; slice < end && !stop_; slice += kSliceBytes) {
    const size_t left = static_cast<size_t>(end - slice);
    const size_t length = left < kSliceBytes ? left : kSliceBytes;
    if (madvise(slice, length, MADV_POPULATE_WRITE) != 0) break;  // not offered by this kernel
  }
#else
  (void)begin;
  (void)end;
#endif
}
