#include "core/image/ImageLayout.h"

#include <cstdlib>

bool AllocatePixelBuffer(void*& data, bool& ownsData, size_t& capacity, int32_t height, int32_t stride, bool reuse) {
  size_t bytes = 0;
  const bool sized = BufferBytes(height, stride, &bytes);
  if (sized && reuse && ownsData && data && capacity >= bytes) return true;
  if (ownsData) std::free(data);
  data = nullptr;
  ownsData = false;
  capacity = 0;
  if (!sized) return false;
  if (bytes == 0) return true;
  data = std::malloc(bytes);
  if (!data) return false;
  ownsData = true;
  capacity = bytes;
  return true;
}
