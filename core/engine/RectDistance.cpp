/*
 * Computes sums of squared differences of 8-bit sample blocks in plain, SSE2 and AVX2 forms, all
 * following one contract: each row is summed whole before the running total is compared with
 * stopSum. The row kernels accumulate in 32-bit vector lanes and split long rows into chunks, so
 * no lane overflows before it is widened to 64 bits. The block forms read every row as whole
 * vectors and mask off the bytes past its end, falling back to the row forms beyond their size
 * limits. SelectSsdU8 picks a form at run time, SsdStopFor turns a float error bound into a
 * stopSum, and RectDistance applies the chosen form to two image rectangles.
 */
#include "core/engine/RectDistance.h"

#include <cfloat>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "core/engine/SsdBlocksAvx2.h"
// Off x86 this stays undefined, and every SIMD name below then maps to the plain form.
#define TESSARAN_X86 1
#endif

namespace {

// Samples per accumulation chunk: keeps every 32-bit lane of the vector sums far below 2^31
// (a lane gains at most 2 * 2 * 255 * 255 per 16 samples).
constexpr int32_t kChunkSamples = 32768;

// Each square is at most 65025, so the 64-bit sum cannot overflow for any int32 row length.
inline uint64_t RowPlain(const uint8_t* a, const uint8_t* b, int32_t n) {
  uint64_t sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t d = static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

#ifdef TESSARAN_X86

// The lanes are widened before they are added, because four lanes may together pass 2^32.
__attribute__((target("sse2"))) inline uint64_t HorizontalSum(__m128i v) {
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
  return static_cast<uint64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
}

// Squares of 16 absolute differences added pairwise into four 32-bit lanes.
__attribute__((target("sse2"))) inline __m128i Ssd16(__m128i va, __m128i vb, __m128i zero) {
  // One of the two saturating differences is always 0, so their OR is the absolute difference: 10
  // and 250 give 240. Unpacking widens the bytes to 16 bits, and madd squares adjacent pairs and
  // adds them into 32-bit lanes, 57600 for that pair.
  const __m128i d = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
  const __m128i lo = _mm_unpacklo_epi8(d, zero);
  const __m128i hi = _mm_unpackhi_epi8(d, zero);
  return _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi));
}

// Tail of a row from sample i: one 8-sample step, then single samples.
__attribute__((target("sse2"))) inline uint64_t RowTailSse2(const uint8_t* a, const uint8_t* b, int32_t i, int32_t n,
                                                            __m128i acc) {
  const __m128i zero = _mm_setzero_si128();
  // The 8-byte load reads only within the row; the remaining 0 to 7 samples go through RowPlain.
  if (i + 8 <= n) {
    const __m128i va = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i));
    const __m128i d = _mm_unpacklo_epi8(_mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va)), zero);
    acc = _mm_add_epi32(acc, _mm_madd_epi16(d, d));
    i += 8;
  }
  return HorizontalSum(acc) + RowPlain(a + i, b + i, n - i);
}

__attribute__((target("sse2"))) uint64_t RowSse2(const uint8_t* a, const uint8_t* b, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  uint64_t sum = 0;
  // Each chunk is summed by a recursive call with fresh lanes: 70000 samples become two
  // 32768-sample chunks and a 4464-sample rest. A chunk gives each lane at most 2048 steps of 4 *
  // 65025, which is 532684800, below 2^31.
  while (n > kChunkSamples) {
    sum += RowSse2(a, b, kChunkSamples);
    a += kChunkSamples;
    b += kChunkSamples;
    n -= kChunkSamples;
  }
  __m128i acc = zero;
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    acc = _mm_add_epi32(acc, Ssd16(va, vb, zero));
  }
  return sum + RowTailSse2(a, b, i, n, acc);
}

// Squares of 32 absolute differences added into eight 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i Ssd32(const uint8_t* a, const uint8_t* b) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  const __m256i d = _mm256_or_si256(_mm256_subs_epu8(va, vb), _mm256_subs_epu8(vb, va));
  const __m256i lo = _mm256_unpacklo_epi8(d, zero);
  const __m256i hi = _mm256_unpackhi_epi8(d, zero);
  return _mm256_add_epi32(_mm256_madd_epi16(lo, lo), _mm256_madd_epi16(hi, hi));
}

