/*
 * Runs the four PNG predictors over a row of 3-byte pixels, storing each filtered row in its own
 * work buffer while summing byte magnitudes. The filter with the smallest sum wins, measured
 * against the unfiltered row's cost. With SSE2, bytes from kBpp onward go in 16-byte blocks, and
 * the first pixel and the tail go through the scalar loop. Both paths write the same bytes and add
 * the same costs. FilterPngRowPlain computes a single filter byte by byte.
 */
#include "core/image/PngRowFilter.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBpp = 3;

// Returns whichever of a, b, c is closest to a + b - c, taking a, then b, on ties. With a = 10, b
// = 20, c = 5: pa = 15, pb = 5 and pc = 20, so the result is b = 20.
inline uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Treats the byte as signed and returns its magnitude: 200 (-56) gives 56, 3 gives 3, and 128
// gives 128.
inline uint32_t Magnitude(uint8_t v) { return v < 128 ? v : 256u - v; }

// Filters bytes [begin, end) with all four filters and adds their costs.
void FilterRange(const uint8_t* row, const uint8_t* prev, size_t begin, size_t end, uint8_t* const work[4],
                 uint64_t cost[4]) {
  for (size_t i = begin; i < end; ++i) {
    // Bytes of the first pixel have no left neighbour, so a and c read as zero.
    const int a = i >= kBpp ? row[i - kBpp] : 0;
    const int b = prev[i];
    const int c = i >= kBpp ? prev[i - kBpp] : 0;
    const uint8_t x = row[i];
    // f[k] is filter k + 1 in the enum order: Sub, Up, Average, Paeth.
    const uint8_t f[4] = {static_cast<uint8_t>(x - a), static_cast<uint8_t>(x - b),
                          static_cast<uint8_t>(x - ((a + b) >> 1)), static_cast<uint8_t>(x - Paeth(a, b, c))};
    for (int k = 0; k < 4; ++k) {
      work[k][i] = f[k];
      cost[k] += Magnitude(f[k]);
    }
  }
}

#if defined(__SSE2__)
// The unsigned minimum of v and -v is the magnitude: for 200, min(200, 56) = 56, and 128 stays
// 128.
inline __m128i Magnitudes(__m128i v) { return _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v)); }

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Paeth predictor of eight pixels' bytes held in 16-bit lanes.
inline __m128i Paeth16(__m128i a, __m128i b, __m128i c) {
  // Sixteen-bit lanes hold differences such as a + b - 2c, which range from -510 to 510. pc is
  // computed as bc + ac rather than from the separate inputs.
  const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
  const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
  // c is chosen only when pb > pc, and a is dropped only when pa exceeds pb or pc. This keeps the
  // scalar Paeth's tie order.
  const __m128i takeC = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeC, c), _mm_andnot_si128(takeC, b));
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
}

// Bytes [kBpp, end) in blocks of 16; returns where the blocks stopped.
size_t FilterBlocks(const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* const work[4], uint64_t cost[4]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  __m128i sum[4] = {zero, zero, zero, zero};
  size_t i = kBpp;
  // Starting at kBpp keeps the loads at i - kBpp inside the row. A block runs only when all 16 of
  // its bytes lie before n.
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - kBpp));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i - kBpp));
    // floor((a + b) / 2) from the rounding-up average.
    const __m128i avg = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    // Paeth results are always one of a, b, c, so packing back to bytes never saturates.
    const __m128i paeth = _mm_packus_epi16(
        Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero)),
        Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero)));
    const __m128i f[4] = {_mm_sub_epi8(x, a), _mm_sub_epi8(x, b), _mm_sub_epi8(x, avg), _mm_sub_epi8(x, paeth)};
    for (int k = 0; k < 4; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(work[k] + i), f[k]);
      // The SAD against zero adds eight magnitudes into each 64-bit half of the register.
      sum[k] = _mm_add_epi64(sum[k], _mm_sad_epu8(Magnitudes(f[k]), zero));
    }
  }
  // Adds the low halves of the two 64-bit partial sums into the cost.
  for (int k = 0; k < 4; ++k)
    cost[k] += static_cast<uint64_t>(_mm_cvtsi128_si32(sum[k])) +
               static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sum[k], sum[k])));
  return i;
}
#endif

}  // namespace

// Cost of the row left unfiltered. SSE2 sums 16-byte blocks, and the scalar loop adds the
// remaining bytes.
uint64_t PngFilterCost(const uint8_t* bytes, size_t n) {
  uint64_t cost = 0;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = zero;
  for (; i + 16 <= n; i += 16)
    sum = _mm_add_epi64(sum, _mm_sad_epu8(Magnitudes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))),
                                          zero));
  cost = static_cast<uint64_t>(_mm_cvtsi128_si32(sum)) +
         static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum)));
#endif
  for (; i < n; ++i) cost += Magnitude(bytes[i]);
  return cost;
}

TPngFilter FilterPngRow(const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* const work[4]) {
  uint64_t cost[4] = {0, 0, 0, 0};
  size_t done = 0;
#if defined(__SSE2__)
  if (n >= kBpp + 16) {
    FilterRange(row, prev, 0, kBpp, work, cost);
    done = FilterBlocks(row, prev, n, work, cost);
  }
#endif
  FilterRange(row, prev, done, n, work, cost);
  TPngFilter best = kPngFilterNone;
  // None starts as the best, and only a strictly smaller cost replaces it, so a tie keeps the
  // earlier filter.
  uint64_t bestCost = PngFilterCost(row, n);
  for (int k = 0; k < 4; ++k)
    if (cost[k] < bestCost) {
      bestCost = cost[k];
      best = static_cast<TPngFilter>(k + 1);
    }
  return best;
}

void FilterPngRowPlain(TPngFilter filter, const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= kBpp ? row[i - kBpp] : 0;
    const int b = prev[i];
    const int c = i >= kBpp ? prev[i - kBpp] : 0;
    int predicted = 0;
    switch (filter) {
      case kPngFilterNone: predicted = 0; break;
      case kPngFilterSub: predicted = a; break;
      case kPngFilterUp: predicted = b; break;
      // a and b are never negative, so integer division floors, matching the >> 1 and the
      // averaging trick of the fast path.
      case kPngFilterAverage: predicted = (a + b) / 2; break;
      case kPngFilterPaeth: predicted = Paeth(a, b, c); break;
    }
    // Subtraction wraps modulo 256, as the format's filters require.
    out[i] = static_cast<uint8_t>(row[i] - predicted);
  }
}
