#pragma once
// Bridges between the three-channel 8-bit images and the toolkit's images, screen bitmaps and
// clipboard.
#include <wx/bitmap.h>
#include <wx/image.h>

#include "core/image/TBitmap3U8.h"

// The image as a toolkit RGB image. A tight stride (three bytes a pixel, no row padding) gives
// a toolkit image over the image's own buffer, no copy: it is valid only while `image` keeps
// that buffer and must not be resized through the toolkit. Any other stride gives a copy.
// An invalid toolkit image when `image` has no pixels or memory runs out.
wxImage ImageAsToolkitImage(TBitmap3U8& image);
// A copy of the image as a toolkit RGB image.
wxImage ImageToToolkitImage(const TBitmap3U8& image);
// A screen bitmap of the image; invalid when `image` has no pixels or memory runs out.
wxBitmap ImageToScreenBitmap(const TBitmap3U8& image);
// Copies a toolkit image into `image` (tight stride, maximum 255); alpha is dropped. False
// (image unchanged) when `source` is invalid or memory runs out.
bool ImageFromToolkitImage(const wxImage& source, TBitmap3U8& image);

// Keeps the PNG image handler registered (the clipboard moves bitmaps as PNG on GTK); safe to
// call any number of times, never removes the handler.
void EnsurePngHandler();
// Whether the clipboard can be opened and holds a bitmap.
bool ClipboardHasBitmap();
// Puts the image on the clipboard as a bitmap; false when the clipboard cannot be opened or
// the image has no pixels.
bool CopyImageToClipboard(const TBitmap3U8& image);
// Reads the clipboard's bitmap into `image`; false (image unchanged) when there is none or it
// cannot be converted.
bool PasteImageFromClipboard(TBitmap3U8& image);
