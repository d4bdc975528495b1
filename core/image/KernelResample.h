#pragma once
// Kernel-based halving and doubling of three-channel images of any sample type, normalised
// by the weights of the taps inside the source rectangle.
#include <cstdint>

#include "core/image/TBitmap3T.h"

template <typename T>
void KernelDownsample3x3(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect);

// kernel 0: the 331-weight kernel, otherwise the 1-5-8-5-1 outer product; phase 0 centres
// output pixels on even absolute source coordinates, any other phase on odd ones.
template <typename T>
void KernelDownsample5x5(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, const TRect& srcRect,
                         int32_t kernel, int32_t phase);

template <typename T>
void KernelUpsample5x5(TBitmap3T<T>& dst, const TRect& destRect, const TBitmap3T<T>& src, int32_t kernel);
