#pragma once
// Runs a filter module over a document the way an image editor does: parameters, prepare, start,
// continue until the module asks for nothing more, finish; then takes the module's output inside the
// filter rectangle into the result document.
#include <cstdint>
#include <string>
#include <vector>

#include "plughost/THostDocument.h"
#include "plughost/THostServices.h"
#include "plughost/TPluginModule.h"

struct THostRunOptions {
  // What the host holds in FilterRecord::parameters when the filter starts.
  enum class TParameters { kNone, kHandle, kForeign };

  Rect16 filterRect{0, 0, 0, 0};  // empty: the whole document
  int32_t outPadding = 0;         // extra bytes after each output row
  TParameters parameters = TParameters::kNone;
  uint64_t hostWindow = 0;
};

struct THostRunResult {
  int16_t parametersResult = 0;
  int16_t prepareResult = 0;
  int16_t startResult = 0;
  int16_t continueResult = 0;
  int16_t finishResult = 0;
  int32_t continueCalls = 0;
  int32_t bufferSpace = 0;
  bool finishCalled = false;
  // With foreign parameters: the block was still in place, intact, after the run.
  bool foreignKept = true;
  // Pixels of the filter rectangle whose output bytes differ from the input.
  int64_t outputDiffers = 0;
  // Pixels of the result document that differ from the input, inside and outside the rectangle.
  int64_t changedInside = 0;
  int64_t changedOutside = 0;
  std::string error;
};

class THostRunner {
public:
  // result receives the input with the module's output applied when the continue call succeeded.
  static bool Run(const TPluginModule& module, THostServices& services, const THostDocument& input,
                  THostDocument& result, const THostRunOptions& options, THostRunResult& run);
};