__attribute__((target("avx2"))) uint64_t RowAvx2(const uint8_t* a, const uint8_t* b, int32_t n) {
  uint64_t sum = 0;
  while (n > kChunkSamples) {
    sum += RowAvx2(a, b, kChunkSamples);
    a += kChunkSamples;
    b += kChunkSamples;
    n -= kChunkSamples;
  }
  // Two accumulators take 64 samples per iteration; they are merged after an optional single
  // 32-sample step.
  __m256i acc = _mm256_setzero_si256(), acc2 = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 64 <= n; i += 64) {
    acc = _mm256_add_epi32(acc, Ssd32(a + i, b + i));
    acc2 = _mm256_add_epi32(acc2, Ssd32(a + i + 32, b + i + 32));
  }
  if (i + 32 <= n) {
    acc = _mm256_add_epi32(acc, Ssd32(a + i, b + i));
    i += 32;
  }
  acc = _mm256_add_epi32(acc, acc2);
  // The two 128-bit halves are added, so the 16-sample step and the SSE2 tail can continue on the
  // same sum.
  __m128i acc128 = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  if (i + 16 <= n) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    acc128 = _mm_add_epi32(acc128, Ssd16(va, vb, _mm_setzero_si128()));
    i += 16;
  }
  return sum + RowTailSse2(a, b, i, n, acc128);
}

#endif  // TESSARAN_X86

template <uint64_t (*Row)(const uint8_t*, const uint8_t*, int32_t)>
inline uint64_t SsdRows(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                        int32_t rows, uint64_t stopSum) {
  uint64_t sum = 0;
  for (int32_t y = 0; y < rows; ++y, a += strideA, b += strideB) {
    sum += Row(a, b, rowSamples);
    // The stop is checked only after whole rows, so the result may exceed stopSum by up to one
    // row's sum.
    if (sum >= stopSum) break;
  }
  return sum;
}

}  // namespace

