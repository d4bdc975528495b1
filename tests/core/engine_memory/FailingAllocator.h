#pragma once
// Counts the heap allocations of this test program and, while armed, makes every one from the
// Nth on fail: operator new throws std::bad_alloc (its nothrow form returns null), and the C
// allocation functions the libraries of this program call return null. The C functions are
// reached through the linker's --wrap, so only this program's own objects and static libraries
// are counted, not the shared system libraries.
#include <cstdint>

namespace failingalloc {

// Counting starts at 0; allocation number failFrom (1-based) and all after it fail.
void Arm(int64_t failFrom);
// Everything succeeds again; returns the number of allocations made while armed.
int64_t Disarm();

}  // namespace failingalloc
