#pragma once
// The PNG chunk list checked before the library's reader sees the file: that reader allocates
// each chunk at its declared length, so a few hundred bytes declaring a 2 GB text chunk cost
// gigabytes and seconds before the read fails.
#include <cstdio>

// False when a chunk before IEND declares more bytes than the file holds after it, or more than
// the format allows (2^31 - 1). A file without the PNG signature passes (the reader refuses it).
// The read position afterwards is undefined.
bool PngChunksInsideFile(FILE* file);
