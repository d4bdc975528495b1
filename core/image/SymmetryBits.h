#pragma once
// Symmetry bits: the extra copies of a seed the synthesis may use besides the seed itself.
#include <cstdint>

constexpr uint32_t kFlipVertical = 1;    // flipped top to bottom
constexpr uint32_t kFlipHorizontal = 2;  // mirrored left to right
constexpr uint32_t kFlipBoth = 4;        // rotated by 180 degrees
// Every symmetry bit a seed may carry.
constexpr uint32_t kFlipMaskBits = kFlipVertical | kFlipHorizontal | kFlipBoth;
