// tessaran-plughost: loads a filter module, builds a document from an image file and runs the filter
// over it the way an image editor does, then reports what happened and writes the result image.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/image/TBitmap3U8.h"
#include "plughost/THostDocument.h"
#include "plughost/THostRunner.h"
#include "plughost/THostServices.h"
#include "plughost/THostWindow.h"
#include "plughost/TPluginModule.h"
#include "plugin/host/PluginCodes.h"

namespace {

// Printed to stdout for --help, and to stderr for missing or bad arguments.
const char kUsage[] =
    "usage: tessaran-plughost MODULE IMAGE [options]\n"
    "  -o FILE                 write the result image as PNG (colours only)\n"
    "  --mode NAME             gray, rgb, cmyk, hsl, hsb, duotone, lab or indexed (default rgb)\n"
    "  --depth 8|16            bits per sample (default 8)\n"
    "  --alpha pattern|FILE    add a transparency plane: a built-in pattern of opaque, partly and\n"
    "                          fully transparent blocks, or the red channel of an image file\n"
    "  --pad N                 N extra bytes after each input row\n"
    "  --out-pad N             N extra bytes after each output row\n"
    "  --rect L,T,W,H          the area to filter (default: the whole document)\n"
    "  --answer WHAT           answer the module's dialog by itself: cancel, close (the close box),\n"
    "                          done, or generate:SEED (generate, then done); @MS waits first\n"
    "  --about                 show the module's about box first\n"
    "  --parameters KIND       none, handle (a parameter handle left from an earlier run) or foreign\n"
    "                          (a block the host owns, without handle procedures)\n"
    "  --window                open a host window and give its id to the module\n"
    "  --no-color-suite        offer no colour-space suite\n"
    "  --force                 run even when the module's enable expression rejects the mode\n"
    "Prints one line of key=value pairs per step. Exit status: 0 when the filter ran (whatever its\n"
    "result), 1 on bad arguments or input, 2 when the module did not load, 3 when it is not enabled\n"
    "for the document's mode.\n";

bool ParseRect(const char* text, Rect16& rect) {
  int l, t, w, h, end = 0;
  // %n records how many characters were read, so text[end] rejects anything after the fourth
  // number; the sum limits keep bottom and right within int16.
  if (std::sscanf(text, "%d,%d,%d,%d%n", &l, &t, &w, &h, &end) != 4 || text[end] != '\0' || l < 0 || t < 0 ||
      w <= 0 || h <= 0 || l + w > 32767 || t + h > 32767) {
    return false;
  }
  // Example: "10,20,100,50" gives top 20, left 10, bottom 70 and right 110.
  rect = Rect16{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(t + h),
                static_cast<int16_t>(l + w)};
  return true;
}

// Blocks of 16 by 16 pixels cycling through opaque, partly transparent and fully transparent.
std::vector<uint8_t> AlphaPattern(int32_t width, int32_t height) {
  // Example: pixel (40,20) lies in block column 2 and block row 1, so index 3 gives alpha 0.
  static const uint8_t kLevels[] = {255, 255, 128, 0, 255, 40};
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) alpha[static_cast<size_t>(y) * width + x] = kLevels[(x / 16 + y / 16) % 6];
  }
  return alpha;
}

bool AlphaFromFile(const char* path, int32_t width, int32_t height, std::vector<uint8_t>& alpha) {
  TBitmap3U8 image;
  // The image must match the document size exactly, and only the first channel of each pixel is
  // used.
  if (image.LoadA(path, 255) != kLoadOk || image.GetWidth() != width || image.GetHeight() != height) return false;
  alpha.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) alpha[static_cast<size_t>(y) * width + x] = image.PixelPtr(x, y)[0];
  }
  return true;
}

// Decimal digits only, at most max.
bool ParseNumber(const std::string& text, unsigned long long max) {
  // At most ten digits keep the value below 10^10, so the loop cannot overflow; "4294967295"
  // passes the 32-bit limit and "4294967296" fails it.
  if (text.empty() || text.size() > 10) return false;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  return value <= max;
}

