#pragma once
// The files of a canvas's companion maps: NAME-ROLE.ext beside the canvas file NAME.ext, 8-bit
// maps in the canvas's own format, 16-bit maps as PNG and float maps as TIFF.
#include <vector>

#include <wx/string.h>

#include "core/image/TBitmap3.h"
#include "ui/TCanvasMap.h"

// The file of the role's map for the canvas file canvasPath.
wxString CanvasMapPath(const wxString& canvasPath, const std::string& role, int32_t bits);
// Writes every map beside canvasPath (8-bit maps in format). False with *failedPath at the
// first map that could not be written.
bool SaveCanvasMaps(const std::vector<TCanvasMap>& maps, const wxString& canvasPath, TImageFileFormat format,
                    wxString* failedPath);
// The maps beside canvasPath: every readable NAME-ROLE.ext of the given size (ext the canvas's,
// png, tif or tiff), in the order of their names. A role that is a number is skipped: such
// files are variations of the canvas, not maps.
std::vector<TCanvasMap> LoadCanvasMaps(const wxString& canvasPath, int32_t width, int32_t height);
