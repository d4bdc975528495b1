#pragma once
// The user-facing text for the result code of a generation job.
#include <cstdint>

// Caption of the message box that shows a failed generation.
extern const wchar_t* const kGenerationErrorCaption;

// The message for a result code, or null for the codes that show none (0, -1, -3, -4 and any
// code not listed).
const wchar_t* GenerationResultText(int32_t result);
