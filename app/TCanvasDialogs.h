#pragma once
// The dialogs the canvas commands ask through: the file dialogs and the new canvas size. The
// program uses the toolkit's dialogs; tests answer them.
#include <cstdint>

#include <wx/string.h>

class TMessageSink;
class wxWindow;

class TCanvasDialogs {
public:
  virtual ~TCanvasDialogs() = default;
  // Save dialog in folder, proposing name, showing the save filter filterIndex; on OK the chosen
  // path and filter index. False on Cancel.
  virtual bool ChooseSavePath(wxWindow* parent, const wxString& folder, const wxString& name, int& filterIndex,
                              wxString& path);
  // Open dialog for one existing image file in folder. False on Cancel.
  virtual bool ChooseLoadPath(wxWindow* parent, const wxString& folder, wxString& path);
  // The new canvas dialog with a start size; false unless it ended with OK (size then set).
  virtual bool ChooseCanvasSize(wxWindow* parent, uint32_t& width, uint32_t& height, TMessageSink& sink);
};
