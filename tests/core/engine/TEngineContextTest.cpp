/*
 * Exercises the engine's shared context and its processor detection. The Mersenne Twister stream
 * is compared output for output with std::mt19937, both from fresh seeds and after reseeding. The
 * context's numbered streams are checked to advance independently of each other. Processor helpers
 * are fed hand-built cpuid snapshots and temporary folders laid out like the Linux per-processor
 * topology files, so each decision can be checked without the real machine. The pool size rule is
 * checked for each core count.
 */
#include "core/engine/TEngineContext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/engine/ProcessorInfo.h"
#include "core/engine/TMt19937.h"
#include "support/TestSupport.h"

// The C++ standard requires a default-seeded mt19937 to give 4123659995 as its 10000th output, so
// this pins both the default seed and the generation step.
TEST(TMt19937Test, DefaultSeedGivesTheStandardTenThousandthOutput) {
  TMt19937 stream;
  uint32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = stream.next();
  EXPECT_EQ(value, 4123659995u);
}

TEST(TMt19937Test, MatchesTheStandardGeneratorForAnySeedAndReseeds) {
  // 1500 outputs cross the 624-word state refill twice and 700 outputs cross it once, so both
  // seeding and refilling are compared; the seeds include 0 and all-ones.
  for (uint32_t seed : {0u, 1u, 5489u, 0x9908B0DFu, 0xFFFFFFFFu}) {
    std::mt19937 reference(seed);
    TMt19937 stream(seed);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(stream.next(), reference()) << "seed " << seed << " output " << i;
    stream.seed(seed);  // reseeding restarts the sequence
    reference.seed(seed);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(stream.next(), reference()) << "reseeded " << seed << " output " << i;
  }
}

// A new context already owns stream zero, so streamCount is 1, and its pool has no threads until
// started.
TEST(TEngineContextTest, ConstructionProvidesStreamZeroAndEmptyPaths) {
  TEngineContext context;
  EXPECT_EQ(context.streamCount(), 1u);
  EXPECT_EQ(context.pool.count(), 0u);
  EXPECT_TRUE(context.paths[0].empty());
  EXPECT_TRUE(context.paths[1].empty());
  EXPECT_GE(context.processorCount, 1u);
  EXPECT_GE(context.physicalCores, 1u);
  // The default pool size follows the two-thread cap that PoolThreadsForCores shows below.
  EXPECT_LE(context.defaultPoolThreads(), 2u);
#if defined(__x86_64__)
  EXPECT_TRUE(context.hasSSE2);  // every x86-64 processor has it
#endif
}

TEST(TEngineContextTest, StreamsWithTheSameSeedGiveTheStandardSequenceIndependently) {
  TEngineContext context;
  // Stream zero exists from construction, so added streams are numbered from 1 in the order they
  // are added.
  const int32_t a = context.addStream(2024);
  const int32_t b = context.addStream(2024);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  std::mt19937 reference(2024);
  for (int i = 0; i < 100; ++i) {
    const uint32_t expected = reference();
    ASSERT_EQ(context.nextRandom(a), expected);
    ASSERT_EQ(context.nextRandom(b), expected);  // drawing from a does not advance b
  }
  // Growing the array past several growth steps keeps every stream's position.
  for (int i = 0; i < 150; ++i) ASSERT_EQ(context.addStream(uint32_t(i)), 3 + i);
  // Stream a has given 100 outputs, so its next one is the reference's 101st. The last added
  // stream is number 152 (3 + 149) and was seeded with 149.
  EXPECT_EQ(context.nextRandom(a), reference());
  std::mt19937 last(149);
  EXPECT_EQ(context.nextRandom(152), last());

  context.reseed(b, 77);
  std::mt19937 reseeded(77);
  EXPECT_EQ(context.nextRandom(b), reseeded());
  EXPECT_EQ(context.nextRandom(-1), 0u);  // no such stream
  // An index equal to streamCount is one past the last stream and also yields 0.
  EXPECT_EQ(context.nextRandom(int32_t(context.streamCount())), 0u);
}

