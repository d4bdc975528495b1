#pragma once
// The user-facing text for the result of a generation job.
#include "core/generation/TGenerationResult.h"

// Caption of the message box that shows a failed generation.
extern const wchar_t* const kGenerationErrorCaption;

// The message for a result, or null for those that show none (kOk, kAborted, kNoSeed,
// kEmptyRect).
const wchar_t* GenerationResultText(TGenerationResult result);
