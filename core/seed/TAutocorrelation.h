#pragma once
// Two-dimensional autocorrelation of an 8-bit plane through real FFTs: zero lag moved to the
// centre, normalised to a largest value of 1 and smoothed with the 5x5 binomial kernel.
#include <cstdint>
#include <vector>

#include "core/image/TBitmap1Core.h"

class TAutocorrelation {
public:
  TAutocorrelation() = default;
  ~TAutocorrelation();
  TAutocorrelation(const TAutocorrelation&) = delete;
  TAutocorrelation& operator=(const TAutocorrelation&) = delete;

  // out (sized here like plane) becomes the autocorrelation of plane with zero lag at
  // ((width + 1) / 2, height / 2). An odd width is padded by repeating the last column for
  // the transform. False when memory runs out.
  bool Compute(TBitmap1Float& out, const TBitmap1U8& plane);

  // Zero-lag position for a plane of that size.
  static TPoint Centre(int32_t width, int32_t height) { return {(width + 1) / 2, height / 2}; }

private:
  bool Plan(int32_t fftWidth, int32_t height);
  void FreePlans();

  // Transform plans for planWidth_ x planHeight_: real rows forward and back, complex
  // columns forward and back.
  void* rowForward_ = nullptr;
  void* rowInverse_ = nullptr;
  void* columnForward_ = nullptr;
  void* columnInverse_ = nullptr;
  int32_t planWidth_ = 0, planHeight_ = 0;
  std::vector<float> time_;
  std::vector<float> spectrum_;  // height rows of width / 2 + 1 interleaved complex bins
  std::vector<float> column_;    // two columns of complex bins
  std::vector<float> row_;
};
