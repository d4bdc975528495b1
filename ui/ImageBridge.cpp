/*
 * Converts between TBitmap3U8 images and the toolkit's wxImage and wxBitmap, and moves bitmaps
 * through the clipboard. The copying conversions work row by row, so the image's stride may differ
 * from the toolkit's packed rows. ImageAsToolkitImage skips the copy when the rows are already
 * packed. Every clipboard function registers the PNG handler first and holds a wxClipboardLocker
 * only while the clipboard is in use.
 */
#include "ui/ImageBridge.h"

#include <cstring>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

// Rows sit back to back only when the stride is exactly three bytes a pixel; a width of 100 needs
// a stride of 300, the layout wxImage expects.
bool TightRows(const TBitmap3U8& image) { return image.GetStride() == image.GetWidth() * 3; }

}  // namespace

wxImage ImageAsToolkitImage(TBitmap3U8& image) {
  if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return wxImage();
  if (!TightRows(image)) return ImageToToolkitImage(image);
  // Static data: the toolkit image never frees or reallocates the borrowed buffer.
  return wxImage(image.GetWidth(), image.GetHeight(), image.RowPtr(0), true);
}

wxImage ImageToToolkitImage(const TBitmap3U8& image) {
  if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return wxImage();
  wxImage out(image.GetWidth(), image.GetHeight(), false);
  if (!out.IsOk()) return wxImage();
  unsigned char* dest = out.GetData();
  const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * 3;
  // One memcpy per row, because the source rows may be padded (stride greater than width * 3)
  // while the destination rows are packed.
  for (int32_t y = 0; y < image.GetHeight(); ++y) std::memcpy(dest + y * rowBytes, image.RowPtr(y), rowBytes);
  return out;
}

wxBitmap ImageToScreenBitmap(const TBitmap3U8& image) {
  // The borrowing form needs a mutable image only because the toolkit's constructor does.
  wxImage view = ImageAsToolkitImage(const_cast<TBitmap3U8&>(image));
  if (!view.IsOk()) return wxBitmap();
  return wxBitmap(view, 24);
}

bool ImageFromToolkitImage(const wxImage& source, TBitmap3U8& image) {
  if (!source.IsOk() || source.GetWidth() <= 0 || source.GetHeight() <= 0) return false;
  // On a failed resize this returns before any pixel is copied.
  if (!image.CreateReuse(source.GetWidth(), source.GetHeight(), 255, 0)) return false;
  const unsigned char* src = source.GetData();
  const size_t rowBytes = static_cast<size_t>(source.GetWidth()) * 3;
  for (int32_t y = 0; y < image.GetHeight(); ++y) std::memcpy(image.RowPtr(y), src + y * rowBytes, rowBytes);
  return true;
}

void EnsurePngHandler() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

bool ClipboardHasBitmap() {
  EnsurePngHandler();
  wxClipboardLocker lock;
  if (!lock) return false;
  return wxTheClipboard->IsSupported(wxDF_BITMAP);
}

bool CopyImageToClipboard(const TBitmap3U8& image) {
  EnsurePngHandler();
  const wxBitmap bitmap = ImageToScreenBitmap(image);
  if (!bitmap.IsOk()) return false;
  wxClipboardLocker lock;
  if (!lock) return false;
  return wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
}

bool PasteImageFromClipboard(TBitmap3U8& image) {
  EnsurePngHandler();
  wxBitmapDataObject data;
  {
    wxClipboardLocker lock;
    // The lock lives only in this block, so the clipboard is released once the data is read and
    // before the bitmap is converted.
    if (!lock || !wxTheClipboard->IsSupported(wxDF_BITMAP) || !wxTheClipboard->GetData(data)) return false;
  }
  const wxBitmap bitmap = data.GetBitmap();
  if (!bitmap.IsOk()) return false;
  wxImage rgb = bitmap.ConvertToImage();
  // Dropping alpha leaves only the three RGB bytes per pixel that ImageFromToolkitImage copies.
  if (rgb.HasAlpha()) rgb.ClearAlpha();
  return ImageFromToolkitImage(rgb, image);
}
