#include "cli/TCliRunner.h"

#include <time.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "cli/CliFiles.h"
#include "cli/SeedAnalysisJson.h"
#include "cli/TCliExitCode.h"
#include "cli/TCliInterrupt.h"
#include "cli/TCliSeedLoader.h"
#include "core/engine/TCanvasImage.h"
#include "core/engine/TEngineContext.h"
#include "core/engine/TSynthesizer.h"
#include "core/generation/GenerationResultText.h"
#include "core/generation/GenerationSeed.h"
#include "core/generation/TPixGenWorker.h"
#include "core/image/WidePath.h"
#include "core/seed/TSeedSet.h"

namespace {

constexpr long kPollNanoseconds = 50 * 1000 * 1000;

// The message of a failed job: the editor's text for the code, else a plain description.
std::string JobFailureText(int32_t result) {
  std::string text;
  if (WideToUtf8(GenerationResultText(result), &text)) return text;  // false for a code without text
  switch (result) {
    case kGenerateAborted: return "the generation was stopped";
    case kGenerateNoSeed: return "no usable seed image";
    case kGenerateEmptyRect: return "the rectangle to generate is empty";
    default: return "error " + std::to_string(result);
  }
}

std::string SizeText(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

TCliRunner::TCliRunner(const TCliOptions& options, std::FILE* out, std::FILE* err,
                       TCliProgress::TMode progressMode, TCliInterrupt& interrupt)
    : options_(options), out_(out), err_(err), progress_(progressMode, err), interrupt_(interrupt),
      start_(std::chrono::steady_clock::now()) {}

double TCliRunner::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int TCliRunner::Usage(const std::string& message) {
  std::fprintf(err_, "tessaran-cli: %s\n\n%s", message.c_str(), kCliUsage);
  return kExitUsage;
}

int TCliRunner::Error(int code, const std::string& message) {
  std::fprintf(err_, "tessaran-cli: %s\n", message.c_str());
  return code;
}

int TCliRunner::Interrupted() {
  std::fprintf(err_, "tessaran-cli: interrupted; nothing was written\n");
  const int signal = interrupt_.Signal();
  return signal == 0 ? kExitInterrupted : TCliInterrupt::ExitCodeFor(signal);
}

int TCliRunner::LoadCanvas(TCanvasImage* canvas) {
  if (options_.canvasPath.empty()) {
    // No mask: nothing outside the rectangle is known, and the synthesizer keeps its own mask
    // of what is known inside it; a second full-size mask would only cost memory.
    if (!canvas->Create(options_.width, options_.height, false))
      return Error(kExitGenerate,
                   "out of memory creating the " + SizeText(options_.width, options_.height) + " canvas");
    return kExitOk;
  }
  // A canvas from a file holds known content everywhere: generation continues it seamlessly.
  const std::string& path = options_.canvasPath;
  std::unique_ptr<TBitmap3U8> image(new (std::nothrow) TBitmap3U8);
  std::unique_ptr<TBitmap1U8> mask(new (std::nothrow) TBitmap1U8);
  if (!image || !mask) return Error(kExitInput, "cannot read canvas '" + path + "': out of memory");
  const int32_t code = image->LoadA(path.c_str());
  if (code != kLoadOk || !image->HasPixels())
    return Error(kExitInput, "cannot read canvas '" + path + "': " +
                                 InputReadReason(path, code != kLoadOk ? code : kLoadFailed));
  const int32_t w = image->GetWidth(), h = image->GetHeight();
  if (w < TCliOptions::kMinSide || h < TCliOptions::kMinSide || w > TCliOptions::kMaxSide ||
      h > TCliOptions::kMaxSide)
    return Error(kExitInput, "cannot use canvas '" + path + "': its size " + SizeText(w, h) +
                                 " is outside 32..16384 pixels per side");
  if (options_.sizeGiven && (w != options_.width || h != options_.height))
    return Usage("--size: " + SizeText(options_.width, options_.height) + " differs from the size " +
                 SizeText(w, h) + " of the canvas '" + path + "'");
  if (!mask->Create(w, h, 255)) return Error(kExitInput, "cannot read canvas '" + path + "': out of memory");
  mask->Fill(255);
  canvas->image = std::move(image);
  canvas->mask = std::move(mask);
  return kExitOk;
}

int TCliRunner::LoadSeeds(TSeedSet& seeds, int32_t canvasWidth, int32_t canvasHeight) {
  TCliSeedLoader loader(seeds, canvasWidth, canvasHeight);
  for (const TCliSeedArg& arg : options_.seeds) {
    TCliSeedFailure failure;
    if (!loader.Add(arg, options_, &failure))
      return Error(kExitInput, "cannot read '" + failure.file + "': " + failure.reason);
    if (options_.analyze) {
      const TSeed& seed = seeds[seeds.Count() - 1];
      std::fprintf(out_, "%s\n", SeedAnalysisJson(arg.path, seed, loader.LastSkewAngle()).c_str());
      std::fflush(out_);
    }
  }
  return kExitOk;
}

int TCliRunner::Run() {
  std::string reason;
  if (!options_.analyze && !CheckOutputWritable(options_.outputPath, &reason))
    return Error(kExitOutput, "cannot write '" + options_.outputPath + "': " + reason);
  // Reading and analysing the inputs leaves nothing behind: a signal may end the run at once.
  if (interrupt_.Requested()) return Interrupted();
  interrupt_.SetImmediate(true);

  TCanvasImage canvas;
  const bool needCanvas = !options_.analyze || !options_.canvasPath.empty();  // analysis needs only a size
  if (needCanvas) {
    if (const int code = LoadCanvas(&canvas); code != kExitOk) return code;
  }
  const int32_t width = canvas.image ? canvas.Width() : options_.width;
  const int32_t height = canvas.image ? canvas.Height() : options_.height;
  TRect rect;
  if (!ResolveCliRect(options_, width, height, &rect, &reason)) return Usage(reason);

  TEngineContext context;
  context.pool.start(context.defaultPoolThreads());  // without pool threads the job runs alone
  TSeedSet seeds;
  if (const int code = LoadSeeds(seeds, width, height); code != kExitOk) return code;
  if (options_.analyze) return kExitOk;

  TGenerationRequest request;
  request.rect = rect;
  request.tiling = options_.tiling;
  request.randomSeed = options_.randomSeed != 0 ? options_.randomSeed : DrawGenerationSeed(context);
  const std::string seedText = "random seed " + std::to_string(request.randomSeed);

  // After the job the generated area counts as valid content; the synthesizer treats it as
  // unknown until each patch is placed.
  if (canvas.mask) canvas.mask->FillRect(rect, 255);
  TSynthesizer synthesizer(&context, nullptr);
  if (!synthesizer.bindCanvas(canvas.image.get(), canvas.mask.get()))
    return Error(kExitGenerate, "generation failed (" + seedText + "): out of memory binding the canvas");

  // From here a signal stops the job through its abort flag, and the worker is joined.
  interrupt_.SetImmediate(false);
  std::unique_ptr<TPixGenWorker> worker(new (std::nothrow) TPixGenWorker(
      &synthesizer, &seeds, request, 0, static_cast<uint32_t>(seeds.Count())));
  if (!worker || worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR)
    return Error(kExitGenerate, "Error generating image");

  while (worker->running) {
    // Raised again on every pass: the job clears the flag once when it starts.
    if (interrupt_.Requested()) synthesizer.abortRequested = true;
    if (worker->generating) progress_.Update(synthesizer.progress, Seconds());
    timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);  // a signal cuts the pause short
  }
  worker->Wait();
  const int32_t result = worker->result;
  worker.reset();
  synthesizer.reset();

  const bool interrupted = interrupt_.Requested();
  progress_.Finish(result == kGenerateOk && !interrupted, Seconds());
  if (interrupted) return Interrupted();
  if (result != kGenerateOk)
    return Error(kExitGenerate, "generation failed (" + seedText + "): " + JobFailureText(result));

  errno = 0;
  if (!canvas.image->SaveA(options_.outputPath.c_str(), options_.outputFormat, 100)) {
    const int saveErrno = errno;
    return Error(kExitOutput, "cannot write '" + options_.outputPath + "'" +
                                  (saveErrno != 0 ? std::string(": ") + std::strerror(saveErrno) : std::string()));
  }
  std::fprintf(out_, "%s: %s, %s, %.2f s\n", options_.outputPath.c_str(), SizeText(width, height).c_str(),
               seedText.c_str(), Seconds());
  std::fflush(out_);
  return kExitOk;
}
