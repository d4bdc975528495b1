#pragma once
// Points and rectangles of the plug-in interface: 16-bit coordinates, vertical first.
// The host and the module are built from these same headers; the layout is the natural one of the
// 64-bit Linux compilers (no packing pragmas), so both sides agree by construction.
#include <cstdint>

extern "C" {

struct Point16 {
  int16_t v;
  int16_t h;
};

// Bottom and right are exclusive.
struct Rect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

}  // extern "C"

inline bool IsEmptyRect16(const Rect16& r) { return r.bottom <= r.top || r.right <= r.left; }
