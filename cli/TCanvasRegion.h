#pragma once
// A rectangle of a canvas image kept aside and put back: each variation of a run starts from
// the canvas as it was read.
#include <cstdint>
#include <vector>

#include "core/image/ImageTypes.h"

class TBitmap3U8;

class TCanvasRegion {
public:
  // Copies rect (inside image) of image; false when out of memory.
  bool Save(const TBitmap3U8& image, const TRect& rect);
  // Writes the kept pixels back where they came from.
  void Restore(TBitmap3U8* image) const;

private:
  TRect rect_{};
  size_t rowBytes_ = 0;
  std::vector<uint8_t> pixels_;
};
