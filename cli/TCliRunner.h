#pragma once
// One run of the command-line generator: checks the output, reads the canvas and the seeds,
// generates through the same session as the editor, and writes the file (or one file for each
// variation, all from the same seed preparation).
#include <chrono>
#include <cstdio>
#include <string>

#include "cli/TCliOptions.h"
#include "cli/TCliProgress.h"

class TCliInterrupt;
class TGenerationSession;
struct TGenerationStart;
class TPageWarmer;
struct TCanvasImage;

class TCliRunner {
public:
  // out receives the --analyze lines and the closing line, err the progress and the messages.
  // The toolkit must be initialised (the job runs on a toolkit thread).
  TCliRunner(const TCliOptions& options, std::FILE* out, std::FILE* err, TCliProgress::TMode progressMode,
             TCliInterrupt& interrupt);

  // Returns the process exit code (TCliExitCode).
  int Run();

private:
  int Usage(const std::string& message);
  int Error(int code, const std::string& message);
  // written: variations already in place before the one interrupted.
  int Interrupted(uint32_t written = 0);
  // Generates one variation on canvas and writes it to path; index counts from 0.
  int GenerateAndSave(TGenerationSession& session, TCanvasImage& canvas, const TGenerationStart& start,
                      const std::string& path, uint32_t index, TPageWarmer& warmer);
  // Writes text to out: kExitOk, or kExitOutput after the message when it cannot be written.
  int PrintOut(const std::string& text);
  int LoadCanvas(TCanvasImage* canvas, TPageWarmer* warmer);
  int LoadSeeds(TGenerationSession& session);
  double Seconds() const;

  const TCliOptions& options_;
  std::FILE* out_;
  std::FILE* err_;
  TCliProgress progress_;
  TCliInterrupt& interrupt_;
  std::chrono::steady_clock::time_point start_;
};
