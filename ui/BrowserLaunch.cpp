/*
 * Starts xdg-open directly, with the address as its only argument, when PATH has it; otherwise it
 * falls back to wxLaunchDefaultBrowser.
 */
#include "ui/BrowserLaunch.h"

#include <wx/filefn.h>
#include <wx/utils.h>

bool OpenInBrowser(const wxString& address) {
  wxString path;
  wxString launcher;
  if (wxGetEnv("PATH", &path) && wxFindFileInPath(&launcher, path, "xdg-open")) {
    const wxString argv0 = launcher;
    const wchar_t* argv[] = {argv0.wc_str(), address.wc_str(), nullptr};
    return wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC) > 0;
  }
  return wxLaunchDefaultBrowser(address, 0);
}
