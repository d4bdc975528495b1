/*
 * Handles the parameters, prepare, start and finish selectors, none of which shows any interface:
 * prepare states the buffer space, start asks for the whole image in every plane for the continue
 * call, and finish gives the parameter block back to the host.
 */
#include "plugin/exchange/PluginSelectors.h"

#include "plugin/host/PluginCodes.h"

int16_t RunParameters(FilterRecord&) { return kResultNoError; }

int16_t RunPrepare(FilterRecord& record) {
  record.bufferSpace = kPluginBufferSpace;
  return kResultNoError;
}

int16_t RunStart(FilterRecord& record) {
  const Rect16 whole{0, 0, record.imageSize.v, record.imageSize.h};
  record.inRect = whole;
  record.outRect = whole;
  record.inLoPlane = 0;
  record.outLoPlane = 0;
  // planes is a count, so the highest plane index is planes - 1; with 4 planes (RGB plus
  // transparency) planes 0 to 3 are requested.
  record.inHiPlane = static_cast<int16_t>(record.planes - 1);
  record.outHiPlane = static_cast<int16_t>(record.planes - 1);
  record.maskRect = Rect16{0, 0, 0, 0};
  return kResultNoError;
}

int16_t RunFinish(FilterRecord& record) {
  if (record.parameters && record.handleProcs && record.handleProcs->disposeProc) {
    record.handleProcs->disposeProc(record.parameters);
    record.parameters = nullptr;
  }
  return kResultNoError;
}
