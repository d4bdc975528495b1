#pragma once
// Writing library images to files without ever leaving a half-written file behind.
#include <FreeImage.h>

#include <cstdio>
#include <functional>

// Follows a save from outside: a caller that may be stopped by a signal learns the name of the
// temporary file (to remove it from a signal handler) and can stop the save between writes.
class TSaveWatch {
public:
  virtual ~TSaveWatch() = default;
  // The temporary file exists (path) or is gone again, renamed or removed (nullptr).
  virtual void TemporaryFile(const char* path) = 0;
  // Checked before each write and before the file replaces the old one: true stops the save,
  // which then fails and leaves whatever was at the path as it was.
  virtual bool StopRequested() const = 0;
};

// Runs write on a new file with a unique name in the folder of the UTF-8 path, which replaces
// path only once write has succeeded and the data is on disk; on any failure that file is
// removed and whatever was at path stays as it was. Symbolic links are followed, also to a
// target that does not exist yet, so that the link survives; a path naming a read-only file or
// anything but a regular file fails.
bool WriteFileReplacing(const char* path, const std::function<bool(std::FILE*)>& write,
                        TSaveWatch* watch = nullptr);

// Writes dib to the UTF-8 path with writer fif and its flags, through WriteFileReplacing.
bool WriteImageFile(FIBITMAP* dib, const char* path, FREE_IMAGE_FORMAT fif, int flags, TSaveWatch* watch = nullptr);
