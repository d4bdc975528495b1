#pragma once
// Opening web pages and help files in the user's default browser.
#include <wx/string.h>

// Hands the address to `xdg-open` when it is on the PATH (the address passed as one argument,
// never through a shell), otherwise to the toolkit's default-browser launch. Returns whether a
// launcher was started; whether a browser appears is not checked.
bool OpenInBrowser(const wxString& address);
