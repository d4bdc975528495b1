/*
 * Decodes embedded PNG bytes into toolkit images and bitmaps, and builds cursors from a colour
 * picture and a mask of the same size. Each named cursor function decodes its pair of pictures and
 * passes a fixed hot spot. A failed decode on either side gives the standard arrow.
 */
#include "ui/Pictures.h"

#include <wx/mstream.h>

#include "ui/EmbeddedPictures.h"
#include "ui/ImageBridge.h"

wxImage ImageFromPng(const unsigned char* bytes, size_t length) {
  if (!bytes || length == 0) return wxImage();
  // LoadFile with wxBITMAP_TYPE_PNG needs the PNG handler to be registered.
  EnsurePngHandler();
  wxMemoryInputStream stream(bytes, length);
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return wxImage();
  return image;
}

wxBitmap BitmapFromPng(const unsigned char* bytes, size_t length) {
  const wxImage image = ImageFromPng(bytes, length);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxCursor CursorFromPictures(const wxImage& picture, const wxImage& mask, int hotX, int hotY) {
  // The loop reads both images at the same coordinates, so their sizes must match.
  if (!picture.IsOk() || !mask.IsOk() || picture.GetSize() != mask.GetSize()) return wxCursor(wxCURSOR_ARROW);
  wxImage cursor(picture.GetWidth(), picture.GetHeight(), false);
  cursor.SetAlpha();
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      cursor.SetRGB(x, y, picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
      // A mask pixel counts as visible if any of its channels is nonzero; only pure black (0, 0,
      // 0) gives a transparent pixel.
      const bool visible = mask.GetRed(x, y) | mask.GetGreen(x, y) | mask.GetBlue(x, y);
      cursor.SetAlpha(x, y, visible ? 255 : 0);
    }
  }
  // The hot spot travels on the image as options, which the wxCursor constructor reads.
  cursor.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
  cursor.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
  return wxCursor(cursor);
}

namespace {

wxCursor EmbeddedCursor(const unsigned char* picture, size_t pictureSize, const unsigned char* mask,
                        size_t maskSize, int hotX, int hotY) {
  return CursorFromPictures(ImageFromPng(picture, pictureSize), ImageFromPng(mask, maskSize), hotX, hotY);
}

}  // namespace

wxCursor CrosshairCursor() {
  return EmbeddedCursor(kCursorCrosshairPng, kCursorCrosshairPngSize, kCursorCrosshairMaskPng,
                        kCursorCrosshairMaskPngSize, 16, 16);
}

wxCursor OpenHandCursor() {
  return EmbeddedCursor(kCursorHandPng, kCursorHandPngSize, kCursorHandMaskPng, kCursorHandMaskPngSize, 14, 15);
}

wxCursor EnablePixelsCursor() {
  return EmbeddedCursor(kCursorEnablePng, kCursorEnablePngSize, kCursorEnableMaskPng, kCursorEnableMaskPngSize, 16,
                        16);
}

wxCursor DisablePixelsCursor() {
  return EmbeddedCursor(kCursorDisablePng, kCursorDisablePngSize, kCursorDisableMaskPng, kCursorDisableMaskPngSize,
                        16, 16);
}
