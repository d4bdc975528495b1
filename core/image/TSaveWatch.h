#pragma once
// Follows a save from outside: a caller that may be stopped by a signal learns the name of the
// temporary file (to remove it from a signal handler), when that file replaces the target, and
// can stop the save between writes.
class TSaveWatch {
public:
  virtual ~TSaveWatch() = default;
  // The temporary file is about to be created. Until TemporaryFile() names it, it may exist
  // unknown to the watch: a stop has to wait for that call.
  virtual void Creating() = 0;
  // The temporary file exists (path) or has been removed again or never made (nullptr):
  // nothing was written.
  virtual void TemporaryFile(const char* path) = 0;
  // The temporary file is about to replace the target. Until Replaced() or TemporaryFile(), the
  // rename may or may not have happened: the temporary file is then in place exactly when it no
  // longer exists under its own name.
  virtual void Replacing() = 0;
  // The target now holds the new file.
  virtual void Replaced() = 0;
  // Checked before each write and before the file replaces the old one: true stops the save,
  // which then fails and leaves whatever was at the path as it was.
  virtual bool StopRequested() const = 0;
};
