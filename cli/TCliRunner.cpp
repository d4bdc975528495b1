#include "cli/TCliRunner.h"

#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cli/CliFiles.h"
#include "cli/SeedAnalysisJson.h"
#include "cli/TCliExitCode.h"
#include "cli/TCliInterrupt.h"
#include "cli/TCliSeedLoader.h"
#include "cli/TPageWarmer.h"
#include "core/engine/TCanvasImage.h"
#include "core/generation/GenerationResultText.h"
#include "core/generation/TGenerationSession.h"
#include "core/generation/TMaterialSet.h"
#include "core/image/MapImageFile.h"
#include "core/image/ImageFileReasons.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/WidePath.h"

namespace {

constexpr long kPollNanoseconds = 50 * 1000 * 1000;
// Canvases from this size on have their pages provided in the background.
constexpr size_t kWarmCanvasBytes = size_t(64) << 20;

// The message of a failed job: the command line's own text where the editor's gives window
// advice, else the editor's text for the code, else a plain description.
std::string JobFailureText(TGenerationResult result) {
  switch (result) {
    case TGenerationResult::kSeedTooSmall:
      return "Seed image has not enough pixels available. Give it a mask that leaves more of it white "
             "(--mask), or use a larger seed image.";
    case TGenerationResult::kCanvasTooSmall:
      return "the area to generate is too small; use a larger --size or --rect.";
    default: break;
  }
  std::string text;
  if (WideToUtf8(GenerationResultText(result), &text)) return text;  // false for a result without text
  switch (result) {
    case TGenerationResult::kAborted: return "the generation was stopped";
    case TGenerationResult::kNoSeed: return "no usable seed image";
    case TGenerationResult::kEmptyRect: return "the rectangle to generate is empty";
    default: return "error " + std::to_string(static_cast<int32_t>(result));
  }
}

std::string StartFailureText(TStartResult result) {
  switch (result) {
    case TStartResult::kNoSeed: return "no usable seed image";
    case TStartResult::kOutOfMemory: return "out of memory binding the canvas";
    default: return "Error generating image";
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

int TCliRunner::PrintOut(const std::string& text) {
  std::string reason;
  if (WriteAndFlush(out_, text, &reason)) return kExitOk;
  return Error(kExitOutput, "cannot write to standard output: " + reason);
}

int TCliRunner::Interrupted(uint32_t written) {
  if (written == 0)
    std::fprintf(err_, "tessaran-cli: interrupted; nothing was written\n");
  else
    std::fprintf(err_, "tessaran-cli: interrupted; %u of %u variations were written\n", written, options_.count);
  const int signal = interrupt_.Signal();
  return signal == 0 ? kExitInterrupted : TCliInterrupt::ExitCodeFor(signal);
}

int TCliRunner::LoadCanvas(TCanvasImage* canvas, TPageWarmer* warmer) {
  if (options_.canvasPath.empty()) {
    // No mask: nothing outside the rectangle is known, and the synthesizer keeps its own mask
    // of what is known inside it; a second full-size mask would only cost memory. Black only
    // where some of it stays: generating the whole canvas writes every pixel first.
    const TRect whole{0, 0, options_.width, options_.height};
    const TCanvasPixels pixels =
        options_.rectGiven && !(options_.rect == whole) ? TCanvasPixels::kBlack : TCanvasPixels::kUnset;
    if (!canvas->Create(options_.width, options_.height, false, pixels))
      return Error(kExitGenerate,
                   "out of memory creating the " + SizeText(options_.width, options_.height) + " canvas");
    // Untouched memory: the system provides its pages meanwhile, where a core is idle, instead
    // of at the job's first writes.
    const TBitmap3U8& image = *canvas->image;
    const size_t bytes = static_cast<size_t>(image.stride) * static_cast<size_t>(image.height);
    if (pixels == TCanvasPixels::kUnset && bytes >= kWarmCanvasBytes) warmer->Start(image.data, bytes);
    return kExitOk;
  }
  // A canvas from a file holds known content everywhere: generation continues it seamlessly.
  const std::string& path = options_.canvasPath;
  std::unique_ptr<TBitmap3U8> image(new (std::nothrow) TBitmap3U8);
  std::unique_ptr<TBitmap1U8> mask(new (std::nothrow) TBitmap1U8);
  if (!image || !mask) return Error(kExitInput, "cannot read canvas '" + PrintablePath(path) + "': out of memory");
  const int32_t code = image->LoadA(path.c_str());
  if (code != kLoadOk || !image->HasPixels())
    return Error(kExitInput, "cannot read canvas '" + PrintablePath(path) + "': " +
                                 ImageLoadReason(path, code != kLoadOk ? code : kLoadFailed));
  const int32_t w = image->GetWidth(), h = image->GetHeight();
  if (w < TCliOptions::kMinSide || h < TCliOptions::kMinSide || w > TCliOptions::kMaxSide ||
      h > TCliOptions::kMaxSide)
    return Error(kExitInput, "cannot use canvas '" + PrintablePath(path) + "': its size " + SizeText(w, h) +
                                 " is outside 32..16384 pixels per side");
  if (options_.sizeGiven && (w != options_.width || h != options_.height))
    return Usage("--size: " + SizeText(options_.width, options_.height) + " differs from the size " +
                 SizeText(w, h) + " of the canvas '" + PrintablePath(path) + "'");
  if (!mask->Create(w, h, 255)) return Error(kExitInput, "cannot read canvas '" + PrintablePath(path) + "': out of memory");
  mask->Fill(255);
  canvas->image = std::move(image);
  canvas->mask = std::move(mask);
  return kExitOk;
}

int TCliRunner::LoadSeeds(TGenerationSession& session) {
  TCliSeedLoader loader(session.Pipeline());
  for (const TCliSeedArg& arg : options_.seeds) {
    TCliSeedFailure failure;
    if (!loader.Add(arg, options_, &failure)) {
      if (failure.usage) return Usage("--map: '" + PrintablePath(failure.file) + "': " + failure.reason);
      return Error(kExitInput, "cannot read '" + PrintablePath(failure.file) + "': " + failure.reason);
    }
    if (options_.analyze) {
      const TSeedSet& seeds = session.Seeds();
      const std::string line = SeedAnalysisJson(arg.path, seeds[seeds.Count() - 1], loader.LastSkewAngle(),
                                                loader.LastPatternUsed(), loader.LastPatternReason());
      if (const int code = PrintOut(line + "\n"); code != kExitOk) return code;
    }
  }
  return kExitOk;
}

std::string TCliRunner::MapPath(const std::string& out, const std::string& role, int32_t bits) {
  const size_t slash = out.rfind('/');
  const size_t dot = out.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? out.substr(0, dot) : out;
  const std::string extension = bits == 16 ? ".png" : bits == 32 ? ".tif" : hasExtension ? out.substr(dot) : ".png";
  return stem + "-" + role + extension;
}

int TCliRunner::CheckMaps(const TMaterialSet& material, const std::string& output, uint32_t index) {
  std::vector<std::string> inputs;
  for (const TCliSeedArg& seed : options_.seeds) {
    inputs.push_back(seed.path);
    if (!seed.maskPath.empty()) inputs.push_back(seed.maskPath);
    for (const TCliMapArg& map : seed.maps) inputs.push_back(map.path);
  }
  std::vector<std::string> outputs;
  for (const TMaterialSet::TRole& role : material.Roles()) outputs.push_back(MapPath(output, role.name, role.format.bits));
  const std::string coords = VariationPath(options_.coordsPath, index, options_.count);
  if (!options_.coordsPath.empty()) outputs.push_back(coords);
  std::string reason;
  for (const std::string& path : outputs) {
    const std::string input = InputNamedByOutput(path, inputs);
    if (!input.empty())
      return Usage(std::string(path == coords ? "--coords" : "--map") + ": '" + PrintablePath(path) +
                   "' is the input '" + PrintablePath(input) + "'; it would be overwritten");
    if (!CheckOutputWritable(path, &reason))
      return Error(kExitOutput, "cannot write '" + PrintablePath(path) + "': " + reason);
  }
  return kExitOk;
}

int TCliRunner::SaveMaps(const TMaterialSet& material, const std::string& output, uint32_t index) {
  TBitmap3Float samples;
  for (size_t i = 0; i < material.Roles().size(); ++i) {
    const TMaterialSet::TRole& role = material.Roles()[i];
    const std::string path = MapPath(output, role.name, role.format.bits);
    TImageFileFormat format = options_.outputFormat;
    OutputFormatFromPath(path, &format);
    if (!material.RoleOutput(i, &samples))
      return Error(kExitOutput, "cannot write '" + PrintablePath(path) + "': out of memory");
    errno = 0;
    if (!SaveMapImage(samples, role.format, format, path.c_str()))
      return Error(kExitOutput, "cannot write '" + PrintablePath(path) + "'" +
                                    (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  if (const TBitmap3Float* coordinates = material.Coordinates()) {
    const std::string coords = VariationPath(options_.coordsPath, index, options_.count);
    // 16-bit files hold the coordinates as integers, 65535 where no seed pixel was taken.
    TMapFormat format;
    format.channels = 3;
    format.bits = options_.coordsFloat ? 32 : 16;
    if (!samples.Create(coordinates->width, coordinates->height, 1.0))
      return Error(kExitOutput, "cannot write '" + PrintablePath(coords) + "': out of memory");
    for (int32_t y = 0; y < coordinates->height; ++y) {
      const float* in = coordinates->Row(y);
      float* out = samples.Row(y);
      for (int32_t k = 0; k < 3 * coordinates->width; ++k)
        out[k] = options_.coordsFloat ? in[k] : in[k] < 0 ? 1.0f : std::round(in[k]) / 65535.0f;
    }
    errno = 0;
    if (!SaveMapImage(samples, format, options_.coordsFloat ? kFormatTiff : kFormatPng, coords.c_str()))
      return Error(kExitOutput, "cannot write '" + PrintablePath(coords) + "'" +
                                    (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  return kExitOk;
}

int TCliRunner::Run() {
  std::string reason;
  for (uint32_t i = 1; !options_.analyze && i <= options_.count; ++i) {
    const std::string path = VariationPath(options_.outputPath, i, options_.count);
    if (!CheckOutputWritable(path, &reason))
      return Error(kExitOutput, "cannot write '" + PrintablePath(path) + "': " + reason);
  }
  // Reading and analysing the inputs leaves nothing behind: a signal may end the run at once.
  if (interrupt_.Requested()) return Interrupted();
  interrupt_.SetImmediate(true);

  TCanvasImage canvas;
  TPageWarmer warmer;  // ends before the canvas goes
  const bool needCanvas = !options_.analyze || !options_.canvasPath.empty();  // analysis needs only a size
  if (needCanvas) {
    if (const int code = LoadCanvas(&canvas, &warmer); code != kExitOk) return code;
  }
  const int32_t width = canvas.image ? canvas.Width() : options_.width;
  const int32_t height = canvas.image ? canvas.Height() : options_.height;
  TGenerationStart start;
  if (!ResolveCliRect(options_, width, height, &start.rect, &reason)) return Usage(reason);
  start.tiling = options_.tiling;
  start.randomSeed = options_.randomSeed;

  TGenerationSession session;
  session.Pipeline().SetCanvasSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (const int code = LoadSeeds(session); code != kExitOk) return code;
  if (options_.analyze) return kExitOk;

  // The companion maps and the coordinate map, each written beside its output.
  TMaterialSet material;
  if (!material.Configure(session.Seeds(), !options_.coordsPath.empty(), &reason)) return Usage("--map: " + reason);
  if (!material.Roles().empty() && !options_.canvasPath.empty())
    return Usage("--map: a canvas from a file has no companion maps to continue; leave out --canvas or --map");
  for (uint32_t i = 1; !material.Empty() && i <= options_.count; ++i)
    if (const int code = CheckMaps(material, VariationPath(options_.outputPath, i, options_.count), i); code != kExitOk)
      return code;

  // Every variation starts from the canvas as it was read: what the rectangle held is kept for
  // the next ones where it is known content (a canvas file) or black (a rectangle of a new one).
  TBitmap3U8 kept;
  const TPoint corner{start.rect.left, start.rect.top};
  const bool keep = options_.count > 1 && (options_.rectGiven || !options_.canvasPath.empty());
  if (keep) {
    if (!kept.Create(start.rect.Width(), start.rect.Height()))
      return Error(kExitGenerate, "out of memory keeping the canvas");
    kept.CopyRect({0, 0}, *canvas.image, start.rect);
  }
  for (uint32_t i = 0; i < options_.count; ++i) {
    if (i > 0) {
      if (keep) canvas.image->CopyRect(corner, kept, kept.Bounds());
      start.randomSeed = VariationSeed(session.RandomSeed(), 1);
    }
    const std::string path = VariationPath(options_.outputPath, i + 1, options_.count);
    if (const int code = GenerateAndSave(session, canvas, start, path, i, warmer, material); code != kExitOk)
      return code;
  }
  return kExitOk;
}

int TCliRunner::GenerateAndSave(TGenerationSession& session, TCanvasImage& canvas, const TGenerationStart& start,
                                const std::string& path, uint32_t index, TPageWarmer& warmer, TMaterialSet& material) {
  const int32_t width = canvas.Width(), height = canvas.Height();
  // Each variation's maps start empty, as its canvas does; a generation of the whole canvas
  // writes every pixel first.
  const bool whole = start.rect == TRect{0, 0, width, height};
  if (!material.Empty() && !material.CreatePlanes(width, height, !whole))
    return Error(kExitGenerate, "out of memory creating the companion maps");
  // From here a signal stops the job, and the job thread is joined.
  interrupt_.SetImmediate(false);
  if (interrupt_.Requested()) return Interrupted(index);
  const TStartResult started = session.Start(canvas, start, material.Empty() ? nullptr : &material);
  const std::string seedText = "random seed " + std::to_string(session.RandomSeed());
  if (started != TStartResult::kStarted)
    return Error(kExitGenerate, "generation failed (" + seedText + "): " + StartFailureText(started));

  while (session.IsJobRunning()) {
    // Asked again on every pass: the job clears the request once when it starts.
    if (interrupt_.Requested()) session.Abort();
    if (session.IsGenerating()) progress_.Update(session.Progress(), Seconds());
    timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);  // a signal cuts the pause short
  }
  const TGenerationResult result = session.Finish();
  warmer.Stop();

  const bool interrupted = interrupt_.Requested();
  progress_.Finish(result == TGenerationResult::kOk && !interrupted, Seconds());
  if (interrupted) return Interrupted(index);
  if (result != TGenerationResult::kOk)
    return Error(kExitGenerate, "generation failed (" + seedText + "): " + JobFailureText(result));

  // A signal during the save ends the process at once; the interrupt removes the temporary
  // file, and the old output stays as it was.
  interrupt_.SetOutputName(PrintablePath(path));
  interrupt_.SetImmediate(true);
  errno = 0;
  if (!SaveOutputImage(*canvas.image, path, options_.outputFormat, &interrupt_)) {
    const int saveErrno = errno;
    return Error(kExitOutput, "cannot write '" + PrintablePath(path) + "'" +
                                  (saveErrno != 0 ? std::string(": ") + std::strerror(saveErrno) : std::string()));
  }
  if (const int code = SaveMaps(material, path, index + 1); code != kExitOk) return code;
  // The files are in place: a signal from here on is only noted, and told apart from one that
  // stopped the save.
  interrupt_.SetImmediate(false);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", Seconds());
  const int printed =
      PrintOut(PrintablePath(path) + ": " + SizeText(width, height) + ", " + seedText + ", " + seconds + "\n");
  if (interrupt_.Requested()) {
    std::fprintf(err_, "tessaran-cli: interrupted after '%s' was written\n", PrintablePath(path).c_str());
    return TCliInterrupt::ExitCodeFor(interrupt_.Signal());
  }
  return printed;
}
