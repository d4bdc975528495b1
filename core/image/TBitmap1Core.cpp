/*
 * Implements the single-plane image template for four sample types. Storage is set by Size through
 * Create or CreateReuse, or borrowed by Attach, and freed by Release. Every row is reached through
 * stride, so rows may be padded. Flip, Rotate90, Rotate and ResizeNearest accept this image as
 * their own src by cloning it first, and then resize it with CreateReuse before writing. Roll
 * shares the scratch buffer, which only grows until Release.
 */
#include "core/image/TBitmap1Core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/image/ImageLayout.h"
#include "core/image/MirroredRotation.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/WrappedRect.h"

template <typename T>
TBitmap1Core<T>::~TBitmap1Core() {
  Release();
}

template <typename T>
bool TBitmap1Core<T>::Size(int32_t w, int32_t h, T maxVal, int32_t s, bool reuse) {
  // maxValue is stored before validation, so it changes even when Size fails. The buffer pointer
  // returned by AllocatePixelBuffer is stored whether or not it succeeded.
  maxValue = maxVal;
  if (w < 0 || h < 0 || !ResolveStride(w, sizeof(T), &s)) return false;
  width = w;
  height = h;
  stride = s;
  void* buffer = data;
  const bool ok = AllocatePixelBuffer(buffer, ownsData, capacity, h, s, reuse);
  data = static_cast<T*>(buffer);
  return ok;
}

template <typename T>
bool TBitmap1Core<T>::Create(int32_t w, int32_t h, T maxVal, int32_t s) {
  return Size(w, h, maxVal, s, false);
}

template <typename T>
bool TBitmap1Core<T>::CreateReuse(int32_t w, int32_t h, T maxVal, int32_t s) {
  return Size(w, h, maxVal, s, true);
}

template <typename T>
void TBitmap1Core<T>::Attach(T* buffer, int32_t w, int32_t h, int32_t s) {
  // An owned buffer is freed before borrowing. Afterwards ownsData is false, so Release never
  // frees the attached buffer. The scratch buffer is kept.
  if (ownsData) std::free(data);
  data = buffer;
  ownsData = false;
  capacity = 0;
  width = w;
  height = h;
  int32_t tight = 0;
  // A stride of 0 becomes the tight stride when TightStride succeeds, and otherwise stays 0.
  stride = (s == 0 && TightStride(w, sizeof(T), &tight)) ? tight : s;
}

template <typename T>
void TBitmap1Core<T>::Release() {
  std::free(scratch);
  scratch = nullptr;
  scratchCapacity = 0;
  if (ownsData) std::free(data);
  data = nullptr;
  ownsData = false;
  capacity = 0;
}

template <typename T>
bool TBitmap1Core<T>::EnsureScratch(size_t bytes) {
  // The scratch buffer only grows, and realloc keeps its old contents. A zero request still
  // allocates one byte, so scratch is non-null afterwards. On failure the old buffer and capacity
  // stay unchanged.
  if (scratch && scratchCapacity >= bytes) return true;
  void* grown = std::realloc(scratch, bytes ? bytes : 1);
  if (!grown) return false;
  scratch = grown;
  scratchCapacity = bytes;
  return true;
}

template <typename T>
std::unique_ptr<TBitmap1Core<T>> TBitmap1Core<T>::Clone(bool copyPixels) const {
  std::unique_ptr<TBitmap1Core> copy(new (std::nothrow) TBitmap1Core);
  // The copy is always created with a tight stride whatever this image's stride is. CopyFrom goes
  // row by row, so differing padding does not matter.
  if (!copy || !copy->Create(width, height, maxValue, 0)) return nullptr;
  if (copyPixels) copy->CopyFrom(*this);
  return copy;
}

template <typename T>
bool TBitmap1Core<T>::RectInside(const TRect& rect) const {
  // Checks only that rect is non-empty and no wider or taller than the image. Its position is not
  // compared, so callers keep rects at valid offsets.
  return !rect.IsEmpty() && rect.Width() <= width && rect.Height() <= height;
}

