// tessaran-cli: generates texture images from seed photographs without a window.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/init.h>

#include "cli/CliFiles.h"
#include "cli/TCliExitCode.h"
#include "cli/TCliInterrupt.h"
#include "cli/TCliOptions.h"
#include "cli/TCliRunner.h"

// Every check that can fail on bad arguments runs before the toolkit starts, so such mistakes exit
// with kExitUsage and start no thread.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  TCliOptions options;
  std::string error;
  if (!ParseCliOptions(args, &options, &error)) {
    std::fprintf(stderr, "tessaran-cli: %s\n\n%s", error.c_str(), kCliUsage);
    return kExitUsage;
  }
  // Help is printed when both flags are given; a failed write to standard output gives kExitOutput
  // instead of success.
  if (options.help || options.version) {
    std::string reason;
    if (WriteAndFlush(stdout, options.help ? std::string(kCliUsage) : std::string(kCliVersion) + "\n", &reason))
      return kExitOk;
    std::fprintf(stderr, "tessaran-cli: cannot write to standard output: %s\n", reason.c_str());
    return kExitOutput;
  }
  // Each variation path from 1 to count is compared with every seed, mask, map and canvas path, so
  // a run cannot overwrite its own inputs; with count 3 three names are checked. Analyze runs skip
  // this.
  if (!options.analyze) {
    std::vector<std::string> inputs;
    for (const TCliSeedArg& seed : options.seeds) {
      inputs.push_back(seed.path);
      if (!seed.maskPath.empty()) inputs.push_back(seed.maskPath);
      for (const TCliMapArg& map : seed.maps) inputs.push_back(map.path);
    }
    if (!options.canvasPath.empty()) inputs.push_back(options.canvasPath);
    for (uint32_t i = 1; i <= options.count; ++i) {
      const std::string output = VariationPath(options.outputPath, i, options.count);
      const std::string input = InputNamedByOutput(output, inputs);
      if (!input.empty()) {
        std::fprintf(stderr, "tessaran-cli: --output: '%s' is the input '%s'; it would be overwritten\n\n%s",
                     output.c_str(), input.c_str(), kCliUsage);
        return kExitUsage;
      }
    }
  }

  // Declared before the toolkit and the runner, so it is destroyed after both.
  TCliInterrupt interrupt;
  wxInitializer toolkit;  // the generation job is a toolkit thread
  if (!toolkit.IsOk()) {
    std::fprintf(stderr, "tessaran-cli: Error generating image (the thread library could not start)\n");
    return kExitGenerate;
  }
  // Quiet wins; otherwise kBar when standard error is a terminal and kLines when it is redirected.
  const TCliProgress::TMode mode = options.quiet          ? TCliProgress::TMode::kQuiet
                                   : isatty(STDERR_FILENO) ? TCliProgress::TMode::kBar
                                                           : TCliProgress::TMode::kLines;
  TCliRunner runner(options, stdout, stderr, mode, interrupt);
  return runner.Run();
}
