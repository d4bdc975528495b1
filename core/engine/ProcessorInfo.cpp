/*
 * Gathers processor facts from two sources: the CPUID instruction, read once into a TCpuidSnapshot
 * by ReadCpuid, and the per-processor topology files under a sysfs folder. Pure functions then
 * interpret the snapshot, so core counting does not execute CPUID itself. The anonymous helpers
 * parse the small sysfs files and compare vendor words. The public functions yield logical and
 * physical counts, SSE2 support, and a pool size derived from the core count.
 */
#include "core/engine/ProcessorInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {
constexpr uint32_t kHyperThreadingBit = 1u << 28;
constexpr uint32_t kSse2Bit = 1u << 26;
// "GenuineIntel" as it comes in EBX, EDX, ECX.
constexpr uint32_t kIntelVendor[3] = {0x756E6547u, 0x49656E69u, 0x6C65746Eu};
// "AuthenticAMD".
constexpr uint32_t kAmdVendor[3] = {0x68747541u, 0x69746E65u, 0x444D4163u};
constexpr uint32_t kTopologyExtensionsBit = 1u << 22;
constexpr uint32_t kTopologyLeaf = 0x8000001Eu;

// The whole non-negative decimal number a small file holds; false when it holds anything else.
bool ReadCount(const std::string& path, long* value) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  // One byte short of the buffer is read, so the zero-initialised array always stays terminated.
  char text[32] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  // A leading digit is required, so "-1" and " 5" fail; trailing spaces and newlines are accepted,
  // so "12\n" gives 12 while "12a" fails.
  if (n == 0 || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  while (*end == '\n' || *end == ' ') ++end;
  return *end == '\0' && *value >= 0;
}

// True for "cpu" followed by digits only.
bool IsCpuFolder(const char* name) {
  // Rejects plain "cpu"; "cpufreq" and "cpuidle" fail the digit loop, while "cpu12" passes.
  if (name[0] != 'c' || name[1] != 'p' || name[2] != 'u' || name[3] == '\0') return false;
  for (const char* p = name + 3; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool VendorIs(const TCpuidSnapshot& cpuid, const uint32_t (&vendor)[3]) {
  return cpuid.vendor[0] == vendor[0] && cpuid.vendor[1] == vendor[1] && cpuid.vendor[2] == vendor[2];
}
}  // namespace

TCpuidSnapshot ReadCpuid() {
  TCpuidSnapshot s;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // When leaf 0 cannot be read, the snapshot is returned with available false and every other
  // field 0.
  if (!__get_cpuid(0, &a, &b, &c, &d)) return s;
  s.available = true;
  s.maxBasicLeaf = a;
  // Stored in EBX, EDX, ECX order, the order the vendor constants use.
  s.vendor[0] = b;
  s.vendor[1] = d;
  s.vendor[2] = c;
  if (s.maxBasicLeaf >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
    s.leaf1Eax = a;
    s.leaf1Ebx = b;
    s.leaf1Ecx = c;
    s.leaf1Edx = d;
  }
  // Leaf 4 exists only when the highest basic leaf is at least 4.
  if (s.maxBasicLeaf > 3 && __get_cpuid_count(4, 0, &a, &b, &c, &d)) s.leaf4Eax = a;
  if (__get_cpuid(0x80000000u, &a, &b, &c, &d)) {
    s.maxExtendedLeaf = a;
    if (a >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d)) s.ext1Ecx = c;
    // Leaf 0x8000001E is read only when the extended range reaches it.
    if (s.maxExtendedLeaf >= kTopologyLeaf && __get_cpuid(kTopologyLeaf, &a, &b, &c, &d)) s.ext1eEbx = b;
  }
#endif
  return s;
}

uint32_t LogicalProcessorCount() {
  // hardware_concurrency may return 0 when unknown; sysconf is then tried, and the result is at
  // least 1.
  uint32_t count = std::thread::hardware_concurrency();
  if (count == 0) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) count = static_cast<uint32_t>(online);
  }
  return count > 0 ? count : 1;
}

uint32_t PhysicalCoresFrom(const TCpuidSnapshot& cpuid, uint32_t logicalProcessors) {
  if (cpuid.available && VendorIs(cpuid, kAmdVendor) && (cpuid.ext1Ecx & kTopologyExtensionsBit) != 0 &&
      cpuid.maxExtendedLeaf >= kTopologyLeaf) {
    // A field of 1 means 2 threads per core, so 16 logical processors give 8 cores; the division
    // floors and the result is at least 1.
    const uint32_t threadsPerCore = ((cpuid.ext1eEbx >> 8) & 0xFFu) + 1;
    const uint32_t cores = logicalProcessors / threadsPerCore;
    return cores > 0 ? cores : 1;
  }
  const bool hyperThreading = cpuid.available && (cpuid.leaf1Edx & kHyperThreadingBit) != 0;
  // Without the hyper-threading flag every logical processor counts as one package.
  uint32_t logicalPerPackage = hyperThreading ? (cpuid.leaf1Ebx >> 16) & 0xFFu : 1;
  if (logicalPerPackage < 1) logicalPerPackage = 1;
  uint32_t packages = logicalProcessors / logicalPerPackage;
  if (packages < 1) packages = 1;

  uint32_t coresPerPackage = 1;
  // Example: 8 logical processors, 8 per package and leaf4Eax >> 26 equal to 3 give 1 package of 4
  // cores, so 4.
  if (VendorIs(cpuid, kIntelVendor) && hyperThreading && cpuid.maxBasicLeaf > 3) coresPerPackage = (cpuid.leaf4Eax >> 26) + 1;
  return packages * coresPerPackage;
}

uint32_t PhysicalCoresFromTopology(const std::string& cpuRoot) {
  DIR* dir = opendir(cpuRoot.c_str());
  if (!dir) return 0;
  std::vector<std::pair<long, long>> cores;
  while (const dirent* entry = readdir(dir)) {
    if (!IsCpuFolder(entry->d_name)) continue;
    const std::string topology = cpuRoot + "/" + entry->d_name + "/topology/";
    long package = 0, core = 0;
    // Folders whose topology files are missing or not a plain count are skipped, not counted.
    if (!ReadCount(topology + "physical_package_id", &package) || !ReadCount(topology + "core_id", &core)) continue;
    cores.emplace_back(package, core);
  }
  closedir(dir);
  std::sort(cores.begin(), cores.end());
  // Sorting first lets unique drop every duplicate pair: two hyper-threads sharing (0, 3) count
  // once. A missing folder or no readable entries gives 0.
  return static_cast<uint32_t>(std::unique(cores.begin(), cores.end()) - cores.begin());
}

bool HasSse2From(const TCpuidSnapshot& cpuid) { return cpuid.available && (cpuid.leaf1Edx & kSse2Bit) != 0; }

uint32_t PoolThreadsForCores(uint32_t physicalCores) {
  // 1 core gives 0 pool threads, 3 cores give 1 and 8 cores give 2.
  if (physicalCores < 2) return 0;
  return physicalCores < 4 ? 1 : 2;
}
