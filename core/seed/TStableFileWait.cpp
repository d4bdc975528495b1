/*
 * Waits until a file that lies in the temp folder exists and then keeps a non-zero, unchanged size
 * for kStationaryMs. Paths elsewhere return at once. The clock and sleep functions are passed in,
 * so the timing can be driven from outside, and each phase has its own timeout.
 */
#include "core/seed/TStableFileWait.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include "core/image/WidePath.h"

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Size of the file, or -1 when it does not exist (or is not a regular file).
int64_t FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TStableFileWait::TStableFileWait() : TStableFileWait(TempFolder(), SteadyMs, SleepMs) {}

TStableFileWait::TStableFileWait(std::string tempFolder, TClock clock, TSleep sleep)
    : tempFolder_(std::move(tempFolder)), clock_(std::move(clock)), sleep_(std::move(sleep)) {}

std::string TStableFileWait::TempFolder() {
  // The first non-empty variable wins. After that, the standard library's temp directory is used,
  // and /tmp when it reports an error.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  std::error_code ec;
  const std::filesystem::path system = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : system.string();
}

bool TStableFileWait::InTempFolder(const std::wstring& path) const {
  std::string utf8;
  if (tempFolder_.empty() || !WideToUtf8(path.c_str(), &utf8)) return false;
  // This is an ASCII case-insensitive substring match anywhere in the path. A failed UTF-8
  // conversion means no wait.
  return LowerAscii(utf8).find(LowerAscii(tempFolder_)) != std::string::npos;
}

bool TStableFileWait::Wait(const std::wstring& path) const {
  if (!InTempFolder(path)) return true;
  std::string file;
  WideToUtf8(path.c_str(), &file);

  uint64_t start = clock_();
  // Phase one: wait for the file to appear, giving up with false after kBootTimeoutMs.
  while (FileSize(file) < 0) {
    if (clock_() - start >= kBootTimeoutMs) return false;
    sleep_(kPollMs);
  }

  // The hang timeout runs from the start and restarts once, when the file first has content;
  // growth does not restart it, so a file that never stops growing cannot block for ever.
  int64_t size = FileSize(file);
  uint64_t stableSince = clock_();
  bool hasContent = size > 0;
  if (hasContent) start = stableSince;
  for (;;) {
    sleep_(kPollMs);
    const int64_t now = FileSize(file);
    const uint64_t t = clock_();
    // Only a non-zero size equal to the last reading counts as stable. An empty, missing or
    // changed file restarts the stationary timer.
    if (now > 0 && now == size) {
      if (t - stableSince >= kStationaryMs) return true;
    } else {
      stableSince = t;
      if (now > 0 && !hasContent) {
        hasContent = true;
        start = t;
      }
    }
    size = now;
    if (t - start >= kHangTimeoutMs) return false;
  }
}
