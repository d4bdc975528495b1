#pragma once
// The plug-in's user interface on the toolkit: message boxes and the modal editor dialog over the
// host's window, or the standard error stream when the dialog answers itself or no display exists.
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/hosted/TPluginUi.h"
#include "ui/hosted/TDialogAutoAnswer.h"
#include "ui/hosted/THostWindowLink.h"
#include "ui/hosted/TMainDialog.h"
#include "ui/TMessageSink.h"

class TToolkitPluginUi : public TPluginUi {
public:
  // Makes the editor for the dialog's client area.
  using TEditorFactory = std::function<TDialogContent*(wxWindow* parent, TCanvasImage& canvas, const wxSize& size,
                                                       const TContentEnvironment& environment)>;

  // hostWindow: the host's X11 window id, 0 for none. makeEditor fills the dialog.
  TToolkitPluginUi(uint64_t hostWindow, TEditorFactory makeEditor);
  ~TToolkitPluginUi() override;

  void ShowError(const char* caption, const char* text) override;
  int32_t RunEditor(TCanvasImage& canvas) override;
  // The about box.
  void ShowAbout();

private:
  void ShowMessage(const char* caption, const char* text, long style);
  // Starts the toolkit and links the host's window; false without a display.
  bool Start();

  uint64_t hostWindow_;
  TEditorFactory makeEditor_;
  TDialogAutoAnswer answer_;
  std::unique_ptr<THostWindowLink> link_;  // made once the toolkit runs
  std::unique_ptr<TMessageSink> sink_;      // every message box goes through it
};
