/*
 * Computes the circular autocorrelation of a plane as the inverse transform of its power spectrum.
 * Row and column plans are cached, and Plan rebuilds them only when the size changes. The work
 * buffers are members, so repeated calls on planes of one size reuse them. Compute scales bytes to
 * 0..1, transforms, moves zero lag to the centre, normalises by the largest value and smooths.
 */
#include "core/seed/TAutocorrelation.h"

#include <kiss_fft.h>
#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/image/ImageTypes.h"

// The two-dimensional real transform is composed of real row transforms and complex column
// transforms; the library's n-dimensional real plan allocation refuses sizes above 52 x 52 in
// the packaged release.
static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float), "single-precision transforms expected");

TAutocorrelation::~TAutocorrelation() { FreePlans(); }

void TAutocorrelation::FreePlans() {
  kiss_fftr_free(rowForward_);
  kiss_fftr_free(rowInverse_);
  kiss_fft_free(columnForward_);
  kiss_fft_free(columnInverse_);
  rowForward_ = rowInverse_ = columnForward_ = columnInverse_ = nullptr;
  planWidth_ = planHeight_ = 0;
}

bool TAutocorrelation::Plan(int32_t fftWidth, int32_t height) {
  // If any of the four allocations fails, all of them are released, so no half-made set is kept.
  if (rowForward_ && planWidth_ == fftWidth && planHeight_ == height) return true;
  FreePlans();
  rowForward_ = kiss_fftr_alloc(fftWidth, 0, nullptr, nullptr);
  rowInverse_ = kiss_fftr_alloc(fftWidth, 1, nullptr, nullptr);
  columnForward_ = kiss_fft_alloc(height, 0, nullptr, nullptr);
  columnInverse_ = kiss_fft_alloc(height, 1, nullptr, nullptr);
  if (!rowForward_ || !rowInverse_ || !columnForward_ || !columnInverse_) {
    FreePlans();
    return false;
  }
  planWidth_ = fftWidth;
  planHeight_ = height;
  return true;
}

bool TAutocorrelation::Compute(TBitmap1Float& out, const TBitmap1U8& plane) {
  const int32_t w = plane.width, h = plane.height;
  if (w <= 0 || h <= 0 || !plane.HasPixels()) return false;
  // The real transform takes an even length, so an odd width is rounded up: w = 5 gives fw = 6 and
  // bw = 4 bins per row.
  const int32_t fw = (w + 1) & ~1;
  const int32_t bw = fw / 2 + 1;  // complex bins per row
  const size_t n = static_cast<size_t>(fw) * h;
  try {
    time_.resize(n);
    spectrum_.resize(2 * static_cast<size_t>(bw) * h);
    // column_ holds the working column and its transform, h complex values each. row_ holds one
    // line plus two repeated edge values on each side for the smoothing.
    column_.resize(4 * static_cast<size_t>(h));
    row_.resize(static_cast<size_t>(std::max(w, h)) + 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!Plan(fw, h) || !out.CreateReuse(w, h, 1.0f)) return false;

  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = plane.Row(y);
    float* t = time_.data() + static_cast<size_t>(y) * fw;
    for (int32_t x = 0; x < w; ++x) t[x] = static_cast<float>(s[x]) * (1.0f / 255.0f);
    if (fw != w) t[w] = t[w - 1];
  }
  // Forward rows; then per column forward, squared magnitude, inverse; then inverse rows.
  auto* freqs = reinterpret_cast<kiss_fft_cpx*>(spectrum_.data());
  for (int32_t y = 0; y < h; ++y)
    kiss_fftr(static_cast<kiss_fftr_cfg>(rowForward_), time_.data() + static_cast<size_t>(y) * fw,
              freqs + static_cast<size_t>(y) * bw);
  auto* col = reinterpret_cast<kiss_fft_cpx*>(column_.data());
  kiss_fft_cpx* freq = col + h;
  for (int32_t x = 0; x < bw; ++x) {
    for (int32_t y = 0; y < h; ++y) col[y] = freqs[static_cast<size_t>(y) * bw + x];
    kiss_fft(static_cast<kiss_fft_cfg>(columnForward_), col, freq);
    for (int32_t y = 0; y < h; ++y) {
      // Replacing each bin with its squared magnitude and transforming back gives the circular
      // autocorrelation. The unscaled inverse transforms multiply it by fw h, which the later
      // normalisation removes.
      freq[y].r = freq[y].r * freq[y].r + freq[y].i * freq[y].i;
      freq[y].i = 0;
    }
    kiss_fft(static_cast<kiss_fft_cfg>(columnInverse_), freq, col);
    for (int32_t y = 0; y < h; ++y) freqs[static_cast<size_t>(y) * bw + x] = col[y];
  }
  for (int32_t y = 0; y < h; ++y)
    kiss_fftri(static_cast<kiss_fftr_cfg>(rowInverse_), freqs + static_cast<size_t>(y) * bw,
               time_.data() + static_cast<size_t>(y) * fw);

  // Circular shift: lag (dx, dy) lands at (dx + fw / 2, dy + h / 2); the padding column drops.
  const int32_t hx = fw / 2, hy = h / 2;
  float peak = 0;
  for (int32_t y = 0; y < h; ++y) {
    // Output (x, y) reads lag (x - fw / 2, y - h / 2) modulo the size; with fw = 6 and h = 4,
    // output (3, 2) is lag (0, 0). Only columns 0..w - 1 are written, which drops the padding
    // column.
    const float* t = time_.data() + static_cast<size_t>((y - hy + h) % h) * fw;
    float* o = out.Row(y);
    for (int32_t x = 0; x < w; ++x) {
      const float v = t[(x - hx + fw) % fw];
      o[x] = v;
      peak = std::max(peak, v);
    }
  }
  // For an all-zero plane the peak stays zero and the values are left unscaled.
  if (peak > kFloatEpsilon) {
    const float inv = 1.0f / peak;
    for (int32_t y = 0; y < h; ++y) {
      float* o = out.Row(y);
      for (int32_t x = 0; x < w; ++x) o[x] *= inv;
    }
  }

  // 5x5 binomial smoothing, edges repeated: rows in place, then columns through a copy.
  float* line = row_.data();
  // Each value becomes (a + 4b + 6c + 4d + e) / 16 of its five neighbours, read from the copy in
  // line, so writing back in place does not disturb later values.
  auto smooth = [line](float* first, int32_t count, ptrdiff_t step) {
    line[0] = line[1] = first[0];
    for (int32_t i = 0; i < count; ++i) line[i + 2] = first[i * step];
    line[count + 2] = line[count + 3] = first[(count - 1) * step];
    for (int32_t i = 0; i < count; ++i)
      first[i * step] =
          (line[i] + 4.0f * line[i + 1] + 6.0f * line[i + 2] + 4.0f * line[i + 3] + line[i + 4]) * (1.0f / 16.0f);
  };
  for (int32_t y = 0; y < h; ++y) smooth(out.Row(y), w, 1);
  const ptrdiff_t pitch = out.stride / static_cast<ptrdiff_t>(sizeof(float));
  for (int32_t x = 0; x < w; ++x) smooth(out.Row(0) + x, h, pitch);
  return true;
}
