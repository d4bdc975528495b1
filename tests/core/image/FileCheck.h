#pragma once
// Header checks that read an open file, run on bytes written for the purpose.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TestSupport.h"

// Writes bytes to path and runs check on the file opened for reading: 1 or 0 for its answer,
// -1 when the file cannot be written or opened.
inline int CheckBytesAsFile(const std::string& path, const std::vector<uint8_t>& bytes, bool (*check)(FILE*)) {
  if (!testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()))) return -1;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  const bool answer = check(f);
  std::fclose(f);
  return answer ? 1 : 0;
}
