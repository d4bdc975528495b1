// Engine hot paths: the multi-resolution blend of one patch target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "core/engine/TEngineContext.h"
#include "core/engine/TMultiResBlender3.h"
#include "core/image/TBitmap3U8.h"

namespace {

void FillNoise(TBitmap3U8& image, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    uint8_t* row = image.RowPtr(y);
    for (int32_t x = 0; x < 3 * image.GetWidth(); ++x) row[x] = uint8_t(random() & 0xFF);
  }
}

// Three-level blend (the synthesis's level limit) of a 260 x 260 target whose weights run
// from old to new across a seam band. Argument: pool threads, or -1 for the count the
// engine context picks for this machine.
void BM_MultiResBlend260(benchmark::State& state) {
  constexpr int32_t kSize = 260;
  TEngineContext context;
  const uint32_t threads = state.range(0) < 0 ? context.defaultPoolThreads() : uint32_t(state.range(0));
  if (!context.pool.start(threads)) {
    state.SkipWithError("pool did not start");
    return;
  }
  TBitmap3U8 oldImage, newImage, output;
  TBitmap1Float weights;
  if (!oldImage.Create(kSize, kSize) || !newImage.Create(kSize, kSize) || !output.Create(kSize, kSize) ||
      !weights.Create(kSize, kSize, 1.0f)) {
    state.SkipWithError("allocation failed");
    return;
  }
  FillNoise(oldImage, 1);
  FillNoise(newImage, 2);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) weights.At(x, y) = std::min(1.0f, std::max(0.0f, (x + y - 200) / 120.0f));

  TMultiResBlender3 blender(&context);
  for (auto _ : state) {
    const int32_t levels = blender.blend(output, oldImage, newImage, weights, 3);
    benchmark::DoNotOptimize(levels);
    benchmark::DoNotOptimize(output.data);
  }
  state.SetLabel("pool threads " + std::to_string(threads));
  state.SetItemsProcessed(state.iterations() * int64_t(kSize) * kSize);
}
BENCHMARK(BM_MultiResBlend260)->Arg(0)->Arg(-1)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
