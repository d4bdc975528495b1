/*
 * Plain point and rectangle values with equality, the integer codes naming each sample type, a
 * compile-time map from a sample's C++ type to its code, and the float tolerance shared by
 * comparisons.
 */
#pragma once
// Value types shared by every image operation.
#include <cstddef>
#include <cstdint>

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Right and bottom are exclusive.
struct TRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // Width and height may come out negative for an inverted rectangle, which IsEmpty treats as
  // empty, as it does a zero size.
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  TPoint TopLeft() const { return {left, top}; }
};

inline bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const TPoint& a, const TPoint& b) { return !(a == b); }
inline bool operator==(const TRect& a, const TRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }

// MakeRect(2, 3, 4, 5) gives right 6 and bottom 8.
inline TRect MakeRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, left + width, top + height};
}

// Sample type code of an image.
using TSampleType = int32_t;
constexpr TSampleType kSampleU8 = 0;
constexpr TSampleType kSampleS16 = 1;
constexpr TSampleType kSampleS32 = 2;
constexpr TSampleType kSampleFloat = 3;

// Only uint8_t, int16_t, int32_t and float have a code; using code with any other type does not
// compile.
template <typename T> struct TSampleTraits;
template <> struct TSampleTraits<uint8_t> { static constexpr TSampleType code = kSampleU8; };
template <> struct TSampleTraits<int16_t> { static constexpr TSampleType code = kSampleS16; };
template <> struct TSampleTraits<int32_t> { static constexpr TSampleType code = kSampleS32; };
template <> struct TSampleTraits<float> { static constexpr TSampleType code = kSampleFloat; };

// Single-precision epsilon used by every "is zero" and "are equal" test on floats.
constexpr float kFloatEpsilon = 1.1920929e-7f;
