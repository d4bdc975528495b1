#pragma once
// Overflow-checked sizes of image rows and buffers.
#include <climits>
#include <cstddef>
#include <cstdint>

// Tight row size in bytes, or false when it does not fit a signed 32-bit stride.
inline bool TightStride(int32_t width, size_t pixelBytes, int32_t* stride) {
  if (width < 0) return false;
  const uint64_t bytes = static_cast<uint64_t>(width) * pixelBytes;
  if (bytes > static_cast<uint64_t>(INT32_MAX)) return false;
  *stride = static_cast<int32_t>(bytes);
  return true;
}

// height * stride in bytes, or false when it does not fit the address space.
inline bool BufferBytes(int32_t height, int32_t stride, size_t* bytes) {
  if (height < 0 || stride < 0) return false;
  const unsigned __int128 total = static_cast<unsigned __int128>(height) * static_cast<uint64_t>(stride);
  if (total > static_cast<unsigned __int128>(PTRDIFF_MAX)) return false;
  *bytes = static_cast<size_t>(total);
  return true;
}

// Stride 0 becomes the tight row size; false for a width that cannot be described or a stride
// shorter than a tight row.
inline bool ResolveStride(int32_t width, size_t pixelBytes, int32_t* stride) {
  int32_t tight = 0;
  if (!TightStride(width, pixelBytes, &tight)) return false;
  if (*stride == 0) *stride = tight;
  return *stride >= tight;
}

// Gives an image a buffer of height * stride bytes. With reuse, an owned buffer that is large
// enough is kept; otherwise an owned buffer is freed and a new one allocated. False (data
// null) when the size cannot be described or memory runs out; an empty size gives no buffer.
bool AllocatePixelBuffer(void*& data, bool& ownsData, size_t& capacity, int32_t height, int32_t stride, bool reuse);
