#pragma once
// Waits for a file that another program may still be writing (a browser saving a dropped
// picture into the temporary folder) to exist and stop growing. Files elsewhere are not
// waited for.
#include <cstdint>
#include <functional>
#include <string>

class TStableFileWait {
public:
  static constexpr uint64_t kBootTimeoutMs = 5000;   // for the file to appear
  static constexpr uint64_t kStationaryMs = 700;     // unchanged non-zero size that counts as done
  static constexpr uint64_t kHangTimeoutMs = 5000;   // see Wait
  static constexpr uint32_t kPollMs = 250;

  using TClock = std::function<uint64_t()>;        // milliseconds, monotonic
  using TSleep = std::function<void(uint32_t ms)>;

  // Real clock and sleep, the temporary folder of TempFolder().
  TStableFileWait();
  // tempFolder in UTF-8; clock and sleep replaceable so that waits can be simulated.
  TStableFileWait(std::string tempFolder, TClock clock, TSleep sleep);

  // True at once for a path outside the temporary folder, and when the file reached a
  // non-zero size that stayed unchanged for kStationaryMs. False when it did not appear within
  // kBootTimeoutMs, or stayed empty or kept changing for kHangTimeoutMs after the wait began
  // or after it first had content.
  bool Wait(const std::wstring& path) const;

  // The lower-case path contains the lower-case temporary folder.
  bool InTempFolder(const std::wstring& path) const;

  // TMPDIR, TMP, TEMP (the first that is set and not empty), else the system's temporary path.
  static std::string TempFolder();

  const std::string& tempFolder() const { return tempFolder_; }

private:
  std::string tempFolder_;
  TClock clock_;
  TSleep sleep_;
};
