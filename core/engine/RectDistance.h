#pragma once
// Distance of two equally sized rectangles of three-channel images: the sum of squared sample
// differences over the rectangle, a third of it as the match error.
#include <cstddef>
#include <cstdint>

#include "core/image/TBitmap3.h"

// Sum of squared differences of two blocks of 8-bit samples: rows rows of rowSamples samples,
// starting at a and b with the given strides in bytes. Stops after the first row at which the
// running sum reaches stopSum and returns the sum so far (the full sum is then at least that).
using TSsdU8Fn = uint64_t (*)(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB,
                              int32_t rowSamples, int32_t rows, uint64_t stopSum);

uint64_t SsdU8Plain(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                    int32_t rows, uint64_t stopSum);
uint64_t SsdU8Sse2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                   int32_t rows, uint64_t stopSum);
// Only callable when the processor offers AVX2 (see CpuHasAvx2).
uint64_t SsdU8Avx2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                   int32_t rows, uint64_t stopSum);

// Rows of at most kBlockRowSamples samples read as whole 16-byte blocks: up to 15 bytes past
// the end of every row of a and b are read (their values do not count) and must be readable.
// Same sum and stop as the forms above; rows longer than that, or more than 4096 blocks in all,
// are summed by SsdU8Sse2 instead. The plain form where the processor has no SSE2.
uint64_t SsdU8Blocks(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                     int32_t rows, uint64_t stopSum);
constexpr int32_t kBlockRowSamples = 64;
// The same in 32-byte steps, for rows of any length (reading as far past every row as
// SsdU8Blocks); rows beyond 16384 steps in all go to SsdU8Avx2. Only callable when the
// processor offers AVX2.
uint64_t SsdU8BlocksAvx2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                         int32_t rows, uint64_t stopSum);

bool CpuHasAvx2();

// The fastest form the processor runs; the plain form when simd is false.
TSsdU8Fn SelectSsdU8(bool simd);

// Error value of an 8-bit sum: a third of it with integer division, as a float. The quotient
// stays 64-bit: large rectangles of poor matches pass 2^32 and must not wrap to small errors.
inline float SsdToError(uint64_t ssd) { return static_cast<float>(ssd / 3); }

// An 8-bit sum from which on previous + SsdToError(sum), added in float, is certainly greater
// than bound (a little above the least such sum); UINT64_MAX when bound is out of reach.
uint64_t SsdStopFor(float previous, float bound);

// Distance of rect of a at its place and the same-sized rectangle of b at bOrigin: for 8-bit
// images SsdToError of the sum of squared differences, for float images the sum times
// 0.33333334, for any other sample kind (or mixed kinds) 3.4028235e38.
float RectDistance(const TBitmap3& a, const TRect& rect, const TBitmap3& b, TPoint bOrigin, bool simd);
