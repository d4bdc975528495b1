#pragma once
// What the plug-in dialog holds: the editor working on the canvas (TPanelContent).
//
// The content is a child window of the dialog, owned by the window hierarchy. It has the "Done"
// (wxID_OK, 5100) and "Cancel" (wxID_CANCEL, 5101) buttons: their handlers save the content's
// settings (the dialog's placement among them) and skip the event, so that the dialog's standard
// button handling ends the modal loop with the button's identifier. The dialog's close box sends the
// same Cancel command.
#include <cstdint>

class TMessageSink;
class wxKeyEvent;
class wxWindow;

// What the content learns from the plug-in's user interface.
struct TContentEnvironment {
  TMessageSink* sink = nullptr;  // where messages go (not owned)
  bool unattended = false;       // the dialog answers itself: nothing may wait for a person
};

class TDialogContent {
public:
  virtual ~TDialogContent() = default;
  virtual wxWindow* Window() = 0;
  // Every key pressed in the dialog, before the focused control sees it: true when used (F1 opens
  // help, Shift+F1 quick help).
  virtual bool HandleHelpKey(const wxKeyEvent& event) = 0;
  // Starts a generation over the whole canvas with the given random seed, for a host that answers the
  // dialog by itself. False when this content cannot generate.
  virtual bool StartGeneration(uint32_t randomSeed) = 0;
  // True while a generation started here runs.
  virtual bool IsGenerating() const = 0;
};
