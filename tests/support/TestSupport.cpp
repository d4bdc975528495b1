/*
 * Locates optional shared test data, preferring an environment variable over the folder compiled
 * in. It also provides a temporary directory that removes itself and small file helpers.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

std::string TexturePath(const std::string& name) {
  const char* env = std::getenv("TESSARAN_TEXTURES");
  // A variable that is set but empty falls back to the compiled-in folder.
  std::string dir = env && *env ? env : TESSARAN_TEXTURES;
  if (dir.empty()) return {};
  std::string path = dir + "/" + name;
  return std::filesystem::exists(path) ? path : std::string();
}

std::string HostileFolder() {
  const char* env = std::getenv("TESSARAN_HOSTILE");
  std::string dir = env && *env ? env : TESSARAN_HOSTILE;
  if (dir.empty() || !std::filesystem::is_directory(dir)) return {};
  return dir;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tessaran-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the directory; on failure path_ stays empty
  // and the destructor does nothing.
  char* made = mkdtemp(tmpl.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Returns false when the file could not be opened or the write failed.
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool PathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace testsupport
