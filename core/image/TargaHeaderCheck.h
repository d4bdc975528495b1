#pragma once
// The Targa header checked before the library's reader sees the file: that reader trusts the
// header's fields and reads past what the file holds.
#include <cstdio>

// Whether the 18-byte header at the start of file describes an image this file can hold: a known
// image type with a pixel depth and colour map that fit it, a non-empty size, and the ID field
// and colour map (and, uncompressed, the pixels) inside the file. The read position afterwards
// is undefined.
bool TargaHeaderPlausible(FILE* file);
