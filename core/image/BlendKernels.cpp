/*
 * Row kernels for samples stored as bytes and as signed 16-bit values. They subtract two byte rows
 * into signed differences, add signed values back onto bytes clamped to 0..255, and blend two
 * signed rows per pixel with a float weight given to b. Each operation has a plain loop and, on
 * x86, SSE2 and AVX2 helpers. The helpers do whole blocks and return how many samples or pixels
 * they did, and the public wrappers finish the tail with the plain loop. The unsuffixed entry
 * points use AVX2 when the CPU has it and SSE2 otherwise; elsewhere every entry point is the plain
 * loop.
 */
#include "core/image/BlendKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#define TESSARAN_X86 1
#include <immintrin.h>
#endif

// n counts samples, not pixels. A difference of two bytes lies in -255..255, so it always fits
// int16.
void SubtractU8RowPlain(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(a[i] - b[i]);
}

// The sum is taken in int and clamped. For example, 200 + 100 gives 255, and 10 + -30 gives 0.
void AddU8S16RowPlain(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(std::clamp(a[i] + b[i], 0, 255));
}

// Per pixel, out = b*w + a*(1-w) for its three samples, truncated toward zero to int32 and then
// narrowed to int16; TruncWrap in the vector versions mirrors this narrowing. For example, a =
// 100, b = 200 and w = 0.25 give 50 + 75 = 125.
void BlendS16RowPlain(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  for (size_t x = 0; x < pixels; ++x, a += 3, b += 3, out += 3) {
    const float wb = weights[x], wa = 1.0f - weights[x];
    for (int k = 0; k < 3; ++k)
      out[k] = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(b[k]) * wb + static_cast<float>(a[k]) * wa));
  }
}

#if defined(TESSARAN_X86)

namespace {

bool HasAvx2() {
  static const bool avx2 = [] {
    // Initialises the compiler's CPU-feature data before it is queried. The static local runs this
    // once, so later calls only read the flag.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
}

// ---- SSE2 ----

size_t SubtractSse2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) {
  // Sixteen bytes per step: unpacking against zero widens the low and high eight bytes to 16-bit
  // lanes before subtracting, so the differences keep their sign. It returns the count done, a
  // multiple of 16.
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_sub_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                     _mm_sub_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero)));
  }
  return i;
}

// The saturating 16-bit add cannot change the clamped result: a sum beyond 32767 clamps to
// 255 either way.
size_t AddU8S16Sse2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) {
  // packus saturates each 16-bit sum to 0..255, which equals the plain loop's clamp. For example,
  // 250 + 20 = 270 packs to 255, and 5 - 9 = -4 packs to 0.
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 8));
    const __m128i s0 = _mm_adds_epi16(_mm_unpacklo_epi8(va, zero), b0);
    const __m128i s1 = _mm_adds_epi16(_mm_unpackhi_epi8(va, zero), b1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(s0, s1));
  }
  return i;
}

inline __m128 Int16ToFloat(__m128i v, bool high) {
  // Unpacking v with itself puts each sample in the high half of a 32-bit lane, and the arithmetic
  // shift right by 16 sign-extends it. high selects samples 4..7 instead of 0..3.
  const __m128i doubled = high ? _mm_unpackhi_epi16(v, v) : _mm_unpacklo_epi16(v, v);
  return _mm_cvtepi32_ps(_mm_srai_epi32(doubled, 16));
}

// Truncated to 32 bits, then wrapped to 16 bits (the sign-extended low half).
inline __m128i TruncWrap(__m128 v) { return _mm_srai_epi32(_mm_slli_epi32(_mm_cvttps_epi32(v), 16), 16); }

