/*
 * Holds one fixed table of the offered formats and derives all lookups and the dialog wildcard
 * from it, so the dialogs list formats in table order.
 */
#include "core/image/ImageFileFormats.h"

#include <FreeImage.h>

#include <cwctype>

namespace {

const TImageFileType kTypes[] = {
    {kFormatBmp, FIF_BMP, L"BMP", L"bmp"},
    {kFormatGif, FIF_GIF, L"GIF", L"gif"},
    {kFormatJpeg, FIF_JPEG, L"JPEG", L"jpg;jpeg;jpe"},
    {kFormatPng, FIF_PNG, L"PNG", L"png"},
    {kFormatTarga, FIF_TARGA, L"Targa", L"tga;vda;icb;vst"},
    {kFormatTiff, FIF_TIFF, L"TIFF", L"tif;tiff"},
};

// "jpg;jpeg" as "*.jpg;*.jpeg", upper-cased when upper.
std::wstring Patterns(const wchar_t* extensions, bool upper) {
  // "tif;tiff" with upper gives "*.TIF;*.TIFF"; each ';' starts a new "*." pattern.
  std::wstring out = L"*.";
  for (const wchar_t* p = extensions; *p; ++p) {
    if (*p == L';') {
      out += L";*.";
    } else {
      out.push_back(upper ? static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p))) : *p);
    }
  }
  return out;
}

}  // namespace

const TImageFileType* ImageFileTypes(size_t* count) {
  *count = sizeof kTypes / sizeof kTypes[0];
  return kTypes;
}

const TImageFileType* ImageFileTypeOf(int libraryFormat) {
  // A linear search that returns the first entry with the library format.
  for (const TImageFileType& t : kTypes)
    if (t.libraryFormat == libraryFormat) return &t;
  return nullptr;
}

std::wstring ImageFileDialogWildcard() {
  std::wstring all, each;
  for (const TImageFileType& t : kTypes) {
    if (!all.empty()) all += L';';
    // Both cases: some file dialogs match patterns case-sensitively.
    all += Patterns(t.extensions, false) + L';' + Patterns(t.extensions, true);
    each += L'|';
    each += t.name;
    each += L" (" + Patterns(t.extensions, true) + L")|" + Patterns(t.extensions, false);
  }
  // Each filter begins with '|', so the pieces join straight onto the "All Formats" patterns as
  // description|pattern pairs.
  return L"All Formats|" + all + each;
}