template <typename T>
void TBitmap1Core<T>::Fill(T value) {
  for (int32_t y = 0; y < height; ++y) std::fill_n(Row(y), width, value);
}

template <typename T>
void TBitmap1Core<T>::FillRect(const TRect& rect, T value) {
  if (!RectInside(rect)) return;
  for (int32_t y = rect.top; y < rect.bottom; ++y) std::fill_n(Row(y) + rect.left, rect.Width(), value);
}

template <typename T>
void TBitmap1Core<T>::CopyRect(TPoint destOrigin, const TBitmap1Core& src, const TRect& srcRect) {
  const int32_t w = srcRect.Width();
  if (w <= 0) return;
  // memmove lets src be this image with overlapping rows. Nothing is clipped, so both rectangles
  // must lie inside their images.
  for (int32_t y = srcRect.top; y < srcRect.bottom; ++y)
    std::memmove(Row(destOrigin.y + y - srcRect.top) + destOrigin.x, src.Row(y) + srcRect.left, w * sizeof(T));
}

template <typename T>
void TBitmap1Core<T>::CopyFrom(const TBitmap1Core& src) {
  CopyRect({0, 0}, src, src.Bounds());
}

template <typename T>
void TBitmap1Core<T>::PasteAt(TPoint destOrigin, const TBitmap1Core& src) {
  CopyRect(destOrigin, src, src.Bounds());
}

namespace {

// True when samples[0 .. count) all equal value.
template <typename T>
bool AllEqual(const T* samples, int32_t count, T value) {
  for (int32_t x = 0; x < count; ++x)
    if (samples[x] != value) return false;
  return true;
}

#if defined(__SSE2__)
// Masks are tested this way for every region around every cell: sixteen bytes at a time.
template <>
bool AllEqual<uint8_t>(const uint8_t* samples, int32_t count, uint8_t value) {
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
  int32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)) != 0xFFFF) return false;
  }
  for (; x < count; ++x)
    if (samples[x] != value) return false;
  return true;
}
#endif

}  // namespace

template <typename T>
bool TBitmap1Core<T>::IsUniform(const TRect& rect, T value) const {
  if (!RectInside(rect)) return false;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    if (!AllEqual(Row(y) + rect.left, rect.right - rect.left, value)) return false;
  return true;
}

template <typename T>
bool TBitmap1Core<T>::IsUniformWrapped(const TRect& rect, T value) const {
  const TWrappedSplit split = SplitWrappedRect(rect, width, height);
  for (int i = 0; i < split.count; ++i)
    if (!IsUniform(split.pieces[i].rect, value)) return false;
  return true;
}

template <typename T>
bool TBitmap1Core<T>::Flip(bool vertical, const TBitmap1Core& src) {
  if (&src == this) {
    std::unique_ptr<TBitmap1Core> copy = src.Clone(true);
    return copy && Flip(vertical, *copy);
  }
  if (!CreateReuse(src.width, src.height, src.maxValue, 0)) return false;
  for (int32_t y = 0; y < height; ++y) {
    const T* in = src.Row(vertical ? height - 1 - y : y);
    T* out = Row(y);
    if (vertical)
      std::memcpy(out, in, width * sizeof(T));
    else
      std::reverse_copy(in, in + width, out);
  }
  return true;
}

