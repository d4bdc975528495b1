#include "core/image/ImageFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The file of one save and the watch that may stop it.
struct TWriteHandle {
  FILE* file;
  TSaveWatch* watch;
};

FILE* FileOf(fi_handle handle) { return static_cast<TWriteHandle*>(handle)->file; }

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, FileOf(handle)));
}

unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  const TWriteHandle* h = static_cast<TWriteHandle*>(handle);
  if (h->watch && h->watch->StopRequested()) return 0;
  return static_cast<unsigned>(std::fwrite(buffer, size, count, h->file));
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) { return std::fseek(FileOf(handle), offset, origin); }

long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(FileOf(handle)); }

// The path a save writes: symbolic links followed one by one, up to a target that need not
// exist yet (a dangling link stays a link and its target is created). False for a loop.
bool FollowLinks(const char* path, std::string* out) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = p;
      return true;
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(p.c_str(), &link[0], link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    p = link[0] == '/' || slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
  }
  return false;
}

// The file a save replaces: symbolic links are followed so that they survive.
bool ResolveTarget(const char* path, std::string* target, bool* exists, mode_t* mode) {
  *exists = false;
  if (!FollowLinks(path, target)) return false;
  struct stat st;
  if (stat(target->c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || access(target->c_str(), W_OK) != 0) return false;
  *exists = true;
  *mode = st.st_mode & 07777;
  return true;
}

// The folder (with its trailing slash, "./" for none) and the name part of the temporary files
// beside target: ".NAME" with NAME cut to 64 bytes.
void SiblingParts(const std::string& target, std::string* dir, std::string* stem) {
  const size_t slash = target.rfind('/');
  *dir = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > 64) base.resize(64);
  *stem = "." + base;
}

// ".NAME." followed by 16 lower-case hexadecimal digits and ".tmp": a temporary file of ours.
bool IsSiblingName(const char* name, const std::string& stem) {
  const size_t length = std::strlen(name);
  if (length != stem.size() + 1 + 16 + 4 || stem.compare(0, stem.size(), name, stem.size()) != 0) return false;
  const char* rest = name + stem.size();
  if (rest[0] != '.' || std::strcmp(rest + 17, ".tmp") != 0) return false;
  for (int i = 1; i <= 16; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(rest[i])) || std::isupper(static_cast<unsigned char>(rest[i])))
      return false;
  return true;
}

// Temporary files of earlier saves to target that a killed process left behind. A save holds a
// lock on its file while it writes it, so a file whose lock can be taken has no writer any more;
// files of another user, and anything but regular files, are left alone.
void RemoveLeftovers(const std::string& target) {
  std::string dir, stem;
  SiblingParts(target, &dir, &stem);
  DIR* folder = opendir(dir.c_str());
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    if (!IsSiblingName(entry->d_name, stem)) continue;
    const std::string path = dir + entry->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    struct stat named;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && named.st_ino == st.st_ino && named.st_dev == st.st_dev) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(folder);
}

// A new, empty file beside target, created exclusively and locked while this process has it
// open; -1 when none can be made.
int CreateSibling(const std::string& target, std::string* name) {
  std::string dir, stem;
  SiblingParts(target, &dir, &stem);
  const uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (static_cast<uint64_t>(getpid()) << 32) ^ reinterpret_cast<uintptr_t>(name);
  for (uint64_t attempt = 0; attempt < 32; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                  static_cast<unsigned long long>((seed + attempt) * 0x9E3779B97F4A7C15ull));
    *name = dir + stem + suffix;
    const int fd = open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return fd;
      continue;
    }
    // Another save's leftover removal may have taken the file before the lock: then try again.
    struct stat st;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    close(fd);
  }
  return -1;
}

}  // namespace

bool WriteFileReplacing(const char* path, const std::function<bool(std::FILE*)>& write, TSaveWatch* watch) {
  if (!path || !*path || !write) return false;
  std::string target;
  bool exists = false;
  mode_t mode = 0;
  if (!ResolveTarget(path, &target, &exists, &mode)) return false;

  RemoveLeftovers(target);
  std::string temp;
  if (watch) watch->Creating();
  const int fd = CreateSibling(target, &temp);
  if (watch) watch->TemporaryFile(fd < 0 ? nullptr : temp.c_str());
  if (fd < 0) return false;
  if (exists) fchmod(fd, mode);
  // The lock lasts while a descriptor of the file is open: this one is kept until the file has
  // replaced the target or is gone.
  const int lockFd = dup(fd);
  FILE* file = fdopen(fd, "w+b");
  bool ok = file != nullptr;
  if (!file) close(fd);

  ok = ok && write(file);
  ok = ok && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
  if (file) ok = std::fclose(file) == 0 && ok;
  ok = ok && !(watch && watch->StopRequested());
  if (ok) {
    if (watch) watch->Replacing();
    if (std::rename(temp.c_str(), target.c_str()) == 0) {
      if (watch) watch->Replaced();
      if (lockFd >= 0) close(lockFd);
      return true;
    }
    if (watch) watch->TemporaryFile(temp.c_str());  // the rename failed: the file is still ours
  }
  const int saved = errno;
  unlink(temp.c_str());
  if (lockFd >= 0) close(lockFd);
  if (watch) watch->TemporaryFile(nullptr);
  errno = saved;
  return false;
}

bool WriteImageFile(FIBITMAP* dib, const char* path, FREE_IMAGE_FORMAT fif, int flags, TSaveWatch* watch) {
  if (!dib) return false;
  return WriteFileReplacing(
      path,
      [&](std::FILE* file) {
        FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
        TWriteHandle handle{file, watch};
        return FreeImage_SaveToHandle(fif, dib, &io, &handle, flags) != FALSE;
      },
      watch);
}
