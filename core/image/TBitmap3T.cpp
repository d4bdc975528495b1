/*
 * Implements each sample type's behaviour once, instantiated for uint8_t, int16_t and float. Each
 * operation checks the sample types of its inputs and returns false or does nothing on a mismatch;
 * only then does it static_cast them to the typed class. Methods that size this image from a
 * source go through CreateReuse, and when the source is this image they first work from a clone.
 * Unclamped arithmetic truncates and wraps; clamped forms limit to 0..255 for 8-bit and
 * 0..maxValue otherwise. maxValue and its two conversion scales always change together through
 * SetMaxValueField.
 */
#include "core/image/TBitmap3T.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "core/image/BlendKernels.h"
#include "core/image/ImageLayout.h"
#include "core/image/KernelResample.h"
#include "core/image/MirroredRotation.h"

namespace {

template <typename T>
constexpr bool kIsFloat = std::is_floating_point_v<T>;

// Converts an arithmetic result to the sample type the way the unclamped operations store
// it: truncation, then wrap-around for the integer types.
template <typename T>
inline T StoreWrapped(float v) {
  // Float results are stored as computed. Integer results go through int32_t, so 300.0 stored as
  // uint8_t becomes 44.
  if constexpr (kIsFloat<T>) {
    return v;
  } else {
    return static_cast<T>(static_cast<int32_t>(v));
  }
}

template <typename T>
inline T StoreWrappedInt(int32_t v) {
  return static_cast<T>(v);
}

}  // namespace

template <typename T>
TBitmap3T<T>::TBitmap3T(T defaultMaximum)
    : TBitmap3(TSampleTraits<T>::code, 3 * sizeof(T)), maxValue(defaultMaximum), defaultMax(defaultMaximum) {
  SetMaxValueField(defaultMaximum);
}

template <typename T>
void TBitmap3T<T>::SetMaxValueField(T value) {
  maxValue = value;
  toFloatScale = static_cast<float>(value) * 0.003921569f;
  // With maxValue 0 the scale is 0, so float ToU8 yields 0 instead of dividing by zero.
  to8Scale = value != T(0) ? 255.0f / static_cast<float>(value) : 0.0f;
}

template <typename T>
T TBitmap3T<T>::MaxOrDefault(double requested) const {
  // 0 or a non-finite request selects the class default. Integer types clamp to 1..type maximum
  // before truncating: int16_t 100000 gives 32767, and 0.5 gives 1. Float values are taken as they
  // are.
  if (requested == 0 || !std::isfinite(requested)) return defaultMax;
  if constexpr (!kIsFloat<T>) {
    requested = std::clamp(requested, 1.0, static_cast<double>(std::numeric_limits<T>::max()));
  }
  return static_cast<T>(requested);
}

template <typename T>
int32_t TBitmap3T<T>::GetSampleClass() const {
  return kIsFloat<T> ? 3 : 1;
}

template <typename T>
int32_t TBitmap3T<T>::GetMaxValue() const {
  return static_cast<int32_t>(maxValue);
}

template <typename T>
bool TBitmap3T<T>::Create(int32_t w, int32_t h, double maxV, int32_t s) {
  // maxValue changes even when sizing then fails.
  SetMaxValueField(MaxOrDefault(maxV));
  return SizePixels(w, h, s, false);
}

template <typename T>
bool TBitmap3T<T>::CreateReuse(int32_t w, int32_t h, double maxV, int32_t s) {
  SetMaxValueField(MaxOrDefault(maxV));
  return SizePixels(w, h, s, true);
}

template <typename T>
void TBitmap3T<T>::Attach(void* buffer, int32_t w, int32_t h, int32_t s, double maxV) {
  SetMaxValueField(MaxOrDefault(maxV));
  AttachPixels(buffer, w, h, s);
}

template <typename T>
T TBitmap3T<T>::FromU8(uint8_t c) const {
  if constexpr (kIsFloat<T>) {
    return static_cast<float>(c) * toFloatScale;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return c;
  } else {
    // Integer division truncates: with maxValue 32767, 255 maps to 32767 and 128 to 16447. ToU8
    // maps 16447 back to 127.
    return static_cast<T>(static_cast<int32_t>(c) * maxValue / 255);
  }
}

