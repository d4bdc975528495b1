/*
 * Writes the whole image bounds: PNG directly from the 8-bit image, every other format through a
 * packed RGB copy that carries the quality.
 */
#include "app/CanvasFileSave.h"

#include "core/image/ImageFile.h"

bool SaveCanvasFile(const TBitmap3U8& image, const std::string& path, TImageFileFormat format, int32_t quality,
                    TSaveWatch* watch) {
  if (format == kFormatPng) return SavePngRect(image, image.Bounds(), path.c_str(), watch);
  return SaveRgb24(MakeRgb24(image, image.Bounds()), path.c_str(), format, quality, watch);
}
