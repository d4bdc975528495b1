/*
 * Builds a canvas's image and mask from caller rows. The image and mask either wrap the caller's
 * buffers or own freshly allocated ones, which decides who must keep the memory alive. The
 * optional row copy comes first, so the image step sees the final destination rows. The mask step
 * then reads the finished image and recolours it.
 */
#include "core/engine/InitCanvasImage.h"

#include <cstring>
#include <new>

bool InitCanvasImage(TCanvasImage& canvas, int32_t width, int32_t height, const uint8_t* sourceRows,
                     int32_t sourceStride, uint8_t* destRows, int32_t destStride, uint8_t fillR, uint8_t fillG,
                     uint8_t fillB, uint8_t* maskBuffer, int32_t maskStride, uint8_t maskFill) {
  // Clearing first means every early false return leaves the canvas with neither image nor mask,
  // never a stale one.
  canvas.Clear();
  if (width <= 0 || height <= 0) return false;
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  // This copy runs before any allocation, so it has already happened even when the function later
  // returns false.
  const bool distinct = sourceRows && destRows && sourceRows != destRows;
  if (distinct) {
    for (int32_t y = 0; y < height; ++y) {
      std::memmove(destRows + static_cast<ptrdiff_t>(y) * destStride,
                   sourceRows + static_cast<ptrdiff_t>(y) * sourceStride, rowBytes);
    }
  }

  std::unique_ptr<TBitmap3U8> image(new (std::nothrow) TBitmap3U8);
  std::unique_ptr<TBitmap1U8> mask(new (std::nothrow) TBitmap1U8);
  if (!image || !mask) return false;
  // Only tightly packed rows are wrapped: width 10 with destStride 32 rather than 30 takes the
  // copying branch, and the image gets its own packed buffer.
  if (destRows && sourceRows != destRows && static_cast<size_t>(destStride) == rowBytes) {
    image->Attach(destRows, width, height, destStride, 255);
  } else {
    if (!image->Create(width, height, 255)) return false;
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = image->RowPtr(y);
      if (destRows) {
        std::memcpy(row, destRows + static_cast<ptrdiff_t>(y) * destStride, rowBytes);
      } else {
        for (int32_t x = 0; x < width; ++x) {
          row[3 * x] = fillR;
          row[3 * x + 1] = fillG;
          row[3 * x + 2] = fillB;
        }
      }
    }
  }

  // The caller's mask is rewritten in place, leaving only 0 and 255: a sample of 128 keeps its
  // pixel's colour but becomes 0, while a sample of 0 also repaints the pixel with the fill
  // colour.
  if (maskBuffer && maskStride == width) {
    mask->Attach(maskBuffer, width, height, width);
    mask->maxValue = 255;
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* m = mask->Row(y);
      uint8_t* px = image->RowPtr(y);
      for (int32_t x = 0; x < width; ++x) {
        if (m[x] == 0) {
          px[3 * x] = fillR;
          px[3 * x + 1] = fillG;
          px[3 * x + 2] = fillB;
        }
        if (m[x] != 255) m[x] = 0;
      }
    }
  } else {
    // With a mismatched maskStride the given maskBuffer is ignored and every sample is maskFill.
    if (!mask->Create(width, height, 255)) return false;
    mask->Fill(maskFill);
  }
  canvas.image = std::move(image);
  canvas.mask = std::move(mask);
  return true;
}
