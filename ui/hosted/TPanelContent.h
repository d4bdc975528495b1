#pragma once
// The editor panel in its plug-in form as the dialog's content, over the host's pixels.
#include "ui/hosted/TDialogContent.h"
#include "ui/TPlugPanel.h"

class TPanelContent : public TPlugPanel, public TDialogContent {
public:
  // canvas must outlive the dialog. The start sequence runs once the dialog is up; an unattended
  // dialog uses the last seeds without asking.
  TPanelContent(wxWindow* parent, TCanvasImage& canvas, const wxSize& size, const TContentEnvironment& environment);
  ~TPanelContent() override;

  wxWindow* Window() override { return this; }
  bool HandleHelpKey(const wxKeyEvent& event) override { return TPlugPanel::HandleHelpKey(event); }
  bool StartGeneration(uint32_t randomSeed) override { return GenerateWithSeed(randomSeed); }
  bool IsGenerating() const override { return TPlugPanel::IsGenerating(); }
};
