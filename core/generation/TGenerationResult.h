#pragma once
// How a generation job ended: the synthesis' own results and those of the job around it.
#include <cstdint>

enum class TGenerationResult : int32_t {
  kOk = 0,
  kAborted = -1,          // stopped, while the seeds were being added or during the synthesis
  kFailed = -2,           // no random start position, or memory ran out during the synthesis
  kNoSeed = -3,           // no usable seed given to the job
  kEmptyRect = -4,        // the rectangle to generate is empty
  kSeedTooSmall = -5,     // the seeds have not enough enabled pixels
  kCanvasTooSmall = -6,   // the rectangle is too small for the seeds
  kSeedOutOfMemory = -7,  // adding a seed failed for lack of memory
};

// The result for a code of the synthesizer or the job; unknown codes read as kFailed.
TGenerationResult GenerationResultFromCode(int32_t code);
