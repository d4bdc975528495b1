/*
 * Starts the wx toolkit once per process for this module, or borrows it when the host already has
 * a wxApp. The outcome sits in a function-local static whose destructor cleans up only a toolkit
 * started here.
 */
#include "plugin/ui/TPlugDllApp.h"

#include <wx/init.h>

namespace {

enum class TToolkitState { kNotStarted, kRunning, kFailed, kBorrowed };

// Ends the toolkit when the process ends (the module itself is never unloaded).
struct TToolkitLifetime {
  TToolkitState state = TToolkitState::kNotStarted;
  ~TToolkitLifetime() {
    if (state == TToolkitState::kRunning) wxEntryCleanup();
  }
};

TToolkitLifetime& Lifetime() {
  static TToolkitLifetime lifetime;
  return lifetime;
}

}  // namespace

bool TPlugDllApp::EnsureStarted() {
  TToolkitLifetime& lifetime = Lifetime();
  if (lifetime.state == TToolkitState::kNotStarted) {
    // A host's app is used as is and is never cleaned up here.
    if (wxTheApp) {
      lifetime.state = TToolkitState::kBorrowed;
    } else {
      wxApp::SetInstance(new TPlugDllApp);
      int argc = 0;
      wxChar* argv[] = {nullptr};
      if (!wxEntryStart(argc, argv)) {
        lifetime.state = TToolkitState::kFailed;
      } else if (!wxTheApp || !wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        lifetime.state = TToolkitState::kFailed;
      } else {
        lifetime.state = TToolkitState::kRunning;
      }
    }
  }
  return lifetime.state == TToolkitState::kRunning || lifetime.state == TToolkitState::kBorrowed;
}
