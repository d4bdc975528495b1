/*
 * Picks the user-facing message for each generation result, shown in a message box captioned by
 * kGenerationErrorCaption. Results that need no message give null, so the caller can show nothing
 * for them.
 */
#include "core/generation/GenerationResultText.h"

const wchar_t* const kGenerationErrorCaption = L"Error Generating";

const wchar_t* GenerationResultText(TGenerationResult result) {
  switch (result) {
    case TGenerationResult::kSeedOutOfMemory:
      return L"Out of memory adding seed image.\n"
             L"Try using a smaller seed image or closing other applications to increase available memory.";
    // A canvas too small for the seeds and a general failure share one message, since both ask for
    // a larger selection.
    case TGenerationResult::kCanvasTooSmall:
    case TGenerationResult::kFailed:
      return L"Unable to generate: Please try again with a larger selection in the Canvas area.";
    case TGenerationResult::kSeedTooSmall:
      return L"Unable to generate: Seed image has not enough pixels available...\n\n"
             L"Try enabling more pixels in the Seed image: click on black areas in the image Seed to enable pixels.\n"
             L"If all the pixels are enabled, the Seed image is too small: try using a larger Seed image.";
    case TGenerationResult::kOk:
    case TGenerationResult::kAborted:
    case TGenerationResult::kNoSeed:
    case TGenerationResult::kEmptyRect:
      return nullptr;
  }
  // Reached only for a value that matches no enumerator, which then shows no message.
  return nullptr;
}
