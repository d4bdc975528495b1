#include "app/TCanvasDialogs.h"

#include <wx/filedlg.h>

#include "app/CanvasFileFormats.h"
#include "app/TNewCanvasDialog.h"
#include "core/image/ImageFileFormats.h"

bool TCanvasDialogs::ChooseSavePath(wxWindow* parent, const wxString& folder, const wxString& name, int& filterIndex,
                                    wxString& path) {
  wxFileDialog dialog(parent, "Save Canvas Image", folder, name, CanvasSaveWildcard(),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dialog.SetFilterIndex(filterIndex);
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
