#pragma once
// Where the plug-in dialog opens: the placement kept under the plug-in's own application name, or
// 85 percent of the screen, centred.
#include <wx/gdicmn.h>

wxRect PluginDialogPlacement();
