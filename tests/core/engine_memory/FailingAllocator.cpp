/*
 * Makes heap allocations fail on demand for tests: every operator new replaced here and every
 * __wrap_ C allocation function first asks Fails(), which counts allocations only while armed and
 * reports failure from the chosen allocation on. Arm resets the count and sets that threshold, and
 * Disarm stops counting and returns how many allocations were attempted. Successful blocks come
 * from __real_malloc or __real_posix_memalign, and every operator delete here passes the pointer
 * to std::free whatever size or alignment it is given.
 */
#include "core/engine_memory/FailingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
int __real_posix_memalign(void** block, size_t alignment, size_t size);
void* __real_aligned_alloc(size_t alignment, size_t size);
}

namespace {

// Checked first in Fails(), so allocations made while disarmed are neither counted nor failed.
std::atomic<bool> armed{false};
std::atomic<int64_t> counted{0};
std::atomic<int64_t> firstFailing{0};

// Counts one allocation; true when it is to fail.
bool Fails() {
  if (!armed.load(std::memory_order_relaxed)) return false;
  // fetch_add returns the count before this call, so adding 1 gives this allocation's 1-based
  // number. With firstFailing 3, calls 1 and 2 pass (1 >= 3 and 2 >= 3 are false) and call 3 and
  // every later one fails.
  return counted.fetch_add(1) + 1 >= firstFailing.load(std::memory_order_relaxed);
}

// A zero size is raised to 1, so a passing operator new(0) asks malloc for a real block instead of
// taking whatever malloc(0) returns.
void* Allocate(size_t size) { return Fails() ? nullptr : __real_malloc(size ? size : 1); }

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  if (Fails()) return nullptr;
  void* block = nullptr;
  // posix_memalign rejects alignments below sizeof(void*), so smaller ones are raised: alignment 4
  // with 8-byte pointers becomes 8.
  const size_t a = static_cast<size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(alignment);
  // posix_memalign reports failure through its return value, not the pointer, so a nonzero result
  // is turned into null here.
  return __real_posix_memalign(&block, a, size ? size : 1) == 0 ? block : nullptr;
}

void* AllocateOrThrow(size_t size) {
  void* block = Allocate(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

namespace failingalloc {

// armed is stored last, and all three stores are sequentially consistent, so a thread that sees
// armed set also sees the reset count and the new threshold.
void Arm(int64_t failFrom) {
  counted = 0;
  firstFailing = failFrom;
  armed = true;
}

// The count includes allocations that were made to fail, because Fails() counts before it decides.
int64_t Disarm() {
  armed = false;
  return counted.load();
}

}  // namespace failingalloc

extern "C" {
// Unlike Allocate, these pass the caller's arguments through unchanged, so malloc(0) keeps the
// library's own behaviour when it does not fail.
void* __wrap_malloc(size_t size) { return Fails() ? nullptr : __real_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) { return Fails() ? nullptr : __real_calloc(count, size); }
void* __wrap_realloc(void* block, size_t size) { return Fails() ? nullptr : __real_realloc(block, size); }
int __wrap_posix_memalign(void** block, size_t alignment, size_t size) {
  // posix_memalign signals failure by its return value and leaves *block untouched.
  return Fails() ? 12 /* ENOMEM */ : __real_posix_memalign(block, alignment, size);
}
void* __wrap_aligned_alloc(size_t alignment, size_t size) {
  return Fails() ? nullptr : __real_aligned_alloc(alignment, size);
}
}

// The throwing forms throw std::bad_alloc as soon as the block is null, without retrying.
void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return AllocateAlignedOrThrow(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateAlignedOrThrow(size, a); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
