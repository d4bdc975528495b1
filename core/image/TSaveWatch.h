#pragma once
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