uint64_t SsdU8Plain(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                    int32_t rows, uint64_t stopSum) {
  return SsdRows<RowPlain>(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

#ifdef TESSARAN_X86

uint64_t SsdU8Sse2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                   int32_t rows, uint64_t stopSum) {
  return SsdRows<RowSse2>(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

uint64_t SsdU8Avx2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                   int32_t rows, uint64_t stopSum) {
  return SsdRows<RowAvx2>(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

namespace {

// 16 enabled bytes, then 16 zero bytes: loading at 16 - r gives a mask of the first r bytes.
alignas(16) const uint8_t kTailMask[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Every lane of the sum of 4096 blocks stays below 2^30, their total below 2^32.
constexpr int32_t kMaxBlocks = 4096;

__attribute__((target("sse2"))) inline uint32_t HorizontalSum32(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

}  // namespace

__attribute__((target("sse2"))) uint64_t SsdU8Blocks(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b,
                                                     ptrdiff_t strideB, int32_t rowSamples, int32_t rows,
                                                     uint64_t stopSum) {
  if (rowSamples <= 0 || rows <= 0) return 0;
  // Example: 45 samples give 3 blocks, last is 32, and the mask is loaded at kTailMask + 3,
  // keeping the first 13 bytes.
  const int32_t blocks = (rowSamples + 15) / 16;
  // With 64-sample rows (4 blocks each), 1024 rows stay here, while 1025 rows go to SsdU8Sse2.
  if (rowSamples > kBlockRowSamples || static_cast<int64_t>(blocks) * rows > kMaxBlocks)
    return SsdU8Sse2(a, strideA, b, strideB, rowSamples, rows, stopSum);
  const int32_t last = 16 * (blocks - 1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailMask + 16 - (rowSamples - last)));
  __m128i acc = zero;
  for (int32_t y = 0; y < rows; ++y, a += strideA, b += strideB) {
    for (int32_t i = 0; i < last; i += 16) {
      const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      acc = _mm_add_epi32(acc, Ssd16(va, vb, zero));
    }
    // The bytes past the row end give a difference of 0.
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + last));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + last));
    acc = _mm_add_epi32(acc, Ssd16(_mm_and_si128(va, tail), _mm_and_si128(vb, tail), zero));
    // The 32-bit total cannot wrap, since kMaxBlocks keeps it below 2^32; the check is skipped
    // when no stop is wanted.
    if (stopSum != UINT64_MAX && HorizontalSum32(acc) >= stopSum) break;
  }
  return HorizontalSum32(acc);
}

uint64_t SsdU8BlocksAvx2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                         int32_t rows, uint64_t stopSum) {
  return SsdU8BlocksAvx2Inline(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

bool CpuHasAvx2() {
  // Initialises the processor data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#else

// Off x86 every accelerated name is the plain form, so SelectSsdU8 and direct callers still get
// correct sums.
uint64_t SsdU8Sse2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                   int32_t rows, uint64_t stopSum) {
  return SsdU8Plain(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

uint64_t SsdU8Avx2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                   int32_t rows, uint64_t stopSum) {
  return SsdU8Plain(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

uint64_t SsdU8Blocks(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                     int32_t rows, uint64_t stopSum) {
  return SsdU8Plain(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

uint64_t SsdU8BlocksAvx2(const uint8_t* a, ptrdiff_t strideA, const uint8_t* b, ptrdiff_t strideB, int32_t rowSamples,
                         int32_t rows, uint64_t stopSum) {
  return SsdU8Plain(a, strideA, b, strideB, rowSamples, rows, stopSum);
}

bool CpuHasAvx2() { return false; }

#endif

TSsdU8Fn SelectSsdU8(bool simd) {
  if (!simd) return SsdU8Plain;
  // With simd set, AVX2 is chosen when the processor reports it, otherwise SSE2.
  return CpuHasAvx2() ? SsdU8Avx2 : SsdU8Sse2;
}

uint64_t SsdStopFor(float previous, float bound) {
  // The negated comparison also sends NaN and infinite bounds to UINT64_MAX.
  if (!(bound < FLT_MAX)) return UINT64_MAX;
  // previous + float(d) rounds to at least (previous + d (1 - u)) (1 - u) with u = 2^-24; q is
  // taken a little smaller than 1 - u and two units are added for the double arithmetic.
  constexpr double q = 1.0 - 1.0 / 4194304.0;
  constexpr double inverseQ2 = 1.0 / (q * q);
  // Solves previous * q + d * q * q > bound for the error d, which bounds the rounded float sum
  // from below; the sum is three times the error. Example: previous 0 and bound 100 give a limit
  // of about 100.00005, so 3 * (100 + 2) = 306, and an error of 102 exceeds 100.
  const double limit = (static_cast<double>(bound) - static_cast<double>(previous) * q) * inverseQ2;
  // A negative limit means previous alone already passes bound: a stopSum of 0 ends the sum after
  // its first row.
  if (limit < 0) return 0;
  // Larger limits are treated as unreachable: 3 * (6e18 + 2) still fits below 2^64 (about
  // 1.84e19).
  if (limit >= 6e18) return UINT64_MAX;
  return 3 * (static_cast<uint64_t>(limit) + 2);
}

float RectDistance(const TBitmap3& a, const TRect& rect, const TBitmap3& b, TPoint bOrigin, bool simd) {
  const int32_t w = rect.Width(), h = rect.Height();
  // An empty rectangle has distance 0, even for mismatched images.
  if (w <= 0 || h <= 0) return 0.0f;
  if (a.sampleType != b.sampleType) return FLT_MAX;
  if (a.sampleType == kSampleU8) {
    // Each pixel has three samples, the strides are in bytes, and UINT64_MAX sums every row with
    // no early stop.
    const uint64_t ssd = SelectSsdU8(simd)(a.PixelPtr(rect.left, rect.top), a.stride, b.PixelPtr(bOrigin.x, bOrigin.y),
                                           b.stride, 3 * w, h, UINT64_MAX);
    return SsdToError(ssd);
  }
  if (a.sampleType == kSampleFloat) {
    float sum = 0.0f;
    for (int32_t y = 0; y < h; ++y) {
      const float* pa = reinterpret_cast<const float*>(a.PixelPtr(rect.left, rect.top + y));
      const float* pb = reinterpret_cast<const float*>(b.PixelPtr(bOrigin.x, bOrigin.y + y));
      for (int32_t i = 0; i < 3 * w; ++i) {
        const float d = pa[i] - pb[i];
        sum += d * d;
      }
    }
    // Multiplying by a float third makes the float path round differently from the integer
    // division SsdToError uses for 8-bit sums.
    return sum * 0.33333334f;
  }
  return FLT_MAX;
}