// An answer the module's dialog understands: cancel, close, done or generate:SEED (a 32-bit
// number), optionally followed by @MS (up to ten minutes). Anything else would leave the dialog
// waiting for a person.
bool ValidAnswer(const std::string& text) {
  std::string what = text;
  // Example: "generate:42@1500" checks 1500 against 600000, then checks "generate:42" as the
  // answer itself.
  const size_t at = what.find('@');
  if (at != std::string::npos) {
    if (!ParseNumber(what.substr(at + 1), 600000)) return false;
    what.resize(at);
  }
  if (what == "cancel" || what == "close" || what == "done") return true;
  // The nine-character compare requires the exact prefix, and an empty seed fails ParseNumber.
  return what.compare(0, 9, "generate:") == 0 && ParseNumber(what.substr(9), 0xffffffffULL);
}

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "tessaran-plughost: %s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the first argument.
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string modulePath = argv[1], imagePath = argv[2];
  std::string outputPath, modeName = "rgb", alphaSource, answer;
  int32_t depth = 8, padding = 0;
  bool about = false, window = false, noColorSuite = false, force = false;
  THostRunOptions options;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options that take a value match only when one follows; otherwise they fall through to the
    // unknown-option error.
    const bool hasValue = i + 1 < argc;
    if (arg == "-o" && hasValue) {
      outputPath = argv[++i];
    } else if (arg == "--mode" && hasValue) {
      modeName = argv[++i];
    } else if (arg == "--depth" && hasValue) {
      // atoi gives 0 for non-numeric text; no check is made here, so the depth is judged only by
      // ModeFromName below.
      depth = std::atoi(argv[++i]);
    } else if (arg == "--alpha" && hasValue) {
      alphaSource = argv[++i];
    } else if (arg == "--pad" && hasValue) {
      padding = std::atoi(argv[++i]);
    } else if (arg == "--out-pad" && hasValue) {
      options.outPadding = std::atoi(argv[++i]);
    } else if (arg == "--rect" && hasValue) {
      // After the increment, argv[i] names the value, so the message quotes the rejected text.
      if (!ParseRect(argv[++i], options.filterRect)) return Fail("bad --rect " + std::string(argv[i]), 1);
    } else if (arg == "--answer" && hasValue) {
      answer = argv[++i];
      if (!ValidAnswer(answer)) return Fail("bad --answer " + answer + "\n" + kUsage, 1);
    } else if (arg == "--parameters" && hasValue) {
      const std::string kind = argv[++i];
      if (kind == "none") options.parameters = THostRunOptions::TParameters::kNone;
      else if (kind == "handle") options.parameters = THostRunOptions::TParameters::kHandle;
      else if (kind == "foreign") options.parameters = THostRunOptions::TParameters::kForeign;
      else return Fail("bad --parameters " + kind, 1);
    } else if (arg == "--about") {
      about = true;
    } else if (arg == "--window") {
      window = true;
    } else if (arg == "--no-color-suite") {
      noColorSuite = true;
    } else if (arg == "--force") {
      force = true;
    } else {
      return Fail("unknown or incomplete option " + arg + "\n" + kUsage, 1);
    }
  }
  // Checked once all options are read; the same bounds apply to input and output padding.
  if (padding < 0 || padding > 4096 || options.outPadding < 0 || options.outPadding > 4096) {
    return Fail("row padding must be 0..4096 bytes", 1);
  }
  const int16_t mode = THostDocument::ModeFromName(modeName, depth);
  if (mode < 0) return Fail("no document mode " + modeName + " at depth " + std::to_string(depth), 1);

  TBitmap3U8 image;
  if (image.LoadA(imagePath.c_str(), 255) != kLoadOk) return Fail("cannot load " + imagePath, 1);
  // The limit keeps width and height within the int16 image size that the runner stores.
  if (image.GetWidth() > 30000 || image.GetHeight() > 30000) return Fail(imagePath + " is too large", 1);
  std::vector<uint8_t> alpha;
  if (alphaSource == "pattern") {
    alpha = AlphaPattern(image.GetWidth(), image.GetHeight());
  } else if (!alphaSource.empty() && !AlphaFromFile(alphaSource.c_str(), image.GetWidth(), image.GetHeight(), alpha)) {
    return Fail("cannot load " + alphaSource + " as a transparency plane of the same size", 1);
  }
  THostDocument document;
  // A null plane pointer builds the document without a transparency plane.
  if (!document.Build(image, alphaSource.empty() ? nullptr : &alpha, mode, padding)) {
    return Fail("cannot build the document", 1);
  }

  // Placed in the environment before the module is loaded; the third argument overwrites any
  // earlier value.
  if (!answer.empty()) setenv("TESSARAN_PLUG_ANSWER", answer.c_str(), 1);
  TPluginModule module;
  std::string error;
  // Status 2 marks every load failure, including a missing resource or entry point.
  if (!module.Load(modulePath, error)) return Fail(error, 2);
  const TResourceInfo& info = module.Info();
  std::printf("resource bytes=%zu kind=%s name=%s category=%s version=0x%08x entry=%s\n", module.ResourceBytes().size(),
              info.kind.c_str(), info.name.c_str(), info.category.c_str(), info.version, info.entryPoint.c_str());
  const bool enabled = EnableAdmits(info.enable, mode);
  std::printf("document mode=%d planes=%d size=%dx%d row_bytes=%d enabled=%d\n", mode, document.Planes(),
              document.Width(), document.Height(), document.RowBytes(), enabled ? 1 : 0);
  // The resource and document lines are printed before this check, so they appear even for a
  // rejected mode.
  if (!enabled && !force) return Fail("the module is not enabled for mode " + std::to_string(mode), 3);

  // Constructing this makes it the instance the module's service calls report to, before either
  // the about box or the run can use it.
  THostServices services;
  services.SetRefuseColorSpace(noColorSuite);
  THostWindow hostWindow;
  if (window) {
    if (!hostWindow.Open(image, "tessaran-plughost")) return Fail("cannot open a host window", 1);
    // Without --window, hostWindow stays 0 in the platform data.
    options.hostWindow = hostWindow.Id();
  }
  if (about) {
    PlatformData platform{options.hostWindow};
    AboutRecord record{&platform, services.Basic()};
    intptr_t data = 0;
    int16_t result = 0;
    // The about call uses the same services and host window as the run that follows, so its suite
    // acquisitions appear in the counts printed later.
    module.Entry()(kSelectorAbout, &record, &data, &result);
    std::printf("about result=%d\n", result);
  }

  THostDocument output;
  THostRunResult run;
  // The report lines print even when Run fails, so selector results and service counts are
  // available for diagnosing the failure.
  const bool ran = THostRunner::Run(module, services, document, output, options, run);
  std::printf("selectors parameters=%d prepare=%d start=%d continue=%d finish=%d continue_calls=%d "
              "finish_called=%d buffer_space=%d\n",
              run.parametersResult, run.prepareResult, run.startResult, run.continueResult, run.finishResult,
              run.continueCalls, run.finishCalled ? 1 : 0, run.bufferSpace);
  const THostServices::Counts& counts = services.GetCounts();
  std::printf("services suites_acquired=%d suites_released=%d bad_releases=%d handles_made=%d "
              "handles_disposed=%d bad_disposals=%d foreign_kept=%d\n",
              counts.acquired, counts.released, counts.badReleases, counts.handlesMade, counts.handlesDisposed,
              counts.badDisposals, run.foreignKept ? 1 : 0);
  std::printf("pixels output_differs=%lld changed_inside=%lld changed_outside=%lld\n",
              static_cast<long long>(run.outputDiffers), static_cast<long long>(run.changedInside),
              static_cast<long long>(run.changedOutside));
  // Flushing keeps the stdout report ahead of an error written to stderr when both streams go to
  // the same place.
  std::fflush(stdout);
  if (!ran) return Fail(run.error, 1);

  if (!outputPath.empty()) {
    TBitmap3U8 rgb;
    // The output file is written only after a successful run.
    if (!output.ToRgb(rgb, nullptr) || !rgb.SaveA(outputPath.c_str(), kFormatPng, 100)) {
      return Fail("cannot write " + outputPath, 1);
    }
  }
  // Status 0 regardless of the module's own selector results.
  return 0;
}
