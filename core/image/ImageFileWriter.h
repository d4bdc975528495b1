#pragma once
// Writing library images to files without ever leaving a half-written file behind.
#include <FreeImage.h>

// Writes dib to the UTF-8 path with writer fif and its flags. The data goes to a new file with
// a unique name in the same folder, which replaces path only once it is complete; on any failure
// that file is removed and whatever was at path stays as it was. A path naming a read-only file
// or anything but a regular file fails.
bool WriteImageFile(FIBITMAP* dib, const char* path, FREE_IMAGE_FORMAT fif, int flags);
