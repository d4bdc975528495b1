#pragma once
// The Targa header checked before the library's reader sees the file: that reader trusts the
// header's fields and reads past what the file holds.
#include <cstdio>

// Whether the 18-byte header at the start of file describes an image this file can hold: a known
// image type with a pixel depth and colour map that fit it, a non-empty size, and the ID field
// and colour map inside the file, and the pixels too: uncompressed, their bytes; run-length
// encoded, packets that describe every pixel and no more before the file ends. The read position
// afterwards is undefined.
bool TargaHeaderPlausible(FILE* file);