template <typename T>
uint8_t TBitmap3T<T>::ToU8(T v) const {
  if constexpr (kIsFloat<T>) {
    return static_cast<uint8_t>(static_cast<int32_t>(v * to8Scale));
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return v;
  } else {
    return maxValue > 0 ? static_cast<uint8_t>(static_cast<int32_t>(v) * 255 / maxValue) : 0;
  }
}

template <typename T>
void TBitmap3T<T>::SetPixel8(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  T* p = Pixel(x, y);
  p[0] = FromU8(r);
  p[1] = FromU8(g);
  p[2] = FromU8(b);
}

template <typename T>
void TBitmap3T<T>::GetPixel8(int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) const {
  const T* p = Pixel(x, y);
  r = ToU8(p[0]);
  g = ToU8(p[1]);
  b = ToU8(p[2]);
}

template <typename T>
bool TBitmap3T<T>::Rotate90(int32_t angle, const TBitmap3& srcBase) {
  // Only exact quarter turns are accepted.
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return false;
  if (srcBase.sampleType != sampleType) return false;
  // Sizing this image while reading it would destroy the source, so a self-rotation works from a
  // clone.
  if (&srcBase == this) {
    std::unique_ptr<TBitmap3> copy = srcBase.Clone(true);
    return copy && Rotate90(angle, *copy);
  }
  const auto& src = static_cast<const TBitmap3T&>(srcBase);
  const int32_t sw = src.width, sh = src.height;
  const bool swap = angle == 90 || angle == 270;
  // 90 and 270 swap width and height. For example, a 4x3 source at 90 gives a 3x4 image in which
  // (0,0) lands at (0,3).
  if (!CreateReuse(swap ? sh : sw, swap ? sw : sh, static_cast<double>(src.maxValue), 0)) return false;
  if (angle == 0) {
    CopyFrom(src);
    return true;
  }
  if (angle == 180) {
    for (int32_t y = 0; y < sh; ++y) {
      const T* in = src.Row(y);
      T* out = Row(sh - 1 - y) + 3 * static_cast<ptrdiff_t>(sw - 1);
      for (int32_t x = 0; x < sw; ++x, in += 3, out -= 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    }
    return true;
  }
  // Work proceeds in 96x96 blocks so that reads and scattered writes stay within a small area of
  // both images.
  constexpr int32_t kTile = 96;
  for (int32_t ty = 0; ty < sh; ty += kTile) {
    const int32_t yEnd = std::min(sh, ty + kTile);
    for (int32_t tx = 0; tx < sw; tx += kTile) {
      const int32_t xEnd = std::min(sw, tx + kTile);
      for (int32_t y = ty; y < yEnd; ++y) {
        const T* in = src.Pixel(tx, y);
        for (int32_t x = tx; x < xEnd; ++x, in += 3) {
          // 90: (x, y) -> (y, sw - 1 - x); 270: (x, y) -> (sh - 1 - y, x).
          T* out = angle == 90 ? Pixel(y, sw - 1 - x) : Pixel(sh - 1 - y, x);
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      }
    }
  }
  return true;
}

template <typename T>
bool TBitmap3T<T>::Flip(bool vertical, const TBitmap3& srcBase) {
  if (srcBase.sampleType != sampleType) return false;
  if (&srcBase == this) {
    std::unique_ptr<TBitmap3> copy = srcBase.Clone(true);
    return copy && Flip(vertical, *copy);
  }
  const auto& src = static_cast<const TBitmap3T&>(srcBase);
  if (!CreateReuse(src.width, src.height, static_cast<double>(src.maxValue), 0)) return false;
  const size_t rowBytes = static_cast<size_t>(width) * PixelBytes();
  for (int32_t y = 0; y < height; ++y) {
    // A vertical flip copies whole rows in reverse order; a horizontal flip reverses the pixels
    // within each row.
    if (vertical) {
      std::memcpy(Row(y), src.Row(height - 1 - y), rowBytes);
      continue;
    }
    const T* in = src.Row(y);
    T* out = Row(y) + 3 * static_cast<ptrdiff_t>(width - 1);
    for (int32_t x = 0; x < width; ++x, in += 3, out -= 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
  return true;
}

namespace {

template <typename T, bool Nearest>
bool RotateByAngle(TBitmap3T<T>& dst, float angle, const TBitmap3& srcBase) {
  // Only 8-bit images rotate by arbitrary angles; the other types return false.
  if constexpr (!std::is_same_v<T, uint8_t>) {
    return false;
  } else {
    if (srcBase.sampleType != dst.sampleType) return false;
    if (&srcBase == &dst) {
      std::unique_ptr<TBitmap3> copy = srcBase.Clone(true);
      return copy && RotateByAngle<T, Nearest>(dst, angle, *copy);
    }
    const auto& src = static_cast<const TBitmap3T<T>&>(srcBase);
    if (!dst.CreateReuse(src.width, src.height, src.maxValue, 0)) return false;
    // The output keeps the source's size. When mirrored_rotation::Rotate returns false, the
    // unrotated pixels are copied and the call still reports success.
    if (!mirrored_rotation::Rotate<T, 3, Nearest>(src.data, src.stride, src.width, src.height, dst.data, dst.stride,
                                                  angle))
      dst.CopyFrom(src);
    return true;
  }
}

}  // namespace

template <typename T>
bool TBitmap3T<T>::RotateNearest(float angle, const TBitmap3& src) {
  return RotateByAngle<T, true>(*this, angle, src);
}

template <typename T>
bool TBitmap3T<T>::RotateBilinear(float angle, const TBitmap3& src) {
  return RotateByAngle<T, false>(*this, angle, src);
}

template <typename T>
void TBitmap3T<T>::BlendRect(const TRect& destRect, const TBitmap3& aBase, TPoint aOrigin, const TBitmap3& bBase,
                             TPoint bOrigin, const TBitmap1Float& mask, TPoint maskOrigin) {
  if (aBase.sampleType != sampleType || bBase.sampleType != sampleType) return;
  const auto& a = static_cast<const TBitmap3T&>(aBase);
  const auto& b = static_cast<const TBitmap3T&>(bBase);
  const int32_t w = destRect.Width();
  for (int32_t y = 0; y < destRect.Height(); ++y) {
    const float* m = mask.Row(maskOrigin.y + y) + maskOrigin.x;
    const T* pa = a.Pixel(aOrigin.x, aOrigin.y + y);
    const T* pb = b.Pixel(bOrigin.x, bOrigin.y + y);
    T* out = Pixel(destRect.left, destRect.top + y);
    // 16-bit rows go to BlendS16Row; the other types use the loop below, which neither clamps the
    // mask nor the result. For example, 8-bit a 100, b 200 and m 0.25 give 125.
    if constexpr (std::is_same_v<T, int16_t>) {
      BlendS16Row(pa, pb, m, out, static_cast<size_t>(w));
      continue;
    }
    for (int32_t x = 0; x < w; ++x, pa += 3, pb += 3, out += 3) {
      const float wb = m[x], wa = 1.0f - m[x];
      for (int k = 0; k < 3; ++k) out[k] = StoreWrapped<T>(static_cast<float>(pb[k]) * wb + static_cast<float>(pa[k]) * wa);
    }
  }
}

template <typename T>
void TBitmap3T<T>::BlendClampedRect(const TRect& destRect, const TBitmap3& aBase, TPoint aOrigin,
                                    const TBitmap3& bBase, TPoint bOrigin, const TBitmap1Float& mask,
                                    TPoint maskOrigin) {
  if (aBase.sampleType != sampleType || bBase.sampleType != sampleType) return;
  const auto& a = static_cast<const TBitmap3T&>(aBase);
  const auto& b = static_cast<const TBitmap3T&>(bBase);
  // 8-bit output clamps to 255 whatever maxValue is. Integer results are truncated before
  // clamping, so 300.7 gives 255 and -20.4 gives 0.
  const float hi = std::is_same_v<T, uint8_t> ? 255.0f : static_cast<float>(maxValue);
  const int32_t w = destRect.Width();
  for (int32_t y = 0; y < destRect.Height(); ++y) {
    const float* m = mask.Row(maskOrigin.y + y) + maskOrigin.x;
    const T* pa = a.Pixel(aOrigin.x, aOrigin.y + y);
    const T* pb = b.Pixel(bOrigin.x, bOrigin.y + y);
    T* out = Pixel(destRect.left, destRect.top + y);
    for (int32_t x = 0; x < w; ++x, pa += 3, pb += 3, out += 3) {
      const float wb = m[x], wa = 1.0f - m[x];
      for (int k = 0; k < 3; ++k) {
        float v = static_cast<float>(pb[k]) * wb + static_cast<float>(pa[k]) * wa;
        if constexpr (!kIsFloat<T>) v = std::trunc(v);
        out[k] = static_cast<T>(std::clamp(v, 0.0f, hi));
      }
    }
  }
}

template <typename T>
void TBitmap3T<T>::SubtractRect(const TRect& rect, const TBitmap3& aBase, const TBitmap3& bBase) {
  if constexpr (std::is_same_v<T, int16_t>) {
    // A 16-bit image accepts two 8-bit inputs and stores their signed difference; a single 8-bit
    // input with any other type does nothing.
    if (aBase.sampleType == kSampleU8) {
      // Band-pass difference of two 8-bit images.
      if (bBase.sampleType != kSampleU8) return;
      const auto& a = static_cast<const TBitmap3T<uint8_t>&>(aBase);
      const auto& b = static_cast<const TBitmap3T<uint8_t>&>(bBase);
      for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* pa = a.Pixel(rect.left, y);
        const uint8_t* pb = b.Pixel(rect.left, y);
        SubtractU8Row(pa, pb, Pixel(rect.left, y), 3 * static_cast<size_t>(rect.Width()));
      }
      return;
    }
  }
  if (aBase.sampleType != sampleType || bBase.sampleType != sampleType) return;
  const auto& a = static_cast<const TBitmap3T&>(aBase);
  const auto& b = static_cast<const TBitmap3T&>(bBase);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const T* pa = a.Pixel(rect.left, y);
    const T* pb = b.Pixel(rect.left, y);
    T* out = Pixel(rect.left, y);
    // A row holds three samples per pixel. Integer differences are computed in int32_t and then
    // wrapped, so 8-bit 10 - 20 stores 246, and int16 30000 - (-10000) stores -25536.
    for (int32_t i = 0; i < 3 * rect.Width(); ++i) {
      if constexpr (kIsFloat<T>)
        out[i] = pa[i] - pb[i];
      else
        out[i] = StoreWrappedInt<T>(static_cast<int32_t>(pa[i]) - pb[i]);
    }
  }
}

template <typename T>
void TBitmap3T<T>::AddRect(const TRect& rect, const TBitmap3& aBase, const TBitmap3& bBase) {
  if (aBase.sampleType != sampleType || bBase.sampleType != sampleType) return;
  const auto& a = static_cast<const TBitmap3T&>(aBase);
  const auto& b = static_cast<const TBitmap3T&>(bBase);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const T* pa = a.Pixel(rect.left, y);
    const T* pb = b.Pixel(rect.left, y);
    T* out = Pixel(rect.left, y);
    // Sums wrap the same way: 8-bit 200 + 100 stores 44.
    for (int32_t i = 0; i < 3 * rect.Width(); ++i) {
      if constexpr (kIsFloat<T>)
        out[i] = pa[i] + pb[i];
      else
        out[i] = StoreWrappedInt<T>(static_cast<int32_t>(pa[i]) + pb[i]);
    }
  }
}

namespace {

// 8-bit a plus 16-bit b, clamped to 0..255: adds a band-pass difference back onto an image.
void AddU8S16(TBitmap3T<uint8_t>& out, const TRect& rect, const TBitmap3& aBase, const TBitmap3& bBase) {
  // The caller has already checked that a is 8-bit and b is 16-bit, which makes these casts valid.
  const auto& a = static_cast<const TBitmap3T<uint8_t>&>(aBase);
  const auto& b = static_cast<const TBitmap3T<int16_t>&>(bBase);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const uint8_t* pa = a.Pixel(rect.left, y);
    const int16_t* pb = b.Pixel(rect.left, y);
    AddU8S16Row(pa, pb, out.Pixel(rect.left, y), 3 * static_cast<size_t>(rect.Width()));
  }
}

}  // namespace