TEST(ProcessorInfoTest, PhysicalCoresFromCpuidValues) {
  // In cpuid, bit 28 of leaf 1 EDX is the hyper-threading flag and leaf 1 EBX bits 16-23 give
  // logical processors per package. Leaf 4 EAX bits 26-31 give cores per package minus one.
  constexpr uint32_t kHt = 1u << 28;
  const uint32_t intel[3] = {0x756E6547u, 0x49656E69u, 0x6C65746Eu};  // "Genu" "ineI" "ntel"
  const uint32_t amd[3] = {0x68747541u, 0x69746E65u, 0x444D4163u};    // "Auth" "enti" "cAMD"
  struct Case {
    const char* what;
    bool available;
    const uint32_t* vendor;
    uint32_t maxLeaf, leaf1Ebx, leaf1Edx, leaf4Eax, logical, expected;
  };
  // Intel leaf 4 case traced: 4 logical processors at 2 per package make 2 packages, and a leaf 4
  // field of 1 means 2 cores each, so 4. With a highest leaf of 3, the same input stops at 2
  // packages with one core each.
  const Case cases[] = {
      {"no cpuid: every logical processor a core", false, intel, 11, 2u << 16, kHt, 3u << 26, 6, 6},
      {"no hyper-threading: packages = logical", true, intel, 11, 8u << 16, 0, 3u << 26, 8, 8},
      {"other vendor: one core per package", true, amd, 16, 2u << 16, kHt, 7u << 26, 4, 2},
      {"logical per package 0 counts as 1", true, amd, 16, 0, kHt, 0, 4, 4},
      {"more logical per package than processors: one package", true, intel, 11, 16u << 16, kHt, 3u << 26, 8, 4},
      {"intel: packages times leaf 4 cores", true, intel, 11, 2u << 16, kHt, 1u << 26, 4, 4},
      {"intel, highest leaf 3: leaf 4 not used", true, intel, 3, 2u << 16, kHt, 5u << 26, 4, 2},
      {"intel without hyper-threading ignores leaf 4", true, intel, 11, 2u << 16, 0, 5u << 26, 4, 4},
      {"leaf 4 field is bits 26-31 only", true, intel, 11, 1u << 16, kHt, (63u << 26) | 0x3FFFFFFu, 1, 64},
      {"logical field is bits 16-23 only", true, amd, 16, 0xFF02FFFFu, kHt, 0, 8, 4},
  };
  // AMD processors with topology extensions: logical processors over threads per core.
  struct AmdCase {
    const char* what;
    uint32_t maxExtLeaf, ext1Ecx, ext1eEbx, logical, expected;
  };
  // Bit 22 of extended leaf 1 ECX flags topology extensions, and bits 8-15 of ext1eEbx hold
  // threads per core minus one. So 16 logical processors with a field of 1 give 8 cores. A highest
  // extended leaf of 0x80000008 does not reach the topology leaf and falls back to one core per
  // package: 2 / 2 = 1.
  const AmdCase amdCases[] = {
      {"one thread per core", 0x80000020u, 1u << 22, 0u << 8, 2, 2},
      {"two threads per core", 0x80000020u, 1u << 22, 1u << 8, 16, 8},
      {"no topology extensions: one core per package", 0x80000020u, 0, 1u << 8, 2, 1},
      {"topology leaf missing", 0x80000008u, 1u << 22, 0, 2, 1},
  };
  for (const AmdCase& c : amdCases) {
    TCpuidSnapshot s;
    s.available = true;
    s.maxBasicLeaf = 16;
    for (int i = 0; i < 3; ++i) s.vendor[i] = amd[i];
    // Two logical processors per package with hyper-threading set, so the fallback count is
    // logical / 2 packages.
    s.leaf1Ebx = 2u << 16;
    s.leaf1Edx = kHt;
    s.maxExtendedLeaf = c.maxExtLeaf;
    s.ext1Ecx = c.ext1Ecx;
    s.ext1eEbx = c.ext1eEbx;
    EXPECT_EQ(PhysicalCoresFrom(s, c.logical), c.expected) << c.what;
  }
  for (const Case& c : cases) {
    TCpuidSnapshot s;
    s.available = c.available;
    s.maxBasicLeaf = c.maxLeaf;
    for (int i = 0; i < 3; ++i) s.vendor[i] = c.vendor[i];
    s.leaf1Ebx = c.leaf1Ebx;
    s.leaf1Edx = c.leaf1Edx;
    s.leaf4Eax = c.leaf4Eax;
    EXPECT_EQ(PhysicalCoresFrom(s, c.logical), c.expected) << c.what;
  }
}

