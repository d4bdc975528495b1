#pragma once
// Helpers shared by the test programs.
#include <string>

namespace testsupport {

// Full path of a photograph in the shared texture folder, or "" when the folder is absent.
std::string TexturePath(const std::string& name);

// The folder of hostile input files, or "" when it is absent.
std::string HostileFolder();

// A fresh, empty temporary directory removed by the destructor.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Writes bytes to a file; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// The bytes of a file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

// Something (a file, folder or device) is at path; a dangling link does not count.
bool PathExists(const std::string& path);

}  // namespace testsupport

// Skips the current test when a shared photograph is missing.
#define REQUIRE_TEXTURE(var, name)                                            \
  const std::string var = ::testsupport::TexturePath(name);                  \
  if (var.empty()) GTEST_SKIP() << "test photograph " << (name) << " not found"