template <typename T>
void TBitmap3T<T>::AddClampedRect(const TRect& rect, const TBitmap3& aBase, const TBitmap3& bBase) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    // Mixed 8-bit and 16-bit inputs are accepted in either order, and the 8-bit one is always
    // passed as a.
    if (aBase.sampleType == kSampleU8 && bBase.sampleType == kSampleS16) return AddU8S16(*this, rect, aBase, bBase);
    if (aBase.sampleType == kSampleS16 && bBase.sampleType == kSampleU8) return AddU8S16(*this, rect, bBase, aBase);
  }
  if (aBase.sampleType != sampleType || bBase.sampleType != sampleType) return;
  const auto& a = static_cast<const TBitmap3T&>(aBase);
  const auto& b = static_cast<const TBitmap3T&>(bBase);
  const bool isU8 = std::is_same_v<T, uint8_t>;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const T* pa = a.Pixel(rect.left, y);
    const T* pb = b.Pixel(rect.left, y);
    T* out = Pixel(rect.left, y);
    for (int32_t i = 0; i < 3 * rect.Width(); ++i) {
      if constexpr (kIsFloat<T>) {
        // Float sums clamp to 0..maxValue; integer sums are formed in int32_t so they cannot wrap
        // before clamping.
        out[i] = std::clamp(pa[i] + pb[i], 0.0f, maxValue);
      } else {
        const int32_t hi = isU8 ? 255 : static_cast<int32_t>(maxValue);
        out[i] = static_cast<T>(std::clamp(static_cast<int32_t>(pa[i]) + pb[i], 0, hi));
      }
    }
  }
}

