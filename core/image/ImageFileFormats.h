#pragma once
// The image file formats the program reads and writes. Loads accept only these, whatever else
// the file library could parse; the file dialogs offer the same list.
#include <cstddef>
#include <string>

#include "core/image/TBitmap3.h"

struct TImageFileType {
  TImageFileFormat code;
  int libraryFormat;  // the file library's FREE_IMAGE_FORMAT (its header stays out of window code)
  const wchar_t* name;        // as the file dialogs show it
  const wchar_t* extensions;  // lower case, without dots, separated by ';'
};

// BMP, GIF, JPEG, PNG, Targa and TIFF, in the order the file dialogs list them.
const TImageFileType* ImageFileTypes(size_t* count);

// The entry of a library format; null for a format the program does not read.
const TImageFileType* ImageFileTypeOf(int libraryFormat);

// File dialog wildcard: "All Formats" with every extension in lower and upper case, then one
// filter per format, e.g. "JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe".
std::wstring ImageFileDialogWildcard();
