#pragma once
// Writing library images to files without ever leaving a half-written file behind.
#include <FreeImage.h>

#include <cstdio>
#include <functional>

#include "core/image/TSaveWatch.h"


// Runs write on a new file with a unique name in the folder of the UTF-8 path, which replaces
// path only once write has succeeded and the data is on disk; on any failure that file is
// removed and whatever was at path stays as it was. Symbolic links are followed, also to a
// target that does not exist yet, so that the link survives; a path naming a read-only file or
// anything but a regular file fails.
bool WriteFileReplacing(const char* path, const std::function<bool(std::FILE*)>& write,
                        TSaveWatch* watch = nullptr);

// Writes dib to the UTF-8 path with writer fif and its flags, through WriteFileReplacing.
bool WriteImageFile(FIBITMAP* dib, const char* path, FREE_IMAGE_FORMAT fif, int flags, TSaveWatch* watch = nullptr);
