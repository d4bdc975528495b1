#pragma once
// The main window's status line: the canvas size, the zoom, the selection while one exists, and
// a note on seed scales that snapped to a new canvas.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "core/image/ImageTypes.h"
#include "ui/TPlugPanel.h"

// "1024 × 768 px".
wxString StatusCanvasSize(int width, int height);
// "Zoom 250 %" from a 16.16 zoom, rounded to whole percent.
wxString StatusZoom(int32_t zoom);
// "Selection 100 × 50 at 10, 20"; empty without a selection.
wxString StatusSelection(const TRect* selection);
// "Seed 1: scale 64 × 63 % → 60 × 62 %; snapped to whole pattern repeats across the new canvas"
// (seeds counted from 1, each changed one named); empty when none changed.
wxString StatusScaleSnaps(const std::vector<TPlugPanel::TSeedScaleSnap>& snaps);
