#pragma once
// The dialog's content until the editor panel takes its place: the canvas as the filter received it
// (pixels outside the mask shown over a checkerboard), its size, and the Done and Cancel buttons.
// It cannot generate.
#include <wx/bitmap.h>
#include <wx/panel.h>

#include "core/engine/TCanvasImage.h"
#include "plugin/ui/TDialogContent.h"

class TCanvasPreviewContent : public wxPanel, public TDialogContent {
public:
  TCanvasPreviewContent(wxWindow* parent, const TCanvasImage& canvas, const wxSize& size);

  wxWindow* Window() override { return this; }
  bool HandleHelpKey(const wxKeyEvent&) override { return false; }
  bool StartGeneration(uint32_t) override { return false; }
  bool IsGenerating() const override { return false; }

private:
  void OnPaintCanvas(wxPaintEvent& event);
  void OnButton(wxCommandEvent& event);

  wxWindow* view_ = nullptr;
  wxImage image_;      // the canvas with its mask shown
  wxBitmap scaled_;    // image_ at the view's last size

  wxDECLARE_EVENT_TABLE();
};
