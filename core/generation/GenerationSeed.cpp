/*
 * Draws a nonzero random seed for a generation by reseeding engine stream 0 with the sum of
 * wall-clock seconds, milliseconds since boot and the calling thread's id, then taking that
 * stream's next value.
 */
#include "core/generation/GenerationSeed.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "core/engine/TEngineContext.h"

namespace {

// TGenerationSession::Start reads a randomSeed of 0 as a request for a fresh seed, so a drawn 0 is
// replaced by this value.
constexpr uint32_t kZeroSeedReplacement = 1000;

uint32_t MillisSinceStart() {
  timespec ts{};
  // The boot clock is tried first and the monotonic clock second; the function gives 0 when both
  // fail.
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0 && clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

}  // namespace

uint32_t DrawGenerationSeedFrom(TEngineContext& context, uint32_t timeSeconds, uint32_t millisSinceStart,
                                uint32_t threadId) {
  context.reseed(0, timeSeconds + millisSinceStart + threadId);
  const uint32_t value = context.nextRandom(0);
  return value != 0 ? value : kZeroSeedReplacement;
}

uint32_t DrawGenerationSeed(TEngineContext& context) {
  return DrawGenerationSeedFrom(context, static_cast<uint32_t>(std::time(nullptr)), MillisSinceStart(),
                                CurrentThreadId());
}
