// Stages of adding a 2048 x 2048 photograph as a seed: load, analysis with skew search,
// straightening, equalisation and scaling, each timed alone and all together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/image/TBitmap3U8.h"
#include "core/seed/TPatternDetector.h"
#include "core/seed/TScaleSnapper.h"
#include "core/seed/TSeed.h"
#include "core/seed/TSeedEqualizer.h"
#include "core/seed/TSeedStraightener.h"

namespace {

// Built during static initialisation from the TESSARAN_TEXTURES path given at build time.
const std::string kPhoto = std::string(TESSARAN_TEXTURES) + "/paving_2k.jpg";
// The canvas size the scale snapping and reference size are computed against.
constexpr uint32_t kCanvas = 1024;

// Replaces sourceImage with a fresh bitmap and decodes the photograph into it. On failure the
// benchmark is marked skipped, and every caller returns at once.
bool Load(TSeed& seed, benchmark::State& state) {
  seed.sourceImage = std::make_unique<TBitmap3U8>();
  if (seed.sourceImage->LoadA(kPhoto.c_str()) != kLoadOk) {
    state.SkipWithError("paving_2k.jpg not found");
    return false;
  }
  return true;
}

// The automatic analysis of a new seed: pattern and skew, the quad from the angle (12 degrees
// at most), the straightened image and the repeat cell in its pixels.
bool Analyse(TSeed& seed, TPatternDetector& detector) {
  float angle = 0;
  const bool found = detector.DetectPattern(seed, *seed.sourceImage, &angle);
  // An angle past kMaxSkewAngle is treated as no skew before the quad is built.
  if (std::fabs(angle) > TPatternDetector::kMaxSkewAngle) angle = 0;
  TSeedStraightener::QuadFromSkewAngle(seed.sourceImage->width, seed.sourceImage->height, angle, seed.quad);
  if (!TSeedStraightener::Straighten(seed)) return false;
  // The repeat cell was found in source pixels and is scaled per axis by straight size over source
  // size. A 2048-wide source straightened to 1900 gives sx ≈ 0.928, so a repeatLeft of 100 becomes
  // 92.8.
  if (found) {
    const float sx = static_cast<float>(seed.straightImage->width) / static_cast<float>(seed.sourceImage->width);
    const float sy = static_cast<float>(seed.straightImage->height) / static_cast<float>(seed.sourceImage->height);
    seed.repeatLeft *= sx;
    seed.repeatRight *= sx;
    seed.repeatTop *= sy;
    seed.repeatBottom *= sy;
  }
  return true;
}

// Equalize must come first, because ReferenceSize reads equalImage's size. Snapped scales then
// turn the reference size into the target of the final resize. An existing equalImage or
// scaledImage is reused rather than reallocated.
bool Prepare(TSeed& seed, TSeedEqualizer& equalizer) {
  if (!seed.equalImage) seed.equalImage = std::make_unique<TBitmap3U8>();
  if (!equalizer.Equalize(*seed.equalImage, *seed.straightImage, seed.yBalance, seed.ccBalance)) return false;
  TScaleSnapper::SnapSeedScales(seed, seed.straightImage->width, seed.straightImage->height, kCanvas, kCanvas);
  uint32_t rw = 0, rh = 0;
  TScaleSnapper::ReferenceSize(seed.equalImage->width, seed.equalImage->height, kCanvas, kCanvas, &rw, &rh);
  int32_t w = 0, h = 0;
  TScaleSnapper::ScaledSize(rw, rh, seed.hScale, seed.vScale, &w, &h);
  if (!seed.scaledImage) seed.scaledImage = std::make_unique<TBitmap3U8>();
  return seed.scaledImage->ResizeTo(w, h, *seed.equalImage);
}

// A new seed and a new load each iteration, so file reading, decoding and allocation are all
// timed.
void BM_SeedLoad(benchmark::State& state) {
  for (auto _ : state) {
    TSeed seed;
    if (!Load(seed, state)) return;
    benchmark::DoNotOptimize(seed.sourceImage->data);
  }
}
BENCHMARK(BM_SeedLoad)->Unit(benchmark::kMillisecond);

void BM_SeedDetectPattern(benchmark::State& state) {
  TSeed seed;
  if (!Load(seed, state)) return;
  TPatternDetector detector;
  for (auto _ : state) {
    float angle = 0;
    // The only difference from the NoSkew run below is passing &angle instead of nullptr.
    benchmark::DoNotOptimize(detector.DetectPattern(seed, *seed.sourceImage, &angle));
  }
}
BENCHMARK(BM_SeedDetectPattern)->Unit(benchmark::kMillisecond);

void BM_SeedDetectPatternNoSkew(benchmark::State& state) {
  TSeed seed;
  if (!Load(seed, state)) return;
  TPatternDetector detector;
  for (auto _ : state) benchmark::DoNotOptimize(detector.DetectPattern(seed, *seed.sourceImage, nullptr));
}
BENCHMARK(BM_SeedDetectPatternNoSkew)->Unit(benchmark::kMillisecond);

void BM_SeedStraighten(benchmark::State& state) {
  TSeed seed;
  if (!Load(seed, state)) return;
  // The quad is set once from a fixed 3 degrees, and Straighten runs on the same quad every
  // iteration.
  TSeedStraightener::QuadFromSkewAngle(seed.sourceImage->width, seed.sourceImage->height, 3.0f, seed.quad);
  for (auto _ : state) benchmark::DoNotOptimize(TSeedStraightener::Straighten(seed));
}
BENCHMARK(BM_SeedStraighten)->Unit(benchmark::kMillisecond);

void BM_SeedEqualize(benchmark::State& state) {
  TSeed seed;
  if (!Load(seed, state)) return;
  TSeedEqualizer equalizer;
  TBitmap3U8 out;
  const bool color = state.range(0) != 0;
  // Works on the unstraightened source. The first balance flag is always true, and the argument
  // sets the second.
  for (auto _ : state) benchmark::DoNotOptimize(equalizer.Equalize(out, *seed.sourceImage, true, color));
}
BENCHMARK(BM_SeedEqualize)->Arg(0)->Arg(1)->ArgName("color")->Unit(benchmark::kMillisecond);

void BM_SeedScale(benchmark::State& state) {
  TSeed seed;
  if (!Load(seed, state)) return;
  TBitmap3U8 out;
  // Scales the source to an odd 1023 x 1023.
  for (auto _ : state) benchmark::DoNotOptimize(out.ResizeTo(1023, 1023, *seed.sourceImage));
}
BENCHMARK(BM_SeedScale)->Unit(benchmark::kMillisecond);

// Everything a new seed goes through, from the file to the scaled image.
void BM_SeedAddPhotograph(benchmark::State& state) {
  // Seed, detector and equaliser are all built inside the loop, so their setup is part of each
  // timed pass.
  for (auto _ : state) {
    TSeed seed;
    if (!Load(seed, state)) return;
    TPatternDetector detector;
    TSeedEqualizer equalizer;
    if (!Analyse(seed, detector) || !Prepare(seed, equalizer)) {
      state.SkipWithError("preparation failed");
      return;
    }
    benchmark::DoNotOptimize(seed.scaledImage->data);
  }
}
BENCHMARK(BM_SeedAddPhotograph)->Unit(benchmark::kMillisecond);

}  // namespace
