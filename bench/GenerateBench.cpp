// Whole generations through the generation session: a canvas tiling both ways, filled from one
// photograph prepared as a seed.
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "core/generation/TGenerationSession.h"
#include "core/image/TBitmap3U8.h"

namespace {

// stone.jpg resized to 512 x 512, prepared as a seed for the canvas size.
bool AddStone(TGenerationSession& session, int32_t canvasSize) {
  const std::string path = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
  TBitmap3U8 photo, seed;
  if (photo.LoadA(path.c_str()) != 0 || !seed.ResizeTo(512, 512, photo)) return false;
  session.Pipeline().SetCanvasSize(static_cast<uint32_t>(canvasSize), static_cast<uint32_t>(canvasSize));
  TSeedAddition addition;
  addition.settings = TSeedPipeline::DefaultSettings();
  return session.Pipeline()
      .AddFromPixels(seed.RowPtr(0), seed.GetWidth(), seed.GetHeight(), seed.GetStride(), -1, addition)
      .Ok();
}

// Seed preparation of the 512 x 512 photograph: analysis, equalisation, resampling.
void BM_PrepareSeed(benchmark::State& state) {
  wxInitializer toolkit;
  for (auto _ : state) {
    TGenerationSession session(0);
    if (!AddStone(session, 1024)) {
      state.SkipWithError("stone.jpg not found or not prepared");
      return;
    }
  }
}
BENCHMARK(BM_PrepareSeed)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Canvas of range(0) squared, with the pool the engine context picks for this machine.
void BM_GenerateWholeCanvas(benchmark::State& state) {
  wxInitializer toolkit;
  const int32_t size = static_cast<int32_t>(state.range(0));
  TGenerationSession session;
  TCanvasImage canvas;
  if (!AddStone(session, size) || !canvas.Create(size, size, false)) {
    state.SkipWithError("stone.jpg not found, or allocation failed");
    return;
  }
  TGenerationStart start;
  start.rect = {0, 0, size, size};
  start.tiling = kTilingBoth;
  start.randomSeed = 2024;
  for (auto _ : state) {
    if (session.Start(canvas, start) != TStartResult::kStarted) {
      state.SkipWithError("the generation cannot start");
      return;
    }
    while (session.IsJobRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (session.Finish() != TGenerationResult::kOk) {
      state.SkipWithError("generation failed");
      return;
    }
    benchmark::DoNotOptimize(canvas.image->data);
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(size) * size * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["poolThreads"] = session.Context().pool.count();
}
BENCHMARK(BM_GenerateWholeCanvas)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GenerateWholeCanvas)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