TEST(ProcessorInfoTest, PhysicalCoresFromTheSystemTopology) {
  // Each processor: folder name, package id and core id as the files hold them ("" = no file).
  struct Cpu {
    const char* name;
    const char* package;
    const char* core;
  };
  struct Case {
    const char* what;
    std::vector<Cpu> cpus;
    uint32_t expected;
  };
  // The expected counts are the distinct (package, core) pairs among the cpuN folders. Two threads
  // sharing ids count once, and equal core ids in different packages count twice. cpufreq and
  // cpuidle are ignored even though they hold topology files.
  const Case cases[] = {
      {"two cores, one thread each", {{"cpu0", "0\n", "0\n"}, {"cpu1", "0\n", "1\n"}}, 2},
      {"two threads per core", {{"cpu0", "0\n", "0\n"}, {"cpu1", "0\n", "0\n"}, {"cpu2", "0\n", "1\n"}, {"cpu3", "0\n", "1\n"}}, 2},
      {"same core id in two packages", {{"cpu0", "0\n", "0\n"}, {"cpu1", "1\n", "0\n"}}, 2},
      {"offline processor without topology", {{"cpu0", "0\n", "0\n"}, {"cpu1", "", ""}}, 1},
      {"other folders ignored", {{"cpu0", "0\n", "0\n"}, {"cpufreq", "0\n", "5\n"}, {"cpuidle", "0\n", "6\n"}}, 1},
      {"unreadable ids ignored", {{"cpu0", "-1\n", "0\n"}, {"cpu1", "0\n", "x\n"}, {"cpu2", "0\n", "3 4\n"}}, 0},
      {"nothing described", {}, 0},
  };
  // Each case gets a fresh temporary root, so folders from an earlier case cannot add cores.
  for (const Case& c : cases) {
    testsupport::TempDir root;
    for (const Cpu& cpu : c.cpus) {
      const std::string folder = root.file(cpu.name);
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      // Skipping here leaves the processor folder with no topology subfolder and no id files.
      if (!*cpu.package) continue;
      ASSERT_EQ(mkdir((folder + "/topology").c_str(), 0700), 0);
      ASSERT_TRUE(testsupport::WriteFile(folder + "/topology/physical_package_id", cpu.package));
      ASSERT_TRUE(testsupport::WriteFile(folder + "/topology/core_id", cpu.core));
    }
    // In the unreadable case, "-1", "x" and "3 4" are each rejected, so no processor is counted
    // and the result is 0.
    EXPECT_EQ(PhysicalCoresFromTopology(root.path()), c.expected) << c.what;
  }
  // A root that does not exist gives 0 cores.
  EXPECT_EQ(PhysicalCoresFromTopology(testsupport::TempDir().file("missing")), 0u);
}

TEST(ProcessorInfoTest, Sse2NeedsCpuidAndLeafOneBit26) {
  TCpuidSnapshot s;
  // Before available is set, the SSE2 bit alone is not enough.
  s.leaf1Edx = 1u << 26;
  EXPECT_FALSE(HasSse2From(s));
  s.available = true;
  EXPECT_TRUE(HasSse2From(s));
  // Every bit except 26 is set, so no other feature bit stands in for it.
  s.leaf1Edx = ~(1u << 26);
  EXPECT_FALSE(HasSse2From(s));
}

TEST(ProcessorInfoTest, PoolThreadsForCores) {
  // The expected counts are half the cores rounded down, capped at two: 3 cores give 1, and 6 give
  // 2 rather than 3.
  const uint32_t expected[] = {0, 0, 1, 1, 2, 2, 2, 2, 2};
  for (uint32_t cores = 0; cores < 9; ++cores) EXPECT_EQ(PoolThreadsForCores(cores), expected[cores]) << cores;
  EXPECT_EQ(PoolThreadsForCores(128), 2u);
}
