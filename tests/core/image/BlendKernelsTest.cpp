/*
 * Checks that the vectorised row kernels give exactly the results of their Plain reference forms.
 * These are the u8 subtraction into s16, the s16 addition with clamping back to u8, and the
 * weighted s16 blend. Each form is checked through the dispatching entry point, SSE2, and AVX2
 * when BlendKernelsHaveAvx2() reports it, at lengths on and around the vector widths. In-place
 * calls, where the output is also the first input, are included.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/image/BlendKernels.h"

namespace {

// Lengths around the vector widths, including the empty row.
const size_t kLengths[] = {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 47, 48, 100, 1027};

TEST(BlendKernels, SubtractAndAddMatchThePlainFormsOnEveryPath) {
  std::mt19937 rng(5);
  for (size_t n : kLengths) {
    std::vector<uint8_t> a(n), b(n);
    std::vector<int16_t> d(n);
    for (size_t i = 0; i < n; ++i) {
      a[i] = static_cast<uint8_t>(rng());
      b[i] = static_cast<uint8_t>(rng());
      // Extremes as well as band-pass sized values, to reach the clamps and the 16-bit ends.
      const int pick = static_cast<int>(rng() % 4);
      // One value in four spans the full 16-bit range; the rest lie in -300..300.
      d[i] = pick == 0 ? static_cast<int16_t>(rng()) : static_cast<int16_t>(static_cast<int>(rng() % 601) - 300);
    }
    std::vector<int16_t> diffPlain(n), diffFast(n), diffSse(n), diffAvx(n);
    SubtractU8RowPlain(a.data(), b.data(), diffPlain.data(), n);
    SubtractU8Row(a.data(), b.data(), diffFast.data(), n);
    SubtractU8RowSse2(a.data(), b.data(), diffSse.data(), n);
    EXPECT_EQ(diffFast, diffPlain) << n;
    EXPECT_EQ(diffSse, diffPlain) << n;

    std::vector<uint8_t> sumPlain(n), sumFast(n), sumSse(n), sumAvx(n), inPlace(a);
    AddU8S16RowPlain(a.data(), d.data(), sumPlain.data(), n);
    AddU8S16Row(a.data(), d.data(), sumFast.data(), n);
    AddU8S16RowSse2(a.data(), d.data(), sumSse.data(), n);
    // Output aliases the first input, so the in-place result must match too.
    AddU8S16Row(inPlace.data(), d.data(), inPlace.data(), n);
    EXPECT_EQ(sumFast, sumPlain) << n;
    EXPECT_EQ(sumSse, sumPlain) << n;
    EXPECT_EQ(inPlace, sumPlain) << n;
    // The AVX2 forms run only when BlendKernelsHaveAvx2() is true.
    if (BlendKernelsHaveAvx2()) {
      SubtractU8RowAvx2(a.data(), b.data(), diffAvx.data(), n);
      AddU8S16RowAvx2(a.data(), d.data(), sumAvx.data(), n);
      EXPECT_EQ(diffAvx, diffPlain) << n;
      EXPECT_EQ(sumAvx, sumPlain) << n;
    }
  }
}

TEST(BlendKernels, BlendMatchesThePlainFormOnEveryPath) {
  std::mt19937 rng(9);
  using Blend = void (*)(const int16_t*, const int16_t*, const float*, int16_t*, size_t);
  // The dispatching and SSE2 forms are always tested, and AVX2 is appended only when it is
  // available.
  std::vector<Blend> paths = {BlendS16Row, BlendS16RowSse2};
  if (BlendKernelsHaveAvx2()) paths.push_back(BlendS16RowAvx2);
  for (size_t pixels : kLengths) {
    // Three samples per pixel, with one weight per pixel in w.
    std::vector<int16_t> a(3 * pixels), b(3 * pixels);
    std::vector<float> w(pixels);
    for (size_t i = 0; i < 3 * pixels; ++i) {
      a[i] = static_cast<int16_t>(rng());
      // b holds values in -256..256.
      b[i] = static_cast<int16_t>(static_cast<int>(rng() % 513) - 256);
    }
    // Weights inside 0..1, the ends, and beyond them (the results then wrap).
    for (size_t x = 0; x < pixels; ++x) {
      const int pick = static_cast<int>(rng() % 5);
      w[x] = pick == 0 ? 0.0f : pick == 1 ? 1.0f : pick == 2 ? 3.5f : std::uniform_real_distribution<float>(0, 1)(rng);
    }
    std::vector<int16_t> plain(3 * pixels);
    BlendS16RowPlain(a.data(), b.data(), w.data(), plain.data(), pixels);
    for (size_t p = 0; p < paths.size(); ++p) {
      std::vector<int16_t> fast(3 * pixels), inPlace(a);
      paths[p](a.data(), b.data(), w.data(), fast.data(), pixels);
      // The in-place call writes its result over its first input.
      paths[p](inPlace.data(), b.data(), w.data(), inPlace.data(), pixels);
      EXPECT_EQ(fast, plain) << "path " << p << ", " << pixels << " pixels";
      EXPECT_EQ(inPlace, plain) << "path " << p << ", " << pixels << " pixels, in place";
    }
  }
}

}  // namespace
