// Mapping a buffer's pages in the background leaves its bytes as they were, also those written
// while it runs.
#include "cli/TPageWarmer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

TEST(TPageWarmerTest, BytesWrittenBeforeAndDuringTheWarmingStay) {
  constexpr size_t kBytes = size_t(96) << 20;
  void* raw = nullptr;
  ASSERT_EQ(posix_memalign(&raw, size_t(2) << 20, kBytes), 0);
  uint8_t* data = static_cast<uint8_t*>(raw);
  // Unaligned ends: only whole pages inside the buffer are touched by the warmer.
  uint8_t* begin = data + 100;
  const size_t length = kBytes - 300;
  std::memset(begin, 0x5A, 1 << 20);
  {
    TPageWarmer warmer;
    warmer.Start(begin, length);
    // Written from the far end while the warmer works from the near one.
    for (size_t offset = length / 4096 * 4096; offset >= 4096; offset -= 4096)
      begin[offset - 1] = static_cast<uint8_t>(offset >> 12);
    warmer.Stop();
    warmer.Stop();  // a second stop does nothing
  }
  for (size_t i = 0; i < (1 << 20); ++i) ASSERT_EQ(begin[i] == 0x5A || i % 4096 == 4095, true) << i;
  for (size_t offset = length / 4096 * 4096; offset >= 4096; offset -= 4096)
    ASSERT_EQ(begin[offset - 1], static_cast<uint8_t>(offset >> 12)) << offset;
  std::free(raw);

  TPageWarmer idle;
  idle.Start(nullptr, 0);  // nothing to warm
  idle.Stop();
}

}  // namespace