template <typename T>
bool TBitmap1Core<T>::Roll(TPoint offset) {
  if (width <= 0 || height <= 0) return true;
  // Shifts are reduced into 0..size-1; for example, offset.x = -3 with width 10 gives (-3 + 10) %
  // 10 = 7.
  const int32_t dx = ((offset.x % width) + width) % width;
  const int32_t dy = ((offset.y % height) + height) % height;
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(T);
  // For each axis move by the shift or its complement, whichever is smaller; scratch holds that part.
  const bool right = dx <= width / 2;
  // With width 10 and dx 7, right is false and part is 3 samples. The row moves left by 3, which
  // equals a roll right by 7.
  const size_t part = static_cast<size_t>(right ? dx : width - dx) * sizeof(T);
  const bool down = dy <= height / 2;
  const int32_t partRows = down ? dy : height - dy;
  // One scratch request covers the larger of the two passes. It fails before any pixel moves,
  // which is why a failed Roll leaves the image unchanged.
  if (!EnsureScratch(std::max(dx != 0 ? part : 0, dy != 0 ? static_cast<size_t>(partRows) * rowBytes : 0)))
    return false;
  uint8_t* tmp = static_cast<uint8_t*>(scratch);
  if (dx != 0) {
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = reinterpret_cast<uint8_t*>(Row(y));
      if (right) {
        std::memcpy(tmp, row + rowBytes - part, part);
        std::memmove(row + part, row, rowBytes - part);
        std::memcpy(row, tmp, part);
      } else {
        std::memcpy(tmp, row, part);
        std::memmove(row, row + part, rowBytes - part);
        std::memcpy(row + rowBytes - part, tmp, part);
      }
    }
  }
  if (dy != 0) {
    if (down) {
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(tmp + i * rowBytes, Row(height - partRows + i), rowBytes);
      // Moving down copies from the bottom row upwards, so each row is read before it is
      // overwritten. Moving up runs top-down for the same reason.
      for (int32_t y = height - 1; y >= partRows; --y) std::memcpy(Row(y), Row(y - partRows), rowBytes);
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(Row(i), tmp + i * rowBytes, rowBytes);
    } else {
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(tmp + i * rowBytes, Row(i), rowBytes);
      for (int32_t y = 0; y + partRows < height; ++y) std::memcpy(Row(y), Row(y + partRows), rowBytes);
      for (int32_t i = 0; i < partRows; ++i) std::memcpy(Row(height - partRows + i), tmp + i * rowBytes, rowBytes);
    }
  }
  return true;
}

template <typename T>
bool TBitmap1Core<T>::Rotate90(int32_t angle, const TBitmap1Core& src) {
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return false;
  if (&src == this) {
    std::unique_ptr<TBitmap1Core> copy = src.Clone(true);
    return copy && Rotate90(angle, *copy);
  }
  const int32_t sw = src.width, sh = src.height;
  const bool swap = angle == 90 || angle == 270;
  if (!CreateReuse(swap ? sh : sw, swap ? sw : sh, src.maxValue, 0)) return false;
  if (angle == 0) {
    CopyFrom(src);
    return true;
  }
  if (angle == 180) {
    for (int32_t y = 0; y < sh; ++y) std::reverse_copy(src.Row(y), src.Row(y) + sw, Row(sh - 1 - y));
    return true;
  }
  // Walks the source in 128 by 128 tiles, so the column-wise writes of one tile stay within at
  // most 128 destination rows.
  constexpr int32_t kTile = 128;
  for (int32_t ty = 0; ty < sh; ty += kTile) {
    const int32_t yEnd = std::min(sh, ty + kTile);
    for (int32_t tx = 0; tx < sw; tx += kTile) {
      const int32_t xEnd = std::min(sw, tx + kTile);
      for (int32_t y = ty; y < yEnd; ++y) {
        const T* in = src.Row(y);
        for (int32_t x = tx; x < xEnd; ++x) {
          // For 90, source (x, y) lands at destination (y, sw - 1 - x), so the source's right
          // column becomes the top row. For 270, it lands at (sh - 1 - y, x).
          if (angle == 90)
            At(y, sw - 1 - x) = in[x];
          else
            At(sh - 1 - y, x) = in[x];
        }
      }
    }
  }
  return true;
}

