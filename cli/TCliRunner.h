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
class TMaterialSet;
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
  // With material, its maps are generated and written beside path too.
  int GenerateAndSave(TGenerationSession& session, TCanvasImage& canvas, const TGenerationStart& start,
                      const std::string& path, uint32_t index, TPageWarmer& warmer, TMaterialSet& material);
  // Writes text to out: kExitOk, or kExitOutput after the message when it cannot be written.
  int PrintOut(const std::string& text);
  int LoadCanvas(TCanvasImage* canvas, TPageWarmer* warmer);
  int LoadSeeds(TGenerationSession& session);
  // OUT-ROLE.ext of a companion role beside output: at its depth (8-bit in the output's format,
  // 16-bit PNG, float TIFF).
  static std::string MapPath(const std::string& output, const std::string& role, int32_t bits);
  // Checks and writes the maps of the variation written to output (index counts from 1).
  int CheckMaps(const TMaterialSet& material, const std::string& output, uint32_t index);
  int SaveMaps(const TMaterialSet& material, const std::string& output, uint32_t index);
  double Seconds() const;

  const TCliOptions& options_;
  std::FILE* out_;
  std::FILE* err_;
  TCliProgress progress_;
  TCliInterrupt& interrupt_;
  std::chrono::steady_clock::time_point start_;
};
