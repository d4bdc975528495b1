// Generates one large canvas and reports the time; run under /usr/bin/time -v to see the peak
// memory of a whole generation.
//   generate_big [canvas size = 16384] [seed size = 1024] [photograph = stone.jpg] [pool threads = auto]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/engine/TCanvasImage.h"
#include "core/engine/TEngineContext.h"
#include "core/engine/TSynthesizer.h"
#include "core/image/TBitmap3U8.h"

int main(int argc, char** argv) {
  const int32_t canvasSize = argc > 1 ? std::atoi(argv[1]) : 16384;
  const int32_t seedSize = argc > 2 ? std::atoi(argv[2]) : 1024;
  const std::string photoName = argc > 3 ? argv[3] : "stone.jpg";
  const std::string path = std::string(TESSARAN_TEXTURES) + "/" + photoName;
  if (canvasSize < 32 || canvasSize > 16384 || seedSize < 16 || seedSize > 16384) {
    std::fprintf(stderr, "usage: generate_big [canvas size 32..16384] [seed size 16..16384] [photograph] [pool threads]\n");
    return 2;
  }

  TBitmap3U8 seed;
  {
    TBitmap3U8 photo;
    if (photo.LoadA(path.c_str()) != 0 || !seed.ResizeTo(seedSize, seedSize, photo)) {
      std::fprintf(stderr, "cannot load %s\n", path.c_str());
      return 2;
    }
  }
  TEngineContext context;
  const uint32_t threads = argc > 4 ? static_cast<uint32_t>(std::atoi(argv[4])) : context.defaultPoolThreads();
  context.pool.start(threads);
  TSynthesizer synthesizer(&context, nullptr);
  TCanvasImage canvas;
  if (!synthesizer.addSeed(&seed, nullptr, 0, 0, 0) || !canvas.Create(canvasSize, canvasSize) ||
      !synthesizer.bindCanvas(canvas.image.get(), canvas.mask.get())) {
    std::fprintf(stderr, "out of memory\n");
    return 3;
  }
  TGenerationRequest request;
  request.rect = {0, 0, canvasSize, canvasSize};
  request.tiling = kTilingBoth;
  request.randomSeed = 2024;
  const auto start = std::chrono::steady_clock::now();
  const int32_t result = synthesizer.generate(request);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("canvas %dx%d from seed %dx%d (%s), %u pool threads: result %d, %.2f s, %u cells of %d\n", canvasSize,
              canvasSize, seedSize, seedSize, photoName.c_str(), context.pool.count(), result, seconds,
              synthesizer.totalPatches, synthesizer.grids.empty() ? 0 : synthesizer.grids[0].cellWidth);
  return result == 0 ? 0 : 1;
}