// Four pixels (twelve samples) at a time.
size_t BlendSse2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  const __m128 one = _mm_set1_ps(1.0f);
  size_t x = 0;
  for (; x + 4 <= pixels; x += 4) {
    const size_t s = 3 * x;
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + s));
    // The twelve samples are loaded as eight plus four; loadl reads only 64 bits, so nothing past
    // the fourth pixel is read.
    const __m128i a1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + s + 8));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + s));
    const __m128i b1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + s + 8));
    const __m128 wb = _mm_loadu_ps(weights + x);
    const __m128 wa = _mm_sub_ps(one, wb);
    // The shuffles give each sample its pixel's weight: samples 0..3 belong to pixels 0,0,0,1,
    // samples 4..7 to 1,1,2,2, and samples 8..11 to 2,3,3,3.
    const __m128 wb0 = _mm_shuffle_ps(wb, wb, _MM_SHUFFLE(1, 0, 0, 0));
    const __m128 wb1 = _mm_shuffle_ps(wb, wb, _MM_SHUFFLE(2, 2, 1, 1));
    const __m128 wb2 = _mm_shuffle_ps(wb, wb, _MM_SHUFFLE(3, 3, 3, 2));
    const __m128 wa0 = _mm_shuffle_ps(wa, wa, _MM_SHUFFLE(1, 0, 0, 0));
    const __m128 wa1 = _mm_shuffle_ps(wa, wa, _MM_SHUFFLE(2, 2, 1, 1));
    const __m128 wa2 = _mm_shuffle_ps(wa, wa, _MM_SHUFFLE(3, 3, 3, 2));
    const __m128 r0 = _mm_add_ps(_mm_mul_ps(Int16ToFloat(b0, false), wb0), _mm_mul_ps(Int16ToFloat(a0, false), wa0));
    const __m128 r1 = _mm_add_ps(_mm_mul_ps(Int16ToFloat(b0, true), wb1), _mm_mul_ps(Int16ToFloat(a0, true), wa1));
    const __m128 r2 = _mm_add_ps(_mm_mul_ps(Int16ToFloat(b1, false), wb2), _mm_mul_ps(Int16ToFloat(a1, false), wa2));
    // After TruncWrap each 32-bit lane already holds an int16 value, so the saturating pack only
    // narrows. The last four samples use a 64-bit store, so nothing past pixel x+3 is written.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s), _mm_packs_epi32(TruncWrap(r0), TruncWrap(r1)));
    const __m128i t2 = TruncWrap(r2);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + s + 8), _mm_packs_epi32(t2, t2));
  }
  return x;
}

// ---- AVX2 ----

__attribute__((target("avx2"))) size_t SubtractAvx2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    // cvtepu8_epi16 zero-extends sixteen bytes to sixteen 16-bit lanes, so one 256-bit subtract
    // covers a step.
    const __m256i va = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
    const __m256i vb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_sub_epi16(va, vb));
  }
  return i;
}

__attribute__((target("avx2"))) size_t AddU8S16Avx2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) {
  size_t i = 0;
  // Thirty-two bytes per step, widened as two halves of sixteen and added to their thirty-two
  // int16 values.
  for (; i + 32 <= n; i += 32) {
    const __m256i a0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
    const __m256i a1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 16)));
    const __m256i s0 = _mm256_adds_epi16(a0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)));
    const __m256i s1 = _mm256_adds_epi16(a1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + 16)));
    // The pack works per 128-bit lane; the permute puts the quarters back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(s0, s1), _MM_SHUFFLE(3, 1, 2, 0)));
  }
  return i;
}

__attribute__((target("avx2"))) inline __m256 Int16ToFloat8(const int16_t* p) {
  // Eight int16 samples, sign-extended to int32 and converted to float.
  return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

__attribute__((target("avx2"))) inline __m128i TruncWrap8(__m256 v) {
  // This is TruncWrap for eight lanes. packs works inside each 128-bit lane, leaving quarters
  // t0..3, t0..3, t4..7, t4..7, and the permute brings t0..3 and t4..7 into the low 128 bits.
  const __m256i t = _mm256_srai_epi32(_mm256_slli_epi32(_mm256_cvttps_epi32(v), 16), 16);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(t, t), _MM_SHUFFLE(3, 1, 2, 0)));
}

