/*
 * Reads the plug-in's stored dialog placement and keeps it on the given screen.
 */
#include "ui/hosted/TDialogPlacement.h"

#include "ui/TSettingsStore.h"
#include "ui/TWindowPlacement.h"

wxRect PluginDialogPlacement(const wxRect& screen) { return TWindowPlacement::Stored(TSettingsStore(false), screen); }
