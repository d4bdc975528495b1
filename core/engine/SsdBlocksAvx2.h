#pragma once
// The 8-bit block sum in 32-byte steps (see SsdU8BlocksAvx2), inline for callers compiled for
// AVX2. Only callable when the processor offers AVX2.
#include <cstddef>
#include <cstdint>

#include "core/engine/RectDistance.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace ssd_avx2 {

// 32 enabled bytes, then 32 zero bytes: loading at 32 - r gives a mask of the first r bytes.
alignas(32) inline constexpr uint8_t kTailMask32[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A 32-bit lane gains at most 4 * 65025 per 32-byte step: this many steps stay below 2^32.
constexpr int64_t kMaxAvx2Steps = 16384;

__attribute__((target("avx2"))) inline __m256i Ssd32v(__m256i va, __m256i vb) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i d = _mm256_or_si256(_mm256_subs_epu8(va, vb), _mm256_subs_epu8(vb, va));
  const __m256i lo = _mm256_unpacklo_epi8(d, zero);
  const __m256i hi = _mm256_unpackhi_epi8(d, zero);
  return _mm256_add_epi32(_mm256_madd_epi16(lo, lo), _mm256_madd_epi16(hi, hi));
}

// The eight 32-bit lanes added in 64 bits.
__attribute__((target("avx2"))) inline uint64_t HorizontalSum64(__m256i v) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wide = _mm256_add_epi64(_mm256_unpacklo_epi32(v, zero), _mm256_unpackhi_epi32(v, zero));
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
  return static_cast<uint64_t>(_mm_cvtsi128_si64(half)) + static_cast<uint64_t>(_mm_extract_epi64(half, 1));
}

__attribute__((target("avx2"))) inline __m256i Low128(__m128i v) {
  return _mm256_inserti128_si256(_mm256_setzero_si256(), v, 0);
}

}  // namespace ssd_avx2

// SsdU8BlocksAvx2 in a form the callers compiled for AVX2 can inline.
__attribute__((target("avx2"))) inline uint64_t SsdU8BlocksAvx2Inline(const uint8_t* a, ptrdiff_t strideA,
                                                                      const uint8_t* b, ptrdiff_t strideB,
                                                                      int32_t rowSamples, int32_t rows,
                                                                      uint64_t stopSum) {
  using namespace ssd_avx2;
  if (rowSamples <= 0 || rows <= 0) return 0;
  const int32_t full = rowSamples / 32, rest = rowSamples % 32;
  if (static_cast<int64_t>(full + 1) * rows > kMaxAvx2Steps) return SsdU8Avx2(a, strideA, b, strideB, rowSamples, rows, stopSum);
  const bool stops = stopSum != UINT64_MAX;
  __m256i acc = _mm256_setzero_si256();
  if (rowSamples <= 16) {
    // Short rows: two rows to a step while no stop is to be watched.
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMask32 + 32 - rowSamples));
    int32_t y = 0;
    if (!stops) {
      const __m256i tail2 = _mm256_broadcastsi128_si256(tail);
      for (; y + 2 <= rows; y += 2, a += 2 * strideA, b += 2 * strideB) {
        const __m256i va = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + strideA)), 1);
        const __m256i vb = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + strideB)), 1);
        acc = _mm256_add_epi32(acc, Ssd32v(_mm256_and_si256(va, tail2), _mm256_and_si256(vb, tail2)));
      }
    }
    for (; y < rows; ++y, a += strideA, b += strideB) {
      const __m128i va = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), tail);
      const __m128i vb = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), tail);
      acc = _mm256_add_epi32(acc, Ssd32v(Low128(va), Low128(vb)));
      if (stops && HorizontalSum64(acc) >= stopSum) break;
    }
    return HorizontalSum64(acc);
  }
  // The last partial block: 17 to 31 samples in a masked 32-byte step, 1 to 16 in a 16-byte one.
  const int32_t last = 32 * full;
  const __m256i tail32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kTailMask32 + 32 - rest));
  const __m128i tail16 = _mm256_castsi256_si128(tail32);
  for (int32_t y = 0; y < rows; ++y, a += strideA, b += strideB) {
    for (int32_t i = 0; i < last; i += 32) {
      const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
      const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
      acc = _mm256_add_epi32(acc, Ssd32v(va, vb));
    }
    if (rest > 16) {
      const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + last));
      const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + last));
      acc = _mm256_add_epi32(acc, Ssd32v(_mm256_and_si256(va, tail32), _mm256_and_si256(vb, tail32)));
    } else if (rest > 0) {
      const __m128i va = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + last)), tail16);
      const __m128i vb = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + last)), tail16);
      acc = _mm256_add_epi32(acc, Ssd32v(Low128(va), Low128(vb)));
    }
    if (stops && HorizontalSum64(acc) >= stopSum) break;
  }
  return HorizontalSum64(acc);
}

#endif