// Eight pixels (24 samples) at a time.
__attribute__((target("avx2"))) size_t BlendAvx2(const int16_t* a, const int16_t* b, const float* weights,
                                                 int16_t* out, size_t pixels) {
  const __m256 one = _mm256_set1_ps(1.0f);
  // Each spread gives, for one 8-sample part of the 24, the pixel each sample belongs to:
  // 0,0,0,1,1,1,2,2, then 2,3,3,3,4,4,4,5, then 5,5,6,6,6,7,7,7.
  const __m256i spread0 = _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2);
  const __m256i spread1 = _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5);
  const __m256i spread2 = _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7);
  size_t x = 0;
  for (; x + 8 <= pixels; x += 8) {
    const size_t s = 3 * x;
    const __m256 wb = _mm256_loadu_ps(weights + x);
    const __m256 wa = _mm256_sub_ps(one, wb);
    const __m256i spreads[3] = {spread0, spread1, spread2};
    __m128i results[3];
    for (int part = 0; part < 3; ++part) {
      // permutevar picks, for each lane, the weight at the pixel index its spread names.
      const __m256 pb = _mm256_permutevar8x32_ps(wb, spreads[part]);
      const __m256 pa = _mm256_permutevar8x32_ps(wa, spreads[part]);
      const __m256 r = _mm256_add_ps(_mm256_mul_ps(Int16ToFloat8(b + s + 8 * part), pb),
                                     _mm256_mul_ps(Int16ToFloat8(a + s + 8 * part), pa));
      results[part] = TruncWrap8(r);
    }
    // Stored after all loads: out may be a or b.
    for (int part = 0; part < 3; ++part)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s + 8 * part), results[part]);
  }
  return x;
}

}  // namespace

// Exposes the same cached CPU check the dispatchers use.
bool BlendKernelsHaveAvx2() { return HasAvx2(); }

void SubtractU8RowSse2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) {
  // The helper covers whole blocks of 16 samples, and the plain loop does the remaining n - done.
  // For example, n = 40 gives done = 32 and 8 plain samples.
  const size_t done = SubtractSse2(a, b, out, n);
  SubtractU8RowPlain(a + done, b + done, out + done, n - done);
}

void SubtractU8RowAvx2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) {
  const size_t done = SubtractAvx2(a, b, out, n);
  SubtractU8RowPlain(a + done, b + done, out + done, n - done);
}

void AddU8S16RowSse2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) {
  const size_t done = AddU8S16Sse2(a, b, out, n);
  AddU8S16RowPlain(a + done, b + done, out + done, n - done);
}

void AddU8S16RowAvx2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) {
  const size_t done = AddU8S16Avx2(a, b, out, n);
  AddU8S16RowPlain(a + done, b + done, out + done, n - done);
}

void BlendS16RowSse2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  // The tail offsets are in samples (three per pixel) for the rows and in pixels for the weights.
  // For example, pixels = 10 gives done = 8, and the plain loop does two pixels from sample 24 on.
  const size_t done = BlendSse2(a, b, weights, out, pixels);
  BlendS16RowPlain(a + 3 * done, b + 3 * done, weights + done, out + 3 * done, pixels - done);
}

void BlendS16RowAvx2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  const size_t done = BlendAvx2(a, b, weights, out, pixels);
  BlendS16RowPlain(a + 3 * done, b + 3 * done, weights + done, out + 3 * done, pixels - done);
}

void SubtractU8Row(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) {
  (HasAvx2() ? SubtractU8RowAvx2 : SubtractU8RowSse2)(a, b, out, n);
}

void AddU8S16Row(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) {
  (HasAvx2() ? AddU8S16RowAvx2 : AddU8S16RowSse2)(a, b, out, n);
}

void BlendS16Row(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  (HasAvx2() ? BlendS16RowAvx2 : BlendS16RowSse2)(a, b, weights, out, pixels);
}

#else

// Without x86 there are no vector paths: AVX2 is reported absent, and every Sse2 and Avx2 name
// falls back to the plain loops, so callers may use any name on any target.
bool BlendKernelsHaveAvx2() { return false; }

void SubtractU8Row(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) { SubtractU8RowPlain(a, b, out, n); }
void SubtractU8RowSse2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) { SubtractU8RowPlain(a, b, out, n); }
void SubtractU8RowAvx2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n) { SubtractU8RowPlain(a, b, out, n); }

void AddU8S16Row(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) { AddU8S16RowPlain(a, b, out, n); }
void AddU8S16RowSse2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) { AddU8S16RowPlain(a, b, out, n); }
void AddU8S16RowAvx2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n) { AddU8S16RowPlain(a, b, out, n); }

void BlendS16Row(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  BlendS16RowPlain(a, b, weights, out, pixels);
}
void BlendS16RowSse2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  BlendS16RowPlain(a, b, weights, out, pixels);
}
void BlendS16RowAvx2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels) {
  BlendS16RowPlain(a, b, weights, out, pixels);
}

#endif
