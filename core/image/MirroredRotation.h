#pragma once
// Rotation about the image centre in 16.16 fixed point with mirrored borders, shared by the
// single-plane and the three-channel images.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace mirrored_rotation {

// One axis of the walk: a position and its two steps, reflecting at the borders.
struct Axis {
  int64_t period;  // (size - 1) * 2^17
  int64_t limit;   // (size - 1) * 2^16: first position whose integer part is size - 1

  // Reflects pos into 0 .. limit - 1; returns whether the direction reversed.
  bool Reflect(int64_t& pos) const {
    bool reversed = false;
    if (pos < 0) {
      pos = -pos;
      reversed = true;
    } else if (pos >= limit) {
      pos = period - pos - 65536;
      reversed = true;
    }
    // A step can only overshoot on the tiniest images; keep the position readable.
    if (pos < 0) pos = 0;
    if (pos >= limit) pos = limit - 1;
    return reversed;
  }
};

template <typename T>
inline T Bilinear(T s00, T s10, T s01, T s11, int fx, int fy) {
  if constexpr (std::is_floating_point_v<T>) {
    const float top = s00 * static_cast<float>(16 - fx) + s10 * static_cast<float>(fx);
    const float bottom = s01 * static_cast<float>(16 - fx) + s11 * static_cast<float>(fx);
    return static_cast<T>((top * static_cast<float>(16 - fy) + bottom * static_cast<float>(fy) + 128.0f) *
                          (1.0f / 256.0f));
  } else {
    const int64_t top = static_cast<int64_t>(s00) * (16 - fx) + static_cast<int64_t>(s10) * fx;
    const int64_t bottom = static_cast<int64_t>(s01) * (16 - fx) + static_cast<int64_t>(s11) * fx;
    return static_cast<T>((top * (16 - fy) + bottom * fy + 128) >> 8);
  }
}

// Rotates a w x h image of C interleaved samples of type T by angle degrees into dst
// (same size). Returns false when nothing was rotated (the caller copies instead).
template <typename T, int C, bool Nearest>
bool Rotate(const uint8_t* src, int32_t srcStride, int32_t w, int32_t h, uint8_t* dst, int32_t dstStride,
            float angle) {
  angle = std::fmod(angle, 360.0f);
  if (angle < 0) angle += 360.0f;
  if (angle == 0.0f || w < 2 || h < 2) return false;

  const float theta = angle * 0.0055555557f * static_cast<float>(M_PI);
  const int64_t s = static_cast<int64_t>(std::sin(theta) * 65536.0f);
  const int64_t c = static_cast<int64_t>(std::cos(theta) * 65536.0f);
  const int64_t cx = w / 2, cy = h / 2;

  const Axis ax{static_cast<int64_t>(w - 1) << 17, static_cast<int64_t>(w - 1) << 16};
  const Axis ay{static_cast<int64_t>(h - 1) << 17, static_cast<int64_t>(h - 1) << 16};

  int64_t rowX = (65536 - c) * cx + s * cy;
  int64_t rowY = (65536 - c) * cy - s * cx;
  int64_t alongX = c, alongY = s;      // steps along a row
  int64_t downX = -s, downY = c;       // steps from row to row

  auto start = [](const Axis& a, int64_t& pos, int64_t& along, int64_t& down) {
    pos %= a.period;
    if (pos < 0) pos += a.period;
    if (pos >= a.limit) {
      pos = a.period - pos - 65536;
      if (pos < 0) pos = 0;
      along = -along;
      down = -down;
    }
  };
  start(ax, rowX, alongX, downX);
  start(ay, rowY, alongY, downY);

  for (int32_t y = 0; y < h; ++y) {
    T* out = reinterpret_cast<T*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
    int64_t X = rowX, Y = rowY, stepX = alongX, stepY = alongY;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t ix = static_cast<int32_t>(X >> 16), iy = static_cast<int32_t>(Y >> 16);
      const T* p0 = reinterpret_cast<const T*>(src + static_cast<ptrdiff_t>(iy) * srcStride) + ix * C;
      if constexpr (Nearest) {
        for (int k = 0; k < C; ++k) out[k] = p0[k];
      } else {
        const T* p1 = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p0) + srcStride);
        const int fx = static_cast<int>((X >> 12) & 15), fy = static_cast<int>((Y >> 12) & 15);
        for (int k = 0; k < C; ++k) out[k] = Bilinear<T>(p0[k], p0[k + C], p1[k], p1[k + C], fx, fy);
      }
      out += C;
      X += stepX;
      if (ax.Reflect(X)) stepX = -stepX;
      Y += stepY;
      if (ay.Reflect(Y)) stepY = -stepY;
    }
    rowX += downX;
    if (ax.Reflect(rowX)) {
      downX = -downX;
      alongX = -alongX;
    }
    rowY += downY;
    if (ay.Reflect(rowY)) {
      downY = -downY;
      alongY = -alongY;
    }
  }
  return true;
}

}  // namespace mirrored_rotation