template <typename T>
bool TBitmap1Core<T>::Rotate(float angle, const TBitmap1Core& src) {
  if (&src == this) {
    std::unique_ptr<TBitmap1Core> copy = src.Clone(true);
    return copy && Rotate(angle, *copy);
  }
  if (!CreateReuse(src.width, src.height, src.maxValue, 0)) return false;
  if (!mirrored_rotation::Rotate<T, 1, false>(reinterpret_cast<const uint8_t*>(src.data), src.stride, src.width,
                                              src.height, reinterpret_cast<uint8_t*>(data), stride, angle))
    CopyFrom(src);
  return true;
}

namespace {
// Rounds toward negative infinity: 3 gives 1, -1 gives -1 and -3 gives -2. This keeps each pixel
// pair aligned to an even coordinate on both sides of zero.
inline int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
}  // namespace

template <typename T>
void TBitmap1Core<T>::Upsample2xNearest(const TRect& destRect, const TBitmap1Core& src, TPoint srcOrigin) {
  // For destRect.left = -3 and srcOrigin.x = 5, baseX is 7. Column -3 reads source 5, and column
  // -2, which starts the next pair, reads 6.
  const int32_t baseX = srcOrigin.x - FloorHalf(destRect.left);
  const int32_t baseY = srcOrigin.y - FloorHalf(destRect.top);
  for (int32_t y = destRect.top; y < destRect.bottom; ++y) {
    const T* in = src.Row(baseY + FloorHalf(y));
    T* out = Row(y);
    for (int32_t x = destRect.left; x < destRect.right; ++x) out[x] = in[baseX + FloorHalf(x)];
  }
}

template <typename T>
bool TBitmap1Core<T>::ResizeNearest(int32_t newWidth, int32_t newHeight, const TBitmap1Core& src) {
  if (&src == this) {
    std::unique_ptr<TBitmap1Core> copy = src.Clone(true);
    return copy && ResizeNearest(newWidth, newHeight, *copy);
  }
  if (!CreateReuse(newWidth, newHeight, src.maxValue, 0)) return false;
  if (newWidth == src.width && newHeight == src.height) {
    CopyFrom(src);
    return true;
  }
  // A source narrower or shorter than 2 is spread as its first sample. An empty source leaves the
  // new contents unset.
  if (src.width < 2 || src.height < 2) {
    if (src.width > 0 && src.height > 0) Fill(src.data[0]);
    return true;
  }
  if (newWidth <= 0 || newHeight <= 0) return true;
  // Uses 16.16 fixed-point steps of (size - 1) / newSize, so the index never passes the last
  // sample. For example, sw = 5 and newWidth = 8 give a step of 0.5, and i = 7 reads column 3.
  const int64_t stepX = (static_cast<int64_t>(src.width - 1) << 16) / newWidth;
  const int64_t stepY = (static_cast<int64_t>(src.height - 1) << 16) / newHeight;
  int64_t Y = 0;
  for (int32_t j = 0; j < newHeight; ++j, Y += stepY) {
    const T* in = src.Row(static_cast<int32_t>(Y >> 16));
    T* out = Row(j);
    int64_t X = 0;
    for (int32_t i = 0; i < newWidth; ++i, X += stepX) out[i] = in[X >> 16];
  }
  return true;
}

template <typename T>
void TBitmap1Core<T>::Downsample2x2Average(const TBitmap1Core& src) {
  // This image's own size drives the loop, so src must be at least twice as wide and twice as
  // high. For example, 1 + 2 + 2 + 2 = 7 shifted right by 2 gives 1, which is truncated.
  for (int32_t y = 0; y < height; ++y) {
    const T* a = src.Row(2 * y);
    const T* b = src.Row(2 * y + 1);
    T* out = Row(y);
    for (int32_t x = 0; x < width; ++x)
      out[x] = static_cast<T>((static_cast<int64_t>(a[2 * x]) + static_cast<int64_t>(a[2 * x + 1]) +
                               static_cast<int64_t>(b[2 * x]) + static_cast<int64_t>(b[2 * x + 1])) >> 2);
  }
}

