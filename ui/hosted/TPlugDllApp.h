#pragma once
// The toolkit's application object inside a plug-in. The host owns its windows (and, for a loaded
// module, the process), so the toolkit is started only when the plug-in first needs a window, never at
// load, and the application opens no window of its own.
#include <wx/app.h>

class TPlugDllApp : public wxApp {
public:
  bool OnInit() override;
  // Starts the toolkit with a TPlugDllApp on the first call; true while it runs. A failed start (no
  // display) is not retried. When the process already runs the toolkit, that instance serves.
  static bool EnsureStarted();
};
