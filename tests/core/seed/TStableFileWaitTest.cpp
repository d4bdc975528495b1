/*
 * Tests for TStableFileWait, which waits until a file in the temporary folder stops changing and
 * returns false if it never gets content or never settles. It returns true at once for a path
 * outside that folder. The clock and the sleep are injected, so Simulation runs a fake clock that
 * moves only when the wait sleeps, and each sleep resizes the file from a schedule. Other tests
 * cover the case-insensitive folder match and how the folder is read from the environment.
 */
#include "core/seed/TStableFileWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

// The string is widened byte by byte, which keeps the path only while it is plain ASCII.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Sets the file to size bytes (creating it), or removes it for a negative size.
void SetFileSize(const std::string& path, int64_t size) {
  std::error_code ec;
  if (size < 0) {
    std::filesystem::remove(path, ec);
    return;
  }
  // resize_file needs an existing file, so a missing one is first created empty.
  if (!std::filesystem::exists(path, ec)) std::ofstream(path, std::ios::binary).flush();
  std::filesystem::resize_file(path, static_cast<uintmax_t>(size), ec);
  ASSERT_FALSE(ec) << ec.message();
}

// A simulated writer: the file's size at each moment of a fake clock that only the waits move.
struct Simulation {
  // The wait's lambdas capture only this and read now and path at call time. Members are built in
  // declaration order, so path and sizeAt exist before wait.
  Simulation(std::string folder, std::string file, std::function<int64_t(uint64_t)> sizeAt)
      : path(std::move(file)), sizeAt(std::move(sizeAt)),
        wait(std::move(folder), [this] { return now; },
             [this](uint32_t ms) {
               now += ms;
               ++sleeps;
               SetFileSize(path, this->sizeAt(now));
             }) {
    // this->sizeAt is used because the parameter of the same name has been moved from.
    SetFileSize(path, this->sizeAt(0));
  }

  uint64_t now = 0;
  int32_t sleeps = 0;
  std::string path;
  std::function<int64_t(uint64_t)> sizeAt;
  // Declared last so that it is built after the members its lambdas use.
  TStableFileWait wait;
};

TEST(TStableFileWait, WaitsForTheFileToSettleOrGivesUp) {
  TempDir dir;
  struct Case {
    const char* name;
    bool inTemp;
    std::function<int64_t(uint64_t)> sizeAt;
    bool result;
    uint64_t elapsed;
  } cases[] = {
      {"complete file outside the temporary folder", false, [](uint64_t) { return 5000; }, true, 0},
      {"missing file outside the temporary folder", false, [](uint64_t) { return -1; }, true, 0},
      // Appears at 1000 ms, grows until 1600 ms; the first poll 700 ms after the last change
      // (at 1750 ms) is 2500 ms.
      {"download that finishes", true,
       [](uint64_t t) -> int64_t { return t < 1000 ? -1 : (t < 1600 ? static_cast<int64_t>(t) : 1600); }, true, 2500},
      {"complete file in the temporary folder", true, [](uint64_t) { return 4096; }, true, 750},
      {"never created", true, [](uint64_t) { return -1; }, false, 5000},
      {"created but stays empty", true, [](uint64_t) { return 0; }, false, 5000},
      {"empty for 3 s, then written", true, [](uint64_t t) -> int64_t { return t < 3000 ? 0 : 777; }, true, 3750},
      // Content from 500 ms on that never stops growing: given up 5000 ms after the content came.
      {"keeps growing", true, [](uint64_t t) -> int64_t { return t < 500 ? -1 : static_cast<int64_t>(t); }, false,
       5500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("drop.jpg");
    // For the cases outside the temporary folder, the wait is given a folder named elsewhere,
    // which the file's path does not contain.
    Simulation sim(c.inTemp ? dir.path() : dir.file("elsewhere"), file, c.sizeAt);
    EXPECT_EQ(sim.wait.Wait(Wide(file)), c.result);
    // The fake time at return checks both the result and how long the wait polled before settling
    // or giving up.
    EXPECT_EQ(sim.now, c.elapsed);
    // Removes the file so the next case starts without it.
    SetFileSize(file, -1);
  }
}

// The folder is matched as a substring of the path with case ignored, and an empty folder matches
// no path.
TEST(TStableFileWait, TemporaryFolderTestIgnoresCase) {
  const TStableFileWait wait("/Tmp/Drops", [] { return uint64_t{0}; }, [](uint32_t) {});
  EXPECT_TRUE(wait.InTempFolder(L"/tmp/drops/a.png"));
  EXPECT_TRUE(wait.InTempFolder(L"/home/u/TMP/DROPS/a.png"));  // contained anywhere in the path
  EXPECT_FALSE(wait.InTempFolder(L"/tmp/other/a.png"));
  const TStableFileWait none("", [] { return uint64_t{0}; }, [](uint32_t) {});
  EXPECT_FALSE(none.InTempFolder(L"/tmp/drops/a.png"));
}

// Saves TMPDIR, TMP and TEMP on construction and puts them back on destruction, so the test's
// changes stay inside it.
class EnvironmentGuard {
public:
  EnvironmentGuard() {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      had_[i] = v != nullptr;
      if (v) saved_[i] = v;
    }
  }
  ~EnvironmentGuard() {
    for (int i = 0; i < 3; ++i) {
      // A variable that was absent at the start is unset again rather than left empty.
      if (had_[i])
        setenv(kNames[i], saved_[i].c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[3] = {"TMPDIR", "TMP", "TEMP"};

private:
  bool had_[3] = {};
  std::string saved_[3];
};

// TempFolder takes the first non-empty value among TMPDIR, TMP and TEMP, in that order. When all
// three are unset, only a non-empty result is checked.
TEST(TStableFileWait, TemporaryFolderComesFromTheEnvironment) {
  EnvironmentGuard guard;
  struct Case {
    const char* tmpdir;
    const char* tmp;
    const char* temp;
    const char* expected;
  } cases[] = {
      {"/a", "/b", "/c", "/a"},
      {nullptr, "/b", "/c", "/b"},
      {"", "", "/c", "/c"},  // empty counts as unset
      {nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EnvironmentGuard::Set("TMPDIR", c.tmpdir);
    EnvironmentGuard::Set("TMP", c.tmp);
    EnvironmentGuard::Set("TEMP", c.temp);
    const std::string folder = TStableFileWait::TempFolder();
    if (c.expected)
      EXPECT_EQ(folder, c.expected);
    else
      EXPECT_FALSE(folder.empty());  // the system's temporary path
  }
}

}  // namespace
