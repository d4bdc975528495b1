/*
 * Reads the host's record into a TDocumentArea: the size and mode from filterRect and imageMode,
 * whether a transparency plane follows the colours, and pointers to the area's first pixel inside
 * the input and output buffers. DescribeArea checks the size first, then the mode and plane count,
 * then the buffers and rectangles, so a refused mode still has its size set.
 */
#include "plugin/exchange/TDocumentArea.h"

#include <cstring>

#include "plugin/host/PluginCodes.h"

bool TDocumentArea::Direct() const { return mode == kModeRgb && !transparency; }

void TDocumentArea::CopyInToOut() const {
  for (int32_t y = 0; y < height; ++y) {
    if (InRow(y) != OutRow(y)) std::memmove(OutRow(y), InRow(y), RowBytes());
  }
}

namespace {

bool Contains(const Rect16& outer, const Rect16& inner) {
  return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
         inner.right <= outer.right;
}

}  // namespace

TAreaCheck DescribeArea(const FilterRecord& record, const Rect16& inRect, const Rect16& outRect, TDocumentArea& area) {
  const Rect16& r = record.filterRect;
  area = TDocumentArea();
  area.width = r.right - r.left;
  area.height = r.bottom - r.top;
  area.mode = record.imageMode;
  area.info = ImageModeInfo(record.imageMode);
  if (area.width <= 0 || area.height <= 0) return TAreaCheck::kBadHostData;
  const int32_t channels = area.info.channels;
  // A plane beyond the colour channels is transparency; e.g. RGB with 4 planes has transparency,
  // while more than one extra plane is refused below.
  area.transparency = channels != 0 && channels < record.planes;
  if (!area.info.Convertible() || record.planes > channels + 1) return TAreaCheck::kUnsupported;
  area.pixelBytes = area.info.bytesPerSample * (channels + (area.transparency ? 1 : 0));

  if (!record.inData || !record.outData || !Contains(inRect, r) || !Contains(outRect, r)) return TAreaCheck::kBadHostData;
  const int64_t inWidth = inRect.right - inRect.left;
  const int64_t outWidth = outRect.right - outRect.left;
  // Each row must hold the rectangle's full width of pixels; e.g. a 100-pixel-wide rectangle of
  // 8-bit RGB with transparency needs at least 400 bytes.
  if (record.inRowBytes < inWidth * area.pixelBytes || record.outRowBytes < outWidth * area.pixelBytes) {
    return TAreaCheck::kBadHostData;
  }
  area.inStride = record.inRowBytes;
  area.outStride = record.outRowBytes;
  area.in = static_cast<const uint8_t*>(record.inData) +
            static_cast<ptrdiff_t>(r.top - inRect.top) * area.inStride +
            static_cast<ptrdiff_t>(r.left - inRect.left) * area.pixelBytes;
  area.out = static_cast<uint8_t*>(record.outData) +
             static_cast<ptrdiff_t>(r.top - outRect.top) * area.outStride +
             static_cast<ptrdiff_t>(r.left - outRect.left) * area.pixelBytes;
  return TAreaCheck::kOk;
}
