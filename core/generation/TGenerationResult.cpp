/*
 * Codes 0 down to -7 map directly; any other code becomes kFailed.
 */
#include "core/generation/TGenerationResult.h"

TGenerationResult GenerationResultFromCode(int32_t code) {
  return code <= 0 && code >= -7 ? static_cast<TGenerationResult>(code) : TGenerationResult::kFailed;
}
