#pragma once
// The formats a canvas is saved in, in the order of the save dialog's filters.
#include <wx/string.h>

#include "core/image/TBitmap3.h"

// "BMP (*.BMP)|*.bmp|JPEG (...)|...|PNG|Targa|TIFF".
wxString CanvasSaveWildcard();
// Format of a save filter index; JPEG for an index outside the list.
TImageFileFormat CanvasSaveFormat(int filterIndex);
// Filter index of a format; the JPEG filter for a format that is not saved (GIF, none).
int CanvasSaveFilterIndex(TImageFileFormat format);
// Whether canvases are saved in this format.
bool IsCanvasSaveFormat(TImageFileFormat format);
// The first extension of a saved format ("jpg", "png", ...), with no dot.
wxString CanvasSaveExtension(TImageFileFormat format);
