#pragma once
// Engine services: the worker pool, the random streams and the processor facts.
// One instance lives as long as the editor panel; the panel starts the pool.
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/TMt19937.h"
#include "core/engine/TWorkerPool.h"

class TEngineContext {
public:
  static constexpr uint32_t kGrowthStep = 48;
  static constexpr size_t kMaxPathChars = 259;

  // Reads the processor facts and adds stream 0, seeded with the time in seconds.
  TEngineContext();
  ~TEngineContext();
  TEngineContext(const TEngineContext&) = delete;
  TEngineContext& operator=(const TEngineContext&) = delete;

  // Pool threads suited to this machine (0, 1 or 2).
  uint32_t defaultPoolThreads() const;

  // Index of the new stream, or -1 when the stream array cannot grow.
  int32_t addStream(uint32_t seed);
  // Both do nothing / return 0 for an index that names no stream.
  void reseed(int32_t stream, uint32_t seed);
  uint32_t nextRandom(int32_t stream);
  uint32_t streamCount() const { return static_cast<uint32_t>(streams.size()); }

  // Paths kept for the editor panel (base directory), at most kMaxPathChars each; unused here.
  std::wstring paths[2];
  TWorkerPool pool;
  uint32_t processorCount = 1;
  uint32_t physicalCores = 1;
  bool hasSSE2 = false;

private:
  std::vector<TMt19937> streams;
};