template <typename T>
void TBitmap3T<T>::Downsample3x3Rect(const TRect& destRect, const TBitmap3& src, const TRect& srcRect) {
  // Each kernel form checks only src's type, and the typed kernel routine receives both
  // rectangles.
  if (src.sampleType != sampleType) return;
  KernelDownsample3x3(*this, destRect, static_cast<const TBitmap3T&>(src), srcRect);
}

template <typename T>
void TBitmap3T<T>::Downsample5x5Rect(const TRect& destRect, const TBitmap3& src, const TRect& srcRect, int32_t kernel,
                                     int32_t phase) {
  if (src.sampleType != sampleType) return;
  KernelDownsample5x5(*this, destRect, static_cast<const TBitmap3T&>(src), srcRect, kernel, phase);
}

template <typename T>
void TBitmap3T<T>::Upsample5x5Rect(const TRect& destRect, const TBitmap3& src, int32_t kernel) {
  if (src.sampleType != sampleType) return;
  KernelUpsample5x5(*this, destRect, static_cast<const TBitmap3T&>(src), kernel);
}

// 8-bit only operations: the 16-bit and float classes refuse them.
template <typename T>
bool TBitmap3T<T>::ResizeTo(int32_t, int32_t, const TBitmap3&) { return false; }
template <typename T>
void TBitmap3T<T>::WarpNearestRect(const TRect&, TPoint, TPoint, TPoint, TPoint, const TBitmap3&) {}
template <typename T>
void TBitmap3T<T>::WarpBilinearRect(const TRect&, TPoint, TPoint, TPoint, TPoint, const TBitmap3&) {}
template <typename T>
bool TBitmap3T<T>::Blur5() { return false; }
template <typename T>
bool TBitmap3T<T>::Reduce2xEven(const TBitmap3&) { return false; }
template <typename T>
bool TBitmap3T<T>::Reduce2xOdd(const TBitmap3&) { return false; }
template <typename T>
bool TBitmap3T<T>::Expand2x(const TBitmap3&) { return false; }
template <typename T>
void TBitmap3T<T>::AdjustBrightness(int32_t) {}

