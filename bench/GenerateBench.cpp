// Whole generations: a canvas tiling both ways, filled from one photograph.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/engine/TCanvasImage.h"
#include "core/engine/TEngineContext.h"
#include "core/engine/TSynthesizer.h"
#include "core/image/TBitmap3U8.h"

namespace {

// Canvas of range(0) squared from stone.jpg resized to 512 x 512, tiling both ways, with the
// pool the engine context picks for this machine.
void BM_GenerateWholeCanvas(benchmark::State& state) {
  const int32_t size = static_cast<int32_t>(state.range(0));
  const std::string path = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
  TBitmap3U8 photo, seed;
  if (photo.LoadA(path.c_str()) != 0 || !seed.ResizeTo(512, 512, photo)) {
    state.SkipWithError("stone.jpg not found");
    return;
  }
  TEngineContext context;
  context.pool.start(context.defaultPoolThreads());
  TSynthesizer synthesizer(&context, nullptr);
  TCanvasImage canvas;
  if (!synthesizer.addSeed(&seed, nullptr, 0, 0, 0) || !canvas.Create(size, size)) {
    state.SkipWithError("allocation failed");
    return;
  }
  TGenerationRequest request;
  request.rect = {0, 0, size, size};
  request.tiling = kTilingBoth;
  request.randomSeed = 2024;
  for (auto _ : state) {
    if (!synthesizer.bindCanvas(canvas.image.get(), canvas.mask.get()) || synthesizer.generate(request) != 0) {
      state.SkipWithError("generation failed");
      return;
    }
    benchmark::DoNotOptimize(canvas.image->data);
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(size) * size * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["poolThreads"] = context.pool.count();
}
BENCHMARK(BM_GenerateWholeCanvas)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GenerateWholeCanvas)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
