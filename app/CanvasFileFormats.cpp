/*
 * Ties the canvas save formats to the save dialog's filters, filter indices and file extensions,
 * all read from one table whose row order is the order of the dialog's filters. Index and format
 * lookups fall back to the PNG row, while a file name whose extension matches no row gives
 * kFormatOther.
 */
#include "app/CanvasFileFormats.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace {

struct TSaveFilter {
  TImageFileFormat format;
  const char* filter;
  const char* extension;
};

constexpr TSaveFilter kFilters[] = {
    {kFormatBmp, "BMP (*.BMP)|*.bmp", "bmp"},
    {kFormatJpeg, "JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe", "jpg"},
    {kFormatPng, "PNG (*.PNG)|*.png", "png"},
    {kFormatTarga, "Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.tga;*.vda;*.icb;*.vst", "tga"},
    {kFormatTiff, "TIFF (*.TIF;*.TIFF)|*.tif;*.tiff", "tif"},
};
constexpr int kFilterCount = static_cast<int>(sizeof(kFilters) / sizeof(kFilters[0]));
// Must stay PNG's row in kFilters: every fallback below reads this row, so reordering the table
// without it would make those fallbacks pick another format.
constexpr int kPngIndex = 2;

}  // namespace

wxString CanvasSaveWildcard() {
  wxString wildcard;
  for (int i = 0; i < kFilterCount; ++i) {
    if (i) wildcard += "|";
    wildcard += kFilters[i].filter;
  }
  return wildcard;
}

TImageFileFormat CanvasSaveFormat(int filterIndex) {
  // An index of -1 (no filter chosen) or 5 past the end gives PNG.
  return filterIndex >= 0 && filterIndex < kFilterCount ? kFilters[filterIndex].format : kFilters[kPngIndex].format;
}

int CanvasSaveFilterIndex(TImageFileFormat format) {
  for (int i = 0; i < kFilterCount; ++i) {
    if (kFilters[i].format == format) return i;
  }
  return kPngIndex;
}

TImageFileFormat CanvasSaveFormatOfName(const wxString& path) {
  const wxString ext = wxFileName(path).GetExt().Lower();
  if (ext.empty()) return kFormatOther;
  for (const TSaveFilter& f : kFilters) {
    // The patterns after the bar: "*.jpg;*.jpeg;*.jpe".
    wxStringTokenizer patterns(wxString(f.filter).AfterFirst('|'), ";");
    while (patterns.HasMoreTokens()) {
      // "*.jpeg" gives "jpeg", compared with the lower-cased extension, so "Photo.JPE" matches the
      // JPEG row.
      if (patterns.GetNextToken().AfterFirst('.') == ext) return f.format;
    }
  }
  return kFormatOther;
}

bool IsCanvasSaveFormat(TImageFileFormat format) {
  for (const TSaveFilter& f : kFilters) {
    if (f.format == format) return true;
  }
  return false;
}

// A format with no row, such as GIF, gets "png" through the PNG fallback index.
wxString CanvasSaveExtension(TImageFileFormat format) { return kFilters[CanvasSaveFilterIndex(format)].extension; }
