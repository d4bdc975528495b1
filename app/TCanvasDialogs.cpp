#include "app/TCanvasDialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "app/CanvasFileFormats.h"
#include "app/TNewCanvasDialog.h"
#include "core/image/ImageFileFormats.h"

bool TCanvasDialogs::ChooseSavePath(wxWindow* parent, const wxString& folder, const wxString& name, int& filterIndex,
                                    wxString& path) {
  wxFileDialog dialog(parent, "Save Canvas Image", folder, wxString(), CanvasSaveWildcard(),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dialog.SetFilterIndex(filterIndex);
  // The name is proposed without the extension of a saved format: the file chooser selects a
  // proposed name only up to its extension, so a name typed over it would keep the old one
  // ("out.png" typed over "in.jpg" became "out.png.jpg"). The format follows the name typed,
  // or the filter when it has no extension.
  wxFileName proposed(name);
  if (CanvasSaveFormatOfName(name) != kFormatOther) proposed.ClearExt();
  dialog.SetFilename(proposed.GetFullName());
  dialog.Centre();
  if (dialog.ShowModal() != wxID_OK) return false;
  filterIndex = dialog.GetFilterIndex();
  path = dialog.GetPath();
  return true;
}

bool TCanvasDialogs::ChooseLoadPath(wxWindow* parent, const wxString& folder, wxString& path) {
  wxFileDialog dialog(parent, "Load Canvas Image", folder, wxString(), ImageFileDialogWildcard(),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  dialog.Centre();
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.GetPath();
  return true;
}

bool TCanvasDialogs::ChooseCanvasSize(wxWindow* parent, uint32_t& width, uint32_t& height, TMessageSink& sink) {
  TNewCanvasDialog dialog(parent, width, height, sink);
  dialog.CentreOnScreen();
  if (dialog.ShowModal() != TNewCanvasDialog::kOk) return false;
  width = dialog.width;
  height = dialog.height;
  return true;
}
