#pragma once
// Random three-channel test images and a sample-by-sample comparison, shared by the
// resampling and pyramid tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>

#include "core/image/TBitmap3T.h"

namespace testimages {

// Creates img at w x h with padPixels of padding per row and fills every byte of the
// buffer, padding included, with random values in the sample type's test range
// (8-bit 0..255, 16-bit -32768..32767, float 0..1).
template <typename T>
void MakeRandom(TBitmap3T<T>& img, int32_t w, int32_t h, int32_t padPixels, uint32_t seed) {
  const int32_t stride = (w + padPixels) * 3 * static_cast<int32_t>(sizeof(T));
  ASSERT_TRUE(img.Create(w, h, 0, stride));
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; ++y) {
    T* row = img.Row(y);
    for (int32_t i = 0; i < 3 * (w + padPixels); ++i) {
      if constexpr (std::is_floating_point_v<T>)
        row[i] = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
      else
        row[i] = static_cast<T>(rng());
    }
  }
}

// An independent copy with the same size, stride and samples (padding included).
template <typename Image>
void CopyImage(Image& dst, const Image& src) {
  ASSERT_TRUE(dst.Create(src.width, src.height, 0, src.stride));
  for (int32_t y = 0; y < src.height; ++y)
    for (int32_t i = 0; i < src.stride / static_cast<int32_t>(sizeof(typename Image::Sample)); ++i)
      dst.Row(y)[i] = src.Row(y)[i];
}

// Compares every sample (padding excluded); floats within a relative tolerance.
template <typename T>
::testing::AssertionResult SameSamples(const TBitmap3T<T>& actual, const TBitmap3T<T>& expected) {
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  for (int32_t y = 0; y < actual.height; ++y)
    for (int32_t i = 0; i < 3 * actual.width; ++i) {
      const double a = actual.Row(y)[i], e = expected.Row(y)[i];
      const bool same = std::is_floating_point_v<T> ? std::fabs(a - e) <= 1e-5 * std::max(1.0, std::fabs(e)) : a == e;
      if (!same)
        return ::testing::AssertionFailure()
               << "pixel (" << i / 3 << ", " << y << ") channel " << i % 3 << ": " << a << ", expected " << e;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace testimages
