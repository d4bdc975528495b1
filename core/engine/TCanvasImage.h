#pragma once
// The canvas as the engine sees it: the pixels and the mask of pixels holding valid content.
#include <cstdint>
#include <memory>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"

// What a new canvas's pixels hold.
enum class TCanvasPixels {
  kBlack,
  // Whatever the memory held: for a canvas whose every pixel is generated before anyone looks
  // at it (generation reads only pixels it has written or that the mask marks as known).
  kUnset,
};

struct TCanvasImage {
  std::unique_ptr<TBitmap3U8> image;
  // Same size as image, or none: 255 = valid content that generation continues seamlessly, 0 = empty.
  std::unique_ptr<TBitmap1U8> mask;

  // A new canvas of the given size, black unless told otherwise, with a mask of all 0, or
  // without a mask, which says the same (nothing known) at no cost in memory. False (the canvas
  // left empty) when the size is not positive or memory runs out.
  bool Create(int32_t width, int32_t height, bool withMask = true, TCanvasPixels pixels = TCanvasPixels::kBlack);
  // Frees the image and the mask.
  void Clear();
  int32_t Width() const { return image ? image->GetWidth() : 0; }
  int32_t Height() const { return image ? image->GetHeight() : 0; }
};
