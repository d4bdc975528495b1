/*
 * Gathers processor facts once at construction and owns the worker pool and the random streams,
 * each addressed by index. Out-of-range indices are ignored.
 */
#include "core/engine/TEngineContext.h"

#include <algorithm>
#include <ctime>

#include "core/engine/ProcessorInfo.h"

TEngineContext::TEngineContext() {
  const TCpuidSnapshot cpuid = ReadCpuid();
  processorCount = LogicalProcessorCount();
  // The system's topology where it has one (CPUID's topology fields are often hidden in
  // virtual machines); never more cores than logical processors.
  const uint32_t described = PhysicalCoresFromTopology(kSystemCpuRoot);
  // A topology count of 0 falls back to reading CPUID.
  physicalCores = described > 0 ? std::min(described, processorCount) : PhysicalCoresFrom(cpuid, processorCount);
  hasSSE2 = HasSse2From(cpuid);
  // Stream 0 is seeded with the time in seconds, so it differs from run to run.
  addStream(static_cast<uint32_t>(std::time(nullptr)));
}

TEngineContext::~TEngineContext() {
  // The streams are cleared before the pool is shut down.
  streams.clear();
  pool.shutdown();
}

uint32_t TEngineContext::defaultPoolThreads() const { return PoolThreadsForCores(physicalCores); }

int32_t TEngineContext::addStream(uint32_t seed) {
  try {
    // Capacity grows in steps: from 0 it becomes max(48, 1 + 24) = 48. A failed reserve or emplace
    // is caught and returns -1.
    if (streams.size() == streams.capacity())
      streams.reserve(std::max<size_t>(streams.capacity() + kGrowthStep, streams.size() + 1 + kGrowthStep / 2));
    streams.emplace_back(seed);
  } catch (...) {
    return -1;
  }
  return static_cast<int32_t>(streams.size() - 1);
}

void TEngineContext::reseed(int32_t stream, uint32_t seed) {
  if (stream >= 0 && static_cast<size_t>(stream) < streams.size()) streams[stream].seed(seed);
}

uint32_t TEngineContext::nextRandom(int32_t stream) {
  if (stream < 0 || static_cast<size_t>(stream) >= streams.size()) return 0;
  return streams[stream].next();
}
