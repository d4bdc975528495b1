// Candidate search hot paths: the rectangle distance, target building and one search of all
// seed variants for a cell of a 1024 x 1024 generation from a 512 x 512 seed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/engine/RectDistance.h"
#include "core/engine/TPatchTargetBuilder.h"
#include "core/engine/TSearchArrayList.h"
#include "core/engine/TWorkerPool.h"
#include "core/image/TBitmap3U8.h"

namespace {

// The seed: a photograph scaled to 512 x 512, or smoothed noise when it is missing.
bool MakeSeed(TBitmap3U8& seed) {
  TBitmap3U8 photo;
  const std::string path = std::string(TESSARAN_TEXTURES) + "/stone.jpg";
  if (photo.LoadA(path.c_str()) == kLoadOk && seed.Create(512, 512) && seed.ResizeTo(512, 512, photo)) return true;
  if (!seed.Create(512, 512)) return false;
  std::mt19937 random(5);
  for (int32_t y = 0; y < 512; ++y)
    for (int32_t i = 0; i < 3 * 512; ++i) seed.Row(y)[i] = static_cast<uint8_t>(random());
  for (int i = 0; i < 4; ++i) seed.Blur5();
  return true;
}

// A canvas made the way a generation makes it: 130 x 130 blocks copied from random seed
// positions.
bool MakePatchwork(TBitmap3U8& canvas, const TBitmap3U8& seed, int32_t size) {
  if (!canvas.Create(size, size)) return false;
  std::mt19937 random(9);
  for (int32_t y = 0; y < size; y += 130)
    for (int32_t x = 0; x < size; x += 130) {
      const int32_t w = std::min(130, size - x), h = std::min(130, size - y);
      const int32_t sx = static_cast<int32_t>(random() % (seed.width - w));
      const int32_t sy = static_cast<int32_t>(random() % (seed.height - h));
      canvas.CopyRect({x, y}, seed, {sx, sy, sx + w, sy + h});
    }
  return true;
}

struct TSearchFixture {
  TBitmap3U8 seed, canvas;
  std::vector<std::unique_ptr<TBitmap3U8>> variants;
  TBitmap1U8 known;
  TPatchTarget target;
  TTargetCanvas view;

  // A cell of the given size with half its size as border at (260, 260): everything above it
  // and the blocks to its left are known.
  bool Init(int32_t cell = 130) {
    if (!MakeSeed(seed) || !MakePatchwork(canvas, seed, 1024) || !known.Create(1024, 1024, 255)) return false;
    known.Fill(0);
    known.FillRect({0, 0, 1024, 260}, 255);
    known.FillRect({0, 260, 260, 260 + cell}, 255);
    view = {&canvas, &known, {0, 0, 1024, 1024}, 0, 1024, 1024};
    return BuildPatchTarget(target, view, 260, 260, cell, cell, cell / 2, cell / 2);
  }

  // The seed and its flipped, mirrored and rotated copies (each build prints its pyramid line).
  bool BuildList(TSearchArrayList& list, int32_t entries) {
    bool ok = list.buildSearchArray(&seed, nullptr, 0, 0, 0.0f, 0.0f);
    const int32_t kinds[3] = {1, 2, 4};
    for (int32_t i = 1; i < entries && ok; ++i) {
      auto copy = std::make_unique<TBitmap3U8>();
      ok = kinds[i - 1] == 4 ? copy->Rotate90(180, seed) : copy->Flip(kinds[i - 1] == 1, seed);
      ok = ok && list.buildSearchArray(copy.get(), nullptr, 0, kinds[i - 1], 0.0f, 0.0f);
      variants.push_back(std::move(copy));
    }
    return ok;
  }
};

// Arguments: simd (0 plain, 1 vectorised), seed entries (1 or 4), pool threads, cell size. A
// 130 cell starts with a small exhaustive scan (357 windows), a 50 cell with a large one (2809
// windows at the same level: its target has one pyramid level less).
void BM_SearchVariants(benchmark::State& state) {
  TSearchFixture f;
  TSearchArrayList list;
  TWorkerPool pool;
  if (!f.Init(static_cast<int32_t>(state.range(3))) || !f.BuildList(list, static_cast<int32_t>(state.range(1))) ||
      !pool.start(static_cast<uint32_t>(state.range(2)))) {
    state.SkipWithError("setup failed");
    return;
  }
  list.useSimd = state.range(0) != 0;
  list.pool = &pool;
  std::vector<TMatchCandidate> candidates;
  for (auto _ : state) {
    list.searchVariants(f.target, 0, 0, candidates);
    benchmark::DoNotOptimize(candidates.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["best"] = candidates.empty() ? -1.0 : candidates[0].error;
  state.counters["targetW"] = f.target.image->width;
  state.counters["targetH"] = f.target.image->height;
}
BENCHMARK(BM_SearchVariants)
    ->Args({0, 1, 0, 130})
    ->Args({1, 1, 0, 130})
    ->Args({1, 4, 0, 130})
    ->Args({1, 1, 1, 130})
    ->Args({1, 1, 0, 50})
    ->Args({1, 1, 1, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildPatchTarget(benchmark::State& state) {
  TSearchFixture f;
  if (!f.Init()) {
    state.SkipWithError("setup failed");
    return;
  }
  for (auto _ : state) {
    const bool ok = BuildPatchTarget(f.target, f.view, 260, 260, 130, 130, 65, 65);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_BuildPatchTarget)->Unit(benchmark::kMicrosecond);

// Arguments: form (0 plain, 1 SSE2, 2 AVX2), rectangle width, height. Bytes per second count
// the samples of one image.
void BM_RectDistance(benchmark::State& state) {
  const TSsdU8Fn forms[3] = {SsdU8Plain, SsdU8Sse2, SsdU8Avx2};
  if (state.range(0) == 2 && !CpuHasAvx2()) {
    state.SkipWithError("no AVX2");
    return;
  }
  const int32_t w = static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
  TBitmap3U8 a, b;
  if (!a.Create(512, 512) || !b.Create(512, 512)) {
    state.SkipWithError("allocation failed");
    return;
  }
  std::mt19937 random(3);
  for (int32_t y = 0; y < 512; ++y)
    for (int32_t i = 0; i < 3 * 512; ++i) a.Row(y)[i] = static_cast<uint8_t>(random()), b.Row(y)[i] = static_cast<uint8_t>(random());
  const TSsdU8Fn fn = forms[state.range(0)];
  int32_t x = 0;
  for (auto _ : state) {
    const uint64_t s = fn(a.PixelPtr(x, 7), a.stride, b.PixelPtr(13, 11), b.stride, 3 * w, h, UINT64_MAX);
    benchmark::DoNotOptimize(s);
    x = (x + 1) & 63;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * w * h);
}
BENCHMARK(BM_RectDistance)
    ->ArgsProduct({{0, 1, 2}, {260}, {65}})
    ->ArgsProduct({{0, 1, 2}, {65}, {130}})
    ->ArgsProduct({{0, 1, 2}, {8}, {2}});

}  // namespace
