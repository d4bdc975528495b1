#pragma once
// The plug-in's modal dialog: the editor over the host's pixels, ended with wxID_OK (5100, "Done")
// or wxID_CANCEL (5101, "Cancel" or the close box).
#include <functional>

#include <wx/dialog.h>

#include "core/engine/TCanvasImage.h"
#include "ui/hosted/TDialogContent.h"

class TMainDialog : public wxDialog {
public:
  // Makes the content window for the dialog's client area.
  using TContentFactory = std::function<TDialogContent*(wxWindow* parent, TCanvasImage& canvas, const wxSize& size)>;

  TMainDialog(TCanvasImage& canvas, wxWindow* parent, const wxPoint& position, const wxSize& size,
              const TContentFactory& makeContent);

  TDialogContent* Content() const { return content_; }

private:
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);

  TDialogContent* content_ = nullptr;  // owned by the window hierarchy

  wxDECLARE_EVENT_TABLE();
};
