/*
 * Runs one generation job on a joinable wxWidgets thread. Entry calls runJob, which resets the
 * synthesizer, checks the seed range, and adds each prepared seed with its scaled periods and its
 * companion planes when a material set is given. It then generates unless an abort came in. Every
 * exit path stores result and clears running.
 */
#include "core/generation/TPixGenWorker.h"

#include "core/engine/TSynthesizer.h"
#include "core/generation/TMaterialSet.h"
#include "core/seed/TSeedSet.h"

TPixGenWorker::TPixGenWorker(TSynthesizer* synth, TSeedSet* seedSet, const TGenerationRequest& req, uint32_t first,
                             uint32_t count)
    : wxThread(wxTHREAD_JOINABLE), synthesizer(synth), request(req), seeds(seedSet), firstSeed(first),
      seedCount(count) {}

TPixGenWorker::~TPixGenWorker() = default;

wxThread::ExitCode TPixGenWorker::Entry() {
  runJob();
  return static_cast<ExitCode>(nullptr);
}

void TPixGenWorker::seedAdded(uint32_t) {}

int32_t TPixGenWorker::runJob() {
  result = 0;
  // An abort left over from an earlier job is cleared here. One set after this line is caught by
  // the check that follows the seeds.
  synthesizer->abortRequested = false;
  synthesizer->reset();

  // The sum is taken in 64 bits, so it cannot wrap. For example, firstSeed 0xFFFFFFFF with
  // seedCount 2 fails here instead of wrapping to 1.
  const bool seedsGiven = seedCount > 0 && seeds && static_cast<uint64_t>(firstSeed) + seedCount <= seeds->Count();
  if (!seedsGiven) {
    result = static_cast<int32_t>(TGenerationResult::kNoSeed);
    running = false;
    return result;
  }
  for (uint32_t i = 0; i < seedCount; ++i) {
    const TSeed& seed = (*seeds)[firstSeed + i];
    if (!seed.scaledImage) {  // an unprepared seed cannot be used
      result = static_cast<int32_t>(TGenerationResult::kNoSeed);
      running = false;
      return result;
    }
    float periodX, periodY;
    seed.ScaledPeriods(&periodX, &periodY);
    // Without a material set, the synthesizer gets null for this seed's planes.
    const TBitmap3* const* planes = material ? material->SeedPlanes(firstSeed + i) : nullptr;
    if (!synthesizer->addSeed(seed.scaledImage.get(), seed.mask.get(), seed.flipMask, periodX, periodY, planes)) {
      result = static_cast<int32_t>(TGenerationResult::kSeedOutOfMemory);
      running = false;
      return result;
    }
    seedAdded(i);
  }

  if (synthesizer->abortRequested) {
    result = static_cast<int32_t>(TGenerationResult::kAborted);
  } else {
    // Set before generate is called, so other threads see the seeds are in while the synthesis
    // runs.
    generating = true;
    result = synthesizer->generate(request, true);
  }
  running = false;
  return result;
}
