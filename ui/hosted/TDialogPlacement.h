#pragma once
// Where the plug-in dialog opens: the placement kept under the plug-in's own application name, kept
// on the screen, or 85 percent of the screen, centred.
#include <wx/gdicmn.h>

// screen: the work area of the host's display.
wxRect PluginDialogPlacement(const wxRect& screen);
