#pragma once
// The thread of one generation: feeds the seeds to the synthesizer and runs the synthesis.
// Joinable: the owner starts it with Run (after Create), waits for it with Wait, then deletes it.
// While it runs, the owner's other threads only read running, generating and result, and set the
// synthesizer's abortRequested.
#include <atomic>
#include <cstdint>

#include <wx/thread.h>

#include "core/engine/TGenerationRequest.h"
#include "core/generation/TGenerationResult.h"

class TMaterialSet;
class TSeedSet;
class TSynthesizer;

class TPixGenWorker : public wxThread {
public:
  // Uses seedCount seeds of seeds from firstSeed on. synthesizer, seeds and the canvas bound to
  // the synthesizer must outlive the thread and stay untouched while it runs.
  TPixGenWorker(TSynthesizer* synthesizer, TSeedSet* seeds, const TGenerationRequest& request, uint32_t firstSeed,
                uint32_t seedCount);
  ~TPixGenWorker() override;

  TSynthesizer* synthesizer;
  std::atomic<bool> running{true};      // until the entry operation returns
  std::atomic<bool> generating{false};  // the seeds are in and the synthesis is about to start
  std::atomic<int32_t> result{0};       // a TGenerationResult code; 0 until known
  TGenerationRequest request;
  TSeedSet* seeds;
  uint32_t firstSeed;
  uint32_t seedCount;
  // The seeds' companion planes, when the synthesizer has planes bound; none by default.
  const TMaterialSet* material = nullptr;

  // The job on the calling thread; Entry runs it. Sets result, clears running, returns result.
  int32_t runJob();

protected:
  ExitCode Entry() override;
  // Called on the job's thread after each seed was added (index counted from firstSeed).
  virtual void seedAdded(uint32_t index);
};
