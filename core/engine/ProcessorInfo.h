#pragma once
// Processor facts the engine sizes itself by: the raw CPUID values it reads, and pure
// functions that turn them into a physical core count, SSE2 support and a pool size.
#include <cstdint>
#include <string>

struct TCpuidSnapshot {
  bool available = false;  // CPUID could be executed
  uint32_t maxBasicLeaf = 0;
  uint32_t vendor[3] = {0, 0, 0};  // EBX, EDX, ECX of leaf 0
  uint32_t leaf1Eax = 0;
  uint32_t leaf1Ebx = 0;
  uint32_t leaf1Ecx = 0;
  uint32_t leaf1Edx = 0;
  uint32_t leaf4Eax = 0;  // sub-leaf 0; read only when the highest basic leaf is above 3
  uint32_t maxExtendedLeaf = 0;
  uint32_t ext1Ecx = 0;    // leaf 0x80000001 ECX (bit 22: topology extensions)
  uint32_t ext1eEbx = 0;   // leaf 0x8000001E EBX (bits 8-15: threads per core - 1)
};

// Reads leaves 0, 1 and 4 of this processor; available stays false off x86.
TCpuidSnapshot ReadCpuid();
// Logical processors reported by the operating system, at least 1.
uint32_t LogicalProcessorCount();

// Packages (logical count over logical processors per package, at least 1) times cores
// per package (CPUID leaf 4 on "GenuineIntel" processors reporting hyper-threading, else 1).
// "AuthenticAMD" processors with topology extensions report their threads per core
// directly: there the count is the logical count over threads per core.
uint32_t PhysicalCoresFrom(const TCpuidSnapshot& cpuid, uint32_t logicalProcessors);
// Physical cores as the operating system describes them: distinct (package, core) pairs of
// the processors under cpuRoot (cpuN/topology/physical_package_id and core_id, present for
// online processors). 0 when it describes none. Virtual machines often hide the CPUID topology
// fields while the system still knows the cores.
uint32_t PhysicalCoresFromTopology(const std::string& cpuRoot);
// The system's own processor folder.
constexpr const char* kSystemCpuRoot = "/sys/devices/system/cpu";
// CPUID available and leaf 1 EDX bit 26.
bool HasSse2From(const TCpuidSnapshot& cpuid);
// Worker pool threads for a physical core count: 0 below 2 cores, 1 for 2 or 3, 2 from 4 on.
uint32_t PoolThreadsForCores(uint32_t physicalCores);
