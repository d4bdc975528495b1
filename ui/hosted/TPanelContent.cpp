/*
 * Fills the plug-in dialog with the plug-in panel over the host's canvas, sized to the dialog's
 * client area.
 */
#include "ui/hosted/TPanelContent.h"

#include "ui/TMessageSink.h"
#include "ui/TSettingsStore.h"

TPanelContent::TPanelContent(wxWindow* parent, TCanvasImage& canvas, const wxSize& size,
                             const TContentEnvironment& environment)
    : TPlugPanel(&canvas, parent, size.x, size.y, false, nullptr, environment.sink) {
  // Only an attended dialog enables the start sequence.
  EnableStartSequence(!environment.unattended);
}

TPanelContent::~TPanelContent() = default;
