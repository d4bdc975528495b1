#pragma once
// Bitmaps and cursors from the PNG pictures carried in the program.
#include <cstddef>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/image.h>

// Decodes PNG bytes; an invalid image on failure. The PNG handler stays registered afterwards.
wxImage ImageFromPng(const unsigned char* bytes, size_t length);
wxBitmap BitmapFromPng(const unsigned char* bytes, size_t length);
// A cursor whose visible pixels are the non-black pixels of `mask`, coloured from `picture`
// (both the same size), with the given hot spot. The standard arrow when either is invalid.
wxCursor CursorFromPictures(const wxImage& picture, const wxImage& mask, int hotX, int hotY);

// The editor's cursors, 32 x 32.
wxCursor CrosshairCursor();     // hot spot (16, 16)
wxCursor OpenHandCursor();      // hot spot (14, 15)
wxCursor EnablePixelsCursor();  // cross-hair with a plus sign, hot spot (16, 16)
wxCursor DisablePixelsCursor(); // cross-hair with a minus sign, hot spot (16, 16)
