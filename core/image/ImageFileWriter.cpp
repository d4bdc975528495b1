#include "core/image/ImageFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
}

unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fwrite(buffer, size, count, static_cast<FILE*>(handle)));
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<FILE*>(handle), offset, origin);
}

long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(static_cast<FILE*>(handle)); }

// The file a save replaces: a symbolic link is followed so that the link survives.
bool ResolveTarget(const char* path, std::string* target, bool* exists, mode_t* mode) {
  *target = path;
  *exists = false;
  struct stat st;
  if (lstat(path, &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) {
    char* real = realpath(path, nullptr);
    if (real) {
      *target = real;
      std::free(real);
    }
    if (stat(target->c_str(), &st) != 0) return errno == ENOENT;
  }
  if (!S_ISREG(st.st_mode) || access(target->c_str(), W_OK) != 0) return false;
  *exists = true;
  *mode = st.st_mode & 07777;
  return true;
}

// A new, empty file beside target, created exclusively; -1 when none can be made.
int CreateSibling(const std::string& target, std::string* name) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > 64) base.resize(64);
  const uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (static_cast<uint64_t>(getpid()) << 32) ^ reinterpret_cast<uintptr_t>(name);
  for (uint64_t attempt = 0; attempt < 32; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                  static_cast<unsigned long long>((seed + attempt) * 0x9E3779B97F4A7C15ull));
    *name = dir + (slash == std::string::npos ? "/." : ".") + base + suffix;
    const int fd = open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileReplacing(const char* path, const std::function<bool(std::FILE*)>& write) {
  if (!path || !*path || !write) return false;
  std::string target;
  bool exists = false;
  mode_t mode = 0;
  if (!ResolveTarget(path, &target, &exists, &mode)) return false;

  std::string temp;
  const int fd = CreateSibling(target, &temp);
  if (fd < 0) return false;
  if (exists) fchmod(fd, mode);
  FILE* file = fdopen(fd, "w+b");
  if (!file) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }

  bool ok = write(file);
  ok = ok && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool WriteImageFile(FIBITMAP* dib, const char* path, FREE_IMAGE_FORMAT fif, int flags) {
  if (!dib) return false;
  return WriteFileReplacing(path, [&](std::FILE* file) {
    FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
    return FreeImage_SaveToHandle(fif, dib, &io, file, flags) != FALSE;
  });
}
