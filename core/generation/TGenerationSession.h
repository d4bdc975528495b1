#pragma once
// One place where generation happens, for every front end: the engine services, the seeds with
// their pipeline, the synthesizer and the job thread. Start a job on a canvas, poll its
// progress and refresh band, abort it, finish it for its result.
//
// Threads: everything is called from one thread (the owner's). While a job runs, the job
// thread reads the seeds and writes the canvas: the owner must change neither until Finish.
#include <cstdint>
#include <memory>

#include "core/engine/TCanvasImage.h"
#include "core/engine/TEngineContext.h"
#include "core/engine/TSynthesizer.h"
#include "core/generation/TGenerationResult.h"
#include "core/generation/TMaterialSet.h"
#include "core/generation/TPixGenWorker.h"
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"

// What to generate.
struct TGenerationStart {
  TRect rect;               // area of the canvas (right and bottom exclusive), clipped to it
  uint32_t tiling = 0;      // kTiling* bits
  uint32_t randomSeed = 0;  // 0: a fresh one
  int32_t seedIndex = -1;   // -1: every seed; otherwise only that one
};

// Why a job did not start.
enum class TStartResult : int32_t {
  kStarted = 0,
  kBusy,          // a job is still running
  kNoSeed,        // the set is empty or seedIndex names no seed
  kNoCanvas,      // the canvas has no image
  kOutOfMemory,   // binding the canvas failed
  kThreadFailed,  // the job thread could not be created or started
};

class TGenerationSession {
public:
  // poolThreads: worker threads beside the job's; negative for what suits this machine.
  explicit TGenerationSession(int32_t poolThreads = -1);
  // Stops a running job and waits for it.
  ~TGenerationSession();
  TGenerationSession(const TGenerationSession&) = delete;
  TGenerationSession& operator=(const TGenerationSession&) = delete;

  TSeedSet& Seeds() { return seeds_; }
  const TSeedSet& Seeds() const { return seeds_; }
  TSeedPipeline& Pipeline() { return pipeline_; }
  TEngineContext& Context() { return context_; }

  // Starts a job on canvas, which must outlive it. A job ended but not finished is finished
  // first. Nothing outside the rectangle changes; the canvas mask, if any, is updated by Finish.
  // With material (configured for these seeds, planes of the canvas's size, also outliving the
  // job), its planes are generated with the colour's placement.
  TStartResult Start(TCanvasImage& canvas, const TGenerationStart& start, TMaterialSet* material = nullptr);
  // A job was started and not yet finished.
  bool HasJob() const { return worker_ != nullptr; }
  // A job exists and its thread is still working.
  bool IsJobRunning() const;
  // The seeds are in and the synthesis runs: progress and the refresh band mean something.
  bool IsGenerating() const;
  // Percent of the synthesis begun.
  float Progress() const;
  // Rows of the canvas that will not change any more; empty while top > bottom.
  void RefreshBand(int32_t* top, int32_t* bottom) const;
  // Of the last job started.
  uint32_t RandomSeed() const { return randomSeed_; }
  const TRect& Rect() const { return rect_; }
  // Asks a running job to stop; Finish still ends it.
  void Abort();
  // Ends the job: takes its result as it is now (kOk while the job still runs), stops it if it
  // still runs and waits for its thread. Then the canvas mask: the rectangle becomes known
  // after a complete job; after any other end only the cells actually generated do. kOk
  // without a job.
  TGenerationResult Finish();

private:
  void StopJob();
  void UpdateCanvasMask(TGenerationResult final);

  TEngineContext context_;
  TSeedSet seeds_;
  TSeedPipeline pipeline_;
  TSynthesizer synthesizer_;
  std::unique_ptr<TPixGenWorker> worker_;
  TCanvasImage* canvas_ = nullptr;
  TRect rect_{};
  uint32_t randomSeed_ = 0;
};
