#pragma once
// Drawing shared by the seed dialogs' image windows: the fitted display bitmap, the dark
// gradient behind it, the hint box, outlines drawn black and dotted white, and the image's
// average brightness that picks contrasting grid and handle colours.
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/image/TBitmap3U8.h"

namespace seeddialogs {

// The largest size of an iw x ih image that fits area keeping its proportions, each side at
// least minSide.
wxSize FitInside(int32_t iw, int32_t ih, wxSize area, int32_t minSide);
// Origin that centres size in area, offset by margin on both axes.
wxPoint CentreIn(wxSize area, wxSize size, int32_t margin);

// The image scaled to width x height as a screen bitmap; invalid when it cannot be made.
wxBitmap ScaledBitmap(const TBitmap3U8& image, int32_t width, int32_t height);
// The image as a screen bitmap at its own size.
wxBitmap ImageBitmap(const TBitmap3U8& image);

// (average R + average G + average B) / 3 over a few random pixels (one per 10,000 pixels,
// 36 to 100 of them), the same pixels for the same image size.
int32_t AverageBrightness(const TBitmap3U8& image);

// Fills the client area with a vertical gradient from black to grey 54.
void FillBackground(wxDC& dc, wxSize client);
// Text centred in the client area in white on a grey box with a light border.
void DrawHint(wxDC& dc, wxSize client, const wxString& text);
// A closed outline through the points, once solid black, once dotted white.
void DrawDualOutline(wxDC& dc, const wxPoint* points, int32_t count);

}  // namespace seeddialogs
