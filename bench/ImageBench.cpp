// Image resampling hot paths on a 2048 x 2048 noise image: pyramid steps, blur, bilinear
// resize and the kernel halving and doubling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "core/image/TBitmap3U8.h"

namespace {

// The side of the square noise source. The halving benchmarks write a kSide/2 destination, which
// is 1024 x 1024 here.
constexpr int32_t kSide = 2048;

// Fills 3 * width bytes of each row, only the pixel bytes and no stride padding, with the low byte
// of each Mersenne Twister draw. A given seed gives the same image on every run, and false comes
// only from a failed Create.
bool MakeNoise(TBitmap3U8& image, int32_t width, int32_t height, uint32_t seed) {
  if (!image.Create(width, height)) return false;
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int32_t x = 0; x < 3 * width; ++x) row[x] = static_cast<uint8_t>(random() & 0xFF);
  }
  return true;
}

// Output megapixels per second.
void CountPixels(benchmark::State& state, const TBitmap3U8& out) {
  // kIsRate divides width * height * iterations / 1e6 by elapsed time. Output pixels are counted,
  // so a 2048 source halved adds 1024 * 1024 ≈ 1.05 Mpix per iteration.
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(out.width) * out.height * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Reduce2x(benchmark::State& state) {
  // Arg(0) and Arg(1) register one run for each of the two reductions.
  const bool odd = state.range(0) != 0;
  TBitmap3U8 src, dst;
  // The destination is created before the loop, so timing covers the reduction and not the
  // allocation.
  if (!MakeNoise(src, kSide, kSide, 1) || !dst.Create(kSide / 2, kSide / 2)) {
    state.SkipWithError("allocation failed");
    return;
  }
  for (auto _ : state) {
    const bool ok = odd ? dst.Reduce2xOdd(src) : dst.Reduce2xEven(src);
    benchmark::DoNotOptimize(ok);
    // ClobberMemory makes the written pixels count as observed, so the compiler cannot drop the
    // stores.
    benchmark::ClobberMemory();
  }
  CountPixels(state, dst);
}
BENCHMARK(BM_Reduce2x)->ArgName("odd")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument: source side; the result is twice as large.
void BM_Expand2x(benchmark::State& state) {
  // A 1024 source gives a 2048 destination, and a 2048 source gives 4096 x 4096 x 3 bytes, about
  // 50 MB.
  const int32_t side = static_cast<int32_t>(state.range(0));
  TBitmap3U8 src, dst;
  if (!MakeNoise(src, side, side, 2) || !dst.Create(2 * side, 2 * side)) {
    state.SkipWithError("allocation failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(dst.Expand2x(src));
    benchmark::ClobberMemory();
  }
  CountPixels(state, dst);
}
BENCHMARK(BM_Expand2x)->ArgName("src")->Arg(kSide / 2)->Arg(kSide)->Unit(benchmark::kMillisecond);

void BM_Blur5(benchmark::State& state) {
  TBitmap3U8 image;
  if (!MakeNoise(image, kSide, kSide, 3)) {
    state.SkipWithError("allocation failed");
    return;
  }
  for (auto _ : state) {
    // Blur5 works on image itself, so each iteration blurs the output of the one before.
    benchmark::DoNotOptimize(image.Blur5());
    benchmark::ClobberMemory();
  }
  CountPixels(state, image);
}
BENCHMARK(BM_Blur5)->Unit(benchmark::kMillisecond);

// Argument: target side.
void BM_ResizeTo(benchmark::State& state) {
  const int32_t side = static_cast<int32_t>(state.range(0));
  TBitmap3U8 src, dst;
  if (!MakeNoise(src, kSide, kSide, 4)) {
    state.SkipWithError("allocation failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(dst.ResizeTo(side, side, src));
    benchmark::ClobberMemory();
  }
  CountPixels(state, dst);
}
// 1400 is a downscale from 2048, and 2 * kSide = 4096 is a twofold upscale.
BENCHMARK(BM_ResizeTo)->ArgName("to")->Arg(1400)->Arg(2 * kSide)->Unit(benchmark::kMillisecond);

// Argument: kernel (3 for the 3 x 3 halving, else the 5 x 5 kernel code).
void BM_Downsample(benchmark::State& state) {
  // Kernel 3 runs Downsample3x3. The values 0 and 1 are passed to Downsample5x5 as its kernel,
  // with 0 as its third argument.
  const int64_t kernel = state.range(0);
  TBitmap3U8 src, dst;
  if (!MakeNoise(src, kSide, kSide, 5) || !dst.Create(kSide / 2, kSide / 2)) {
    state.SkipWithError("allocation failed");
    return;
  }
  for (auto _ : state) {
    if (kernel == 3)
      dst.Downsample3x3(src);
    else
      dst.Downsample5x5(src, static_cast<int32_t>(kernel), 0);
    benchmark::ClobberMemory();
  }
  CountPixels(state, dst);
}
BENCHMARK(BM_Downsample)->ArgName("kernel")->Arg(3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Upsample5x5(benchmark::State& state) {
  TBitmap3U8 src, dst;
  // Source and destination are the reverse of the downsample case: a 1024 source into a 2048
  // destination.
  if (!MakeNoise(src, kSide / 2, kSide / 2, 6) || !dst.Create(kSide, kSide)) {
    state.SkipWithError("allocation failed");
    return;
  }
  for (auto _ : state) {
    dst.Upsample5x5(src, static_cast<int32_t>(state.range(0)));
    benchmark::ClobberMemory();
  }
  CountPixels(state, dst);
}
BENCHMARK(BM_Upsample5x5)->ArgName("kernel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