template <typename T>
void TBitmap3T<T>::FillRect(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) {
  if (!RectInside(rect)) return;
  const T c[3] = {FromU8(r), FromU8(g), FromU8(b)};
  const size_t rowBytes = 3 * sizeof(T) * static_cast<size_t>(rect.Width());
  // The first row pixel by pixel (8-bit grey at once), the others copied from it.
  T* first = Pixel(rect.left, rect.top);
  // A plain if is used, so both branches compile for every type. Only for 8-bit samples does a
  // single byte equal the whole sample, which is why grey can be memset.
  if (std::is_same_v<T, uint8_t> && r == g && g == b) {
    std::memset(first, r, rowBytes);
  } else {
    T* out = first;
    for (int32_t x = rect.left; x < rect.right; ++x, out += 3) {
      out[0] = c[0];
      out[1] = c[1];
      out[2] = c[2];
    }
  }
  // Later rows copy the finished first row, so each colour is converted only once.
  for (int32_t y = rect.top + 1; y < rect.bottom; ++y) std::memcpy(Pixel(rect.left, y), first, rowBytes);
}

template <typename T>
bool TBitmap3T<T>::IsUniformColorRect(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) const {
  // Compares against the same FromU8 conversion that FillRect uses, so an area filled with a
  // colour tests equal to it, even in float. An empty rectangle is never uniform.
  if (!RectInside(rect)) return false;
  const T c[3] = {FromU8(r), FromU8(g), FromU8(b)};
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const T* p = Pixel(rect.left, y);
    for (int32_t x = rect.left; x < rect.right; ++x, p += 3)
      if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2]) return false;
  }
  return true;
}

