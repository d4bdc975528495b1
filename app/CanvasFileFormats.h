#pragma once
// The formats a canvas is saved in, in the order of the save dialog's filters.
#include <wx/string.h>

#include "core/image/TBitmap3.h"

// "BMP (*.BMP)|*.bmp|JPEG (...)|...|PNG|Targa|TIFF".
wxString CanvasSaveWildcard();
// Format of a save filter index; PNG for an index outside the list.
TImageFileFormat CanvasSaveFormat(int filterIndex);
// Filter index of a format; the PNG filter (lossless) for a format that is not saved (GIF, none).
int CanvasSaveFilterIndex(TImageFileFormat format);
// The saved format a file name's extension names (any of each filter's, in any case);
// kFormatOther when it names none.
TImageFileFormat CanvasSaveFormatOfName(const wxString& path);
// Whether canvases are saved in this format.
bool IsCanvasSaveFormat(TImageFileFormat format);
// The first extension of a saved format ("jpg", "png", ...), with no dot.
wxString CanvasSaveExtension(TImageFileFormat format);
