#pragma once
// The host's basic suite: hands out the host's other suites by name and version.
#include <cstdint>

extern "C" {

// Suite function tables are acquired and released in pairs; 0 is success, anything else a refusal
// (the table pointer is then left null).
struct BasicSuite {
  int32_t (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  int32_t (*ReleaseSuite)(const char* name, int32_t version);
};

}  // extern "C"