template <typename T>
void TBitmap3T<T>::DrawRectOutline(const TRect& rect, uint8_t r, uint8_t g, uint8_t b) {
  if (!RectInside(rect)) return;
  // The top and bottom rows are filled and the side loop skips them. A one-row rectangle fills the
  // same row twice and draws no sides.
  FillRect({rect.left, rect.top, rect.right, rect.top + 1}, r, g, b);
  FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, r, g, b);
  for (int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
    SetPixel8(rect.left, y, r, g, b);
    SetPixel8(rect.right - 1, y, r, g, b);
  }
}

template <typename T>
void TBitmap3T<T>::DrawLine(TPoint from, TPoint to, uint8_t r, uint8_t g, uint8_t b) {
  const int32_t dx = to.x - from.x, dy = to.y - from.y;
  const int32_t n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int32_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  // The minor coordinate is 16.16 fixed point, and >> 16 takes its floor.
  int64_t minor = static_cast<int64_t>(xMajor ? from.y : from.x) * 65536;
  const int64_t minorStep = static_cast<int64_t>(xMajor ? dy : dx) * 65536 / n;
  int32_t major = xMajor ? from.x : from.y;
  // Exactly n pixels are drawn, so to itself is not drawn. From (0,0) to (4,2), minorStep is 32768
  // and the points are (0,0), (1,0), (2,1), (3,1).
  for (int32_t i = 0; i < n; ++i, major += majorStep, minor += minorStep) {
    const int32_t m = static_cast<int32_t>(minor >> 16);
    if (xMajor)
      SetPixel8(major, m, r, g, b);
    else
      SetPixel8(m, major, r, g, b);
  }
}

namespace {

// v * num / den in the arithmetic of the sample type.
template <typename T>
void ScaleSamples(TBitmap3T<T>& image, double num, double den) {
  if constexpr (kIsFloat<T>) {
    const float n = static_cast<float>(num), d = static_cast<float>(den);
    for (int32_t y = 0; y < image.height; ++y) {
      T* p = image.Row(y);
      for (int32_t i = 0; i < 3 * image.width; ++i) p[i] = p[i] * n / d;
    }
  } else {
    // Integer images truncate num and den to whole numbers first, and a zero den leaves the
    // samples unchanged. The product is formed in int64_t, so 32767 * 32767 cannot overflow.
    const int64_t n = static_cast<int64_t>(num), d = static_cast<int64_t>(den);
    if (d == 0) return;
    for (int32_t y = 0; y < image.height; ++y) {
      T* p = image.Row(y);
      for (int32_t i = 0; i < 3 * image.width; ++i) p[i] = static_cast<T>(static_cast<int64_t>(p[i]) * n / d);
    }
  }
}

}  // namespace

template <typename T>
void TBitmap3T<T>::NormalizeFrom(double sourceMax) {
  // sourceMax is truncated to the sample type first. A zero or equal maximum leaves the samples
  // alone; otherwise, for example, 8-bit 50 from a maximum of 100 becomes 50 * 255 / 100 = 127.
  const T source = static_cast<T>(sourceMax);
  if (source == maxValue || source == T(0)) return;
  ScaleSamples(*this, static_cast<double>(maxValue), static_cast<double>(source));
}

template <typename T>
void TBitmap3T<T>::SetMaxValue(double newMax) {
  // Samples are rescaled from the old maximum to the new one before the fields change. For
  // example, int16 16447 going from 32767 to 255 becomes 127; an old maximum of 0 skips rescaling.
  const T target = MaxOrDefault(newMax);
  if (target == maxValue) return;
  if (maxValue != T(0)) ScaleSamples(*this, static_cast<double>(target), static_cast<double>(maxValue));
  SetMaxValueField(target);
}

// The definitions live in this file, so these three explicit instantiations are the only TBitmap3T
// types that link.
template class TBitmap3T<uint8_t>;
template class TBitmap3T<int16_t>;
template class TBitmap3T<float>;
