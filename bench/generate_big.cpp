// Generates one large canvas through the generation session and reports the times of the seed
// preparation and of the generation; run under /usr/bin/time -v to see the peak memory.
//   generate_big [canvas size = 16384] [seed size = 1024] [photograph = stone.jpg] [pool threads = auto]
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/generation/TGenerationSession.h"
#include "core/image/TBitmap3U8.h"

namespace {

// Seconds since start on the steady clock, which wall-clock changes cannot move.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for non-numeric text, which fails the range check below and prints the usage
  // line.
  const int32_t canvasSize = argc > 1 ? std::atoi(argv[1]) : 16384;
  const int32_t seedSize = argc > 2 ? std::atoi(argv[2]) : 1024;
  const std::string photoName = argc > 3 ? argv[3] : "stone.jpg";
  const std::string path = std::string(TESSARAN_TEXTURES) + "/" + photoName;
  if (canvasSize < 32 || canvasSize > 16384 || seedSize < 16 || seedSize > 16384) {
    std::fprintf(stderr, "usage: generate_big [canvas size 32..16384] [seed size 16..16384] [photograph] [pool threads]\n");
    return 2;
  }
  // Kept alive until main returns, so it covers the whole generation and Finish.
  wxInitializer toolkit;  // the job runs on a toolkit thread
  if (!toolkit.IsOk()) return 3;

  // The inner block frees the full-size photo once it is resized, so only the seed bitmap stays in
  // memory for the generation.
  TBitmap3U8 seed;
  {
    TBitmap3U8 photo;
    if (photo.LoadA(path.c_str()) != 0 || !seed.ResizeTo(seedSize, seedSize, photo)) {
      std::fprintf(stderr, "cannot load %s\n", path.c_str());
      return 2;
    }
  }
  // A fourth argument gives the pool thread count. Otherwise -1 is passed, the "auto" of the usage
  // line.
  TGenerationSession session(argc > 4 ? std::atoi(argv[4]) : -1);
  session.Pipeline().SetCanvasSize(static_cast<uint32_t>(canvasSize), static_cast<uint32_t>(canvasSize));
  // This timer covers only AddFromPixels, not the load and resize above.
  const auto prepareStart = std::chrono::steady_clock::now();
  TSeedAddition addition;
  addition.settings = TSeedPipeline::DefaultSettings();
  if (!session.Pipeline().AddFromPixels(seed.RowPtr(0), seed.GetWidth(), seed.GetHeight(), seed.GetStride(), -1,
                                        addition).Ok()) {
    std::fprintf(stderr, "the seed cannot be prepared\n");
    return 3;
  }
  const double prepareSeconds = Since(prepareStart);

  TCanvasImage canvas;
  if (!canvas.Create(canvasSize, canvasSize, false)) {
    std::fprintf(stderr, "out of memory\n");
    return 3;
  }
  TGenerationStart start;
  start.rect = {0, 0, canvasSize, canvasSize};
  start.tiling = kTilingBoth;
  // A fixed random seed, so runs with the same arguments start the generation from the same value.
  start.randomSeed = 2024;
  const auto generateStart = std::chrono::steady_clock::now();
  if (session.Start(canvas, start) != TStartResult::kStarted) {
    std::fprintf(stderr, "the generation cannot start\n");
    return 3;
  }
  while (session.IsJobRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const TGenerationResult result = session.Finish();
  const double seconds = Since(generateStart);
  const TSeed& prepared = session.Seeds()[0];
  std::printf("canvas %dx%d from seed %dx%d (%s, prepared %dx%d in %.2f s), %u pool threads: result %d, %.2f s\n",
              canvasSize, canvasSize, seedSize, seedSize, photoName.c_str(), prepared.scaledImage->GetWidth(),
              prepared.scaledImage->GetHeight(), prepareSeconds, session.Context().pool.count(),
              static_cast<int32_t>(result), seconds);
  // The exit code is 0 only for kOk and 1 for any other result. Usage and load errors return 2,
  // and setup failures return 3.
  return result == TGenerationResult::kOk ? 0 : 1;
}
