// The module's entry point: the host calls it with one selector at a time.
#include <cstdint>

#include "plugin/exchange/PluginSelectors.h"
#include "plugin/exchange/TContinueCall.h"
#include "plugin/host/FilterRecord.h"
#include "plugin/host/PluginCodes.h"
#include "ui/hosted/TPanelContent.h"
#include "ui/hosted/TToolkitPluginUi.h"

namespace {

// Without platform data the UI gets 0 and so has no parent window.
uint64_t HostWindow(const PlatformData* platform) { return platform ? platform->hostWindow : 0; }

TDialogContent* MakeContent(wxWindow* parent, TCanvasImage& canvas, const wxSize& size,
                            const TContentEnvironment& environment) {
  return new TPanelContent(parent, canvas, size, environment);
}

// Routes each selector. About builds a UI on the host window from an AboutRecord. Parameters to
// finish take a FilterRecord, and continue, the only value left to the switch's default, runs the
// editor. Selectors outside the known range succeed without doing anything.
int16_t Dispatch(int16_t selector, void* record) {
  if (selector == kSelectorAbout) {
    auto* about = static_cast<AboutRecord*>(record);
    TToolkitPluginUi ui(about ? HostWindow(about->platformData) : 0, MakeContent);
    ui.ShowAbout();
    return kResultNoError;
  }
  if (selector < kSelectorParameters || selector > kSelectorFinish) return kResultNoError;
  // A null record fails every filter selector, while about tolerates one.
  if (!record) return kResultHostInsufficient;
  FilterRecord& filter = *static_cast<FilterRecord*>(record);
  switch (selector) {
    case kSelectorParameters: return RunParameters(filter);
    case kSelectorPrepare: return RunPrepare(filter);
    case kSelectorStart: return RunStart(filter);
    case kSelectorFinish: return RunFinish(filter);
    default: {
      TToolkitPluginUi ui(HostWindow(filter.platformData), MakeContent);
      return TContinueCall::Run(filter, ui);
    }
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result) {
  (void)data;
  // This default result stands if the call unwinds; result is written only when the host passed
  // somewhere to write it.
  int16_t code = kResultMemoryFull;
  try {
    code = Dispatch(selector, record);
  } catch (...) {
    // Nothing may unwind into the host.
    code = kResultMemoryFull;
  }
  if (result) *result = code;
}