template <typename T>
void TBitmap1Core<T>::InvertRect(const TRect& rect) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    T* row = Row(y);
    for (int32_t x = rect.left; x < rect.right; ++x) row[x] = static_cast<T>(maxValue - row[x]);
  }
}

template <typename T>
void TBitmap1Core<T>::ThresholdRect(const TRect& rect, T threshold) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    T* row = Row(y);
    // Samples below threshold become 0, and all others, including those equal to it, become
    // maxValue.
    for (int32_t x = rect.left; x < rect.right; ++x) row[x] = row[x] < threshold ? T(0) : maxValue;
  }
}

template <typename T>
void TBitmap1Core<T>::MixRect(int32_t percent, const TRect& rect, const TBitmap1Core& src, TPoint srcOrigin) {
  const int64_t maxV = static_cast<int64_t>(maxValue);
  if (maxV <= 0) return;
  // w1 weights src and w2 weights this image's current sample. With percent 30 and maxValue 255,
  // w1 = 178 and w2 = 76. Then src 200 and current 100 give (35600 + 7600) / 255 = 169. A zero or
  // negative maxValue leaves the rect unchanged.
  const int64_t w1 = (100 - percent) * maxV / 100;
  const int64_t w2 = percent * maxV / 100;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    T* row = Row(y);
    // in is shifted by -rect.left, so indexing it with the destination x reads the matching source
    // column.
    const T* in = src.Row(srcOrigin.y + y - rect.top) + srcOrigin.x - rect.left;
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const int64_t v = (static_cast<int64_t>(in[x]) * w1 + static_cast<int64_t>(row[x]) * w2) / maxV;
      row[x] = static_cast<T>(std::min(maxV, v));
    }
  }
}

template <typename T>
void TBitmap1Core<T>::RemapRangeRect(const TRect& rect, int32_t outLow, int32_t outHigh, int32_t inLow,
                                     int32_t inHigh) {
  // Equal input bounds would divide by zero, so the rect stays unchanged. For example, inLow 50,
  // inHigh 100, outLow 0 and outHigh 255 map 75 to 127 after truncation and clamping to
  // 0..maxValue.
  if (inLow == inHigh) return;
  const float outSpan = static_cast<float>(outHigh - outLow);
  const float inSpan = static_cast<float>(inHigh - inLow);
  const float maxV = static_cast<float>(maxValue);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    T* row = Row(y);
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const float v = std::trunc((static_cast<float>(row[x]) - static_cast<float>(inLow)) * outSpan / inSpan +
                                 static_cast<float>(outLow));
      row[x] = static_cast<T>(std::clamp(v, 0.0f, maxV));
    }
  }
}

// These explicit instantiations supply the four types that the header declares extern.
template class TBitmap1Core<uint8_t>;
template class TBitmap1Core<int16_t>;
template class TBitmap1Core<int32_t>;
template class TBitmap1Core<float>;

void GreyToRgb(TBitmap3U8& dest3, const TBitmap1U8& src1) {
  for (int32_t y = 0; y < src1.height; ++y) {
    const uint8_t* in = src1.Row(y);
    uint8_t* out = dest3.Row(y);
    // Loops over src1's size, so dest3 must be at least as large.
    for (int32_t x = 0; x < src1.width; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
  }
}

void RgbToGrey(TBitmap1U8& dest1, const TBitmap3U8& src3) {
  for (int32_t y = 0; y < dest1.height; ++y) {
    const uint8_t* in = src3.Row(y);
    uint8_t* out = dest1.Row(y);
    // The channels are promoted to int before summing, so 255 * 3 = 765 cannot wrap before the
    // division by 3.
    for (int32_t x = 0; x < dest1.width; ++x, in += 3) out[x] = static_cast<uint8_t>((in[0] + in[1] + in[2]) / 3);
  }
}
