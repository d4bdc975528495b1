/*
 * Joins the file's name without its folder, the size and a "*" for unsaved changes into the window
 * title.
 */
#include "app/MainWindowTitle.h"

#include <wx/filename.h>

wxString MainWindowTitle(const wxString& fileName, int width, int height, bool unsaved) {
  const wxString name = fileName.empty() ? wxString("Untitled") : wxFileName(fileName).GetFullName();
  return wxString::Format(wxString::FromUTF8("%s%s (%d \u00d7 %d) \u2013 Tessaran"), unsaved ? "*" : "", name, width,
                          height);
}
