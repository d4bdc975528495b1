#pragma once
// Row kernels of the multi-resolution blend on 8-bit images and their 16-bit band-pass
// differences. Each has a plain form, which defines the result, and a fast form chosen at run
// time (AVX2 where the processor has it, else SSE2) that gives the same bytes. Outputs may be
// the same rows as inputs.
#include <cstddef>
#include <cstdint>

// out[i] = a[i] - b[i] for n samples.
void SubtractU8Row(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n);
void SubtractU8RowPlain(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n);
void SubtractU8RowSse2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n);
void SubtractU8RowAvx2(const uint8_t* a, const uint8_t* b, int16_t* out, size_t n);

// out[i] = clamp(a[i] + b[i], 0, 255) for n samples.
void AddU8S16Row(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n);
void AddU8S16RowPlain(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n);
void AddU8S16RowSse2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n);
void AddU8S16RowAvx2(const uint8_t* a, const int16_t* b, uint8_t* out, size_t n);

// For pixels RGB pixels: out = int16(int32(float(b) * w + float(a) * (1 - w))), w = weights[x]
// (the conversions truncate and wrap).
void BlendS16Row(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels);
void BlendS16RowPlain(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels);
void BlendS16RowSse2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels);
void BlendS16RowAvx2(const int16_t* a, const int16_t* b, const float* weights, int16_t* out, size_t pixels);

// The Avx2 forms may be called only when this is true.
bool BlendKernelsHaveAvx2();
