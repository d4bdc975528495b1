#include "ui/hosted/TPlugDllApp.h"

#include <wx/init.h>
#include <wx/log.h>

namespace {

enum class TToolkitState { kNotStarted, kRunning, kFailed };

}  // namespace

bool TPlugDllApp::OnInit() {
  // Toolkit messages go to the standard error stream: the plug-in opens no window of its own, and a
  // log box popping up in the host would be one.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  return true;
}

// The module is never unloaded, so the toolkit it started ends with the process. It is not cleaned
// up from a destructor at exit: by then the toolkit's own static objects may already be gone.
bool TPlugDllApp::EnsureStarted() {
  static TToolkitState state = TToolkitState::kNotStarted;
  if (state == TToolkitState::kNotStarted) {
    if (wxTheApp) {
      state = TToolkitState::kRunning;  // the process runs the toolkit already
    } else {
      wxApp::SetInstance(new TPlugDllApp);
      int argc = 0;
      wxChar* argv[] = {nullptr};
      if (!wxEntryStart(argc, argv)) {
        state = TToolkitState::kFailed;
      } else if (!wxTheApp || !wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        state = TToolkitState::kFailed;
      } else {
        state = TToolkitState::kRunning;
      }
    }
  }
  return state == TToolkitState::kRunning;
}
