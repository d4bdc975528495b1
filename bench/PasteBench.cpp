// Pasting one top-level cell: seam cuts, weight shaping and the three-level blend.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/engine/TEngineContext.h"
#include "core/engine/TPatchPaster.h"
#include "core/engine/TPatchTargetBuilder.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"

namespace {

// A 130-pixel cell with 65-pixel borders whose top and left surroundings are known (in raster
// order, so the top-left and top-right corners as well), on a canvas and seed cut from
// stone.jpg.
struct TPasteScene {
  static constexpr int32_t kCanvas = 512, kCell = 130, kBorder = 65, kX = 195, kY = 195;
  TBitmap3U8 canvas, seed;
  TBitmap1U8 known;
  TPatchTarget target;
  TRect source = MakeRect(200, 180, kCell, kCell);

  bool Init(benchmark::State& state) {
    const std::string path = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
    TBitmap3U8 photo;
    if (photo.LoadA(path.c_str()) != 0 || photo.GetWidth() < 2 * kCanvas || photo.GetHeight() < kCanvas) {
      state.SkipWithError("stone.jpg not found");
      return false;
    }
    if (!canvas.Create(kCanvas, kCanvas) || !seed.Create(kCanvas, kCanvas) || !known.Create(kCanvas, kCanvas, 255)) {
      state.SkipWithError("allocation failed");
      return false;
    }
    canvas.CopyRect({0, 0}, photo, {0, 0, kCanvas, kCanvas});
    seed.CopyRect({0, 0}, photo, {kCanvas, 0, 2 * kCanvas, kCanvas});
    // Raster order: the rows above the cell and the cells to its left are done.
    known.Fill(0);
    known.FillRect({0, 0, kCanvas, kY}, 255);
    known.FillRect({0, kY, kX, kY + kCell}, 255);
    TTargetCanvas view;
    view.image = &canvas;
    view.knownMask = &known;
    view.rect = {0, 0, kCanvas, kCanvas};
    view.width = kCanvas;
    view.height = kCanvas;
    if (!BuildPatchTarget(target, view, kX, kY, kCell, kCell, kBorder, kBorder) || !target.neighbours[0] ||
        !target.neighbours[2] || target.image->GetWidth() != kCell + 2 * kBorder) {
      state.SkipWithError("unexpected target");
      return false;
    }
    return true;
  }
};

// The whole paste. Argument: pool threads, or -1 for the count the engine context picks for
// this machine.
void BM_PasteCell130(benchmark::State& state) {
  TPasteScene scene;
  if (!scene.Init(state)) return;
  TEngineContext context;
  const uint32_t threads = state.range(0) < 0 ? context.defaultPoolThreads() : uint32_t(state.range(0));
  if (!context.pool.start(threads)) {
    state.SkipWithError("pool did not start");
    return;
  }
  TPatchPaster paster(&context);
  paster.setCanvas(&scene.canvas, &scene.known);
  for (auto _ : state) {
    const bool ok = paster.paste({TPasteScene::kX, TPasteScene::kY}, scene.seed, scene.source, scene.target);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(scene.canvas.data);
  }
  state.counters["levels"] = paster.getBlendLevels();
  state.counters["margin"] = paster.getBlendMargin();
}
BENCHMARK(BM_PasteCell130)->Arg(0)->Arg(2)->Arg(-1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Only the seam part of the same paste: errors, four cuts and the weight shaping.
void BM_SeamCutCell130(benchmark::State& state) {
  TPasteScene scene;
  if (!scene.Init(state)) return;
  TSeamCutter cutter(nullptr);
  TBitmap1Float weights;
  const TBitmap3& image = *scene.target.image;
  if (!weights.Create(image.GetWidth(), image.GetHeight(), 1.0f)) {
    state.SkipWithError("allocation failed");
    return;
  }
  const TPoint newCell = {scene.source.left, scene.source.top};
  for (auto _ : state) {
    weights.Fill(0.0f);
    const bool ok = cutter.cut(scene.target, scene.seed, newCell, &weights);
    cutter.shapeWeights(9);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(weights.data);
  }
}
BENCHMARK(BM_SeamCutCell130)->Unit(benchmark::kMicrosecond);

}  // namespace
