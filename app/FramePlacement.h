#pragma once
// Where the main window opens.
#include <wx/gdicmn.h>

class TSettingsStore;

// The stored placement, moved and shrunk as needed to lie within screen (the work area of the
// display); with none stored, 85 % of screen's width and height, centred on it. A stored position
// of (-1, -1) keeps its size and is centred.
wxRect FramePlacement(const TSettingsStore& store, const wxRect& screen);
