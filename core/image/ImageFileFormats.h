#pragma once
// The image file formats the program reads and writes. Loads accept only these, whatever else
// the file library could parse; the file dialogs offer the same list.
#include <FreeImage.h>

#include <cstddef>
#include <string>

#include "core/image/TBitmap3.h"

struct TImageFileType {
  TImageFileFormat code;
  FREE_IMAGE_FORMAT libraryFormat;
  const wchar_t* name;        // as the file dialogs show it
  const wchar_t* extensions;  // lower case, without dots, separated by ';'
};

// BMP, GIF, JPEG, PNG, Targa and TIFF, in the order the file dialogs list them.
const TImageFileType* ImageFileTypes(size_t* count);

// The entry of a library format; null for a format the program does not read.
const TImageFileType* ImageFileTypeOf(FREE_IMAGE_FORMAT libraryFormat);

// File dialog wildcard: "All Formats" with every extension, then one filter per format, e.g.
// "JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe".
std::wstring ImageFileDialogWildcard();
