/*
 * Implements TGimpHost over libgimp. Target checks the drawable and caches the selection's
 * bounding box in target_. ReadArea and WriteArea then work only on that cached box, so Target
 * must run first and the area must have the box's size. Pixels travel row by row as 8-bit
 * non-linear RGB(A) in the drawable's own space. Writing goes through the shadow buffer, which is
 * merged inside one undo group.
 */
#include "gimp/libgimp/TLibGimpHost.h"

#include <cstring>
#include <vector>

#include <libgimp/gimp.h>

namespace {

// The area's 8-bit rows in the drawable's own colour space: the editor works on the layer's values
// as they are, without a colour-managed conversion.
const Babl* EditorFormat(bool alpha, const Babl* native) {
  // The primed channel names ask babl for the non-linear encoding. gegl_buffer_get converts gray
  // or higher-precision drawables to this format when reading.
  return babl_format_with_space(alpha ? "R'G'B'A u8" : "R'G'B' u8", native);
}

}  // namespace

TLibGimpHost::TLibGimpHost(int32_t image, int32_t drawable) : image_(image), drawable_(drawable) {}

TGimpTarget TLibGimpHost::Target() {
  TGimpTarget target;
  // An invalid item, or one that is not a drawable, leaves the default-constructed target. That
  // target is cached too, so the reads and writes that follow see it.
  if (!gimp_item_is_valid(drawable_) || !gimp_item_is_drawable(drawable_)) return target_ = target;
  if (gimp_item_is_group(drawable_)) {
    target.kind = TGimpTarget::TKind::kGroup;
  } else if (gimp_drawable_is_indexed(drawable_)) {
    target.kind = TGimpTarget::TKind::kIndexed;
  } else {
    gint x = 0, y = 0, width = 0, height = 0;
    // A false result from the intersection, or an empty box, means the selection does not touch
    // the drawable.
    if (!gimp_drawable_mask_intersect(drawable_, &x, &y, &width, &height) || width <= 0 || height <= 0) {
      target.kind = TGimpTarget::TKind::kOutside;
    } else {
      target.kind = TGimpTarget::TKind::kOk;
      target.x = x;
      target.y = y;
      target.width = width;
      target.height = height;
      target.alpha = gimp_drawable_has_alpha(drawable_);
    }
  }
  return target_ = target;
}

bool TLibGimpHost::ReadArea(TGimpArea& area) {
  // If Target was not called, or the area has another size, both ReadArea and WriteArea return
  // false before touching the drawable.
  if (target_.kind != TGimpTarget::TKind::kOk || area.Width() != target_.width || area.Height() != target_.height)
    return false;
  GeglBuffer* buffer = gimp_drawable_get_buffer(drawable_);
  if (!buffer) return false;
  const Babl* format = EditorFormat(area.HasAlpha(), gimp_drawable_get_format(drawable_));
  std::vector<uint8_t> row(static_cast<size_t>(area.Width()) * area.PixelBytes());
  for (int32_t y = 0; y < area.Height(); ++y) {
    const GeglRectangle rect = {target_.x, target_.y + y, area.Width(), 1};
    // Each row arrives converted to format and is copied out by SetRow, so one row buffer serves
    // the whole area.
    gegl_buffer_get(buffer, &rect, 1.0, format, row.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    area.SetRow(y, row.data());
  }
  g_object_unref(buffer);
  return true;
}

bool TLibGimpHost::WriteArea(const TGimpArea& area, const TCanvasImage& canvas) {
  if (target_.kind != TGimpTarget::TKind::kOk || area.Width() != target_.width || area.Height() != target_.height)
    return false;
  GeglBuffer* buffer = gimp_drawable_get_buffer(drawable_);
  GeglBuffer* shadow = gimp_drawable_get_shadow_buffer(drawable_);
  if (!buffer || !shadow) {
    if (buffer) g_object_unref(buffer);
    if (shadow) g_object_unref(shadow);
    return false;
  }
  // The shadow gets the area as it is, in the drawable's own format; only the changed pixels are
  // converted from the editor's 8 bits, so every other pixel keeps its exact value.
  const Babl* native = gimp_drawable_get_format(drawable_);
  const Babl* edited = EditorFormat(area.HasAlpha(), native);
  const Babl* fish = babl_fish(edited, native);
  const size_t width = static_cast<size_t>(area.Width());
  const size_t pixelBytes = static_cast<size_t>(babl_format_get_bytes_per_pixel(native));
  std::vector<uint8_t> row(width * pixelBytes), converted(width * pixelBytes);
  std::vector<uint8_t> editorRow(width * area.PixelBytes()), changed(width);
  for (int32_t y = 0; y < area.Height(); ++y) {
    const GeglRectangle rect = {target_.x, target_.y + y, area.Width(), 1};
    // The current row is read in the native format first, so every pixel that ChangedRow leaves
    // unflagged is written back with its exact value.
    gegl_buffer_get(buffer, &rect, 1.0, native, row.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
    // Rows without changes skip the conversion and go back to the shadow as read. Every row is
    // still written, so the shadow covers the whole box before the merge.
    if (area.ChangedRow(canvas, y, editorRow.data(), changed.data())) {
      babl_process(fish, editorRow.data(), converted.data(), static_cast<long>(width));
      for (size_t x = 0; x < width; ++x) {
        if (changed[x]) std::memcpy(row.data() + x * pixelBytes, converted.data() + x * pixelBytes, pixelBytes);
      }
    }
    gegl_buffer_set(shadow, &rect, 0, native, row.data(), GEGL_AUTO_ROWSTRIDE);
  }
  gegl_buffer_flush(shadow);
  g_object_unref(shadow);
  g_object_unref(buffer);
  // One undo step, named after the procedure's menu label.
  gimp_image_undo_group_start(image_);
  // TRUE makes the merge push an undo step, and the group around it keeps that step one entry in
  // the undo history.
  const bool merged = gimp_drawable_merge_shadow(drawable_, TRUE);
  gimp_image_undo_group_end(image_);
  // Redraws the box even when the merge failed; the returned value carries the failure.
  gimp_drawable_update(drawable_, target_.x, target_.y, target_.width, target_.height);
  return merged;
}

void TLibGimpHost::ProgressStart(const char* text) { gimp_progress_init(text); }

void TLibGimpHost::Progress(double fraction) { gimp_progress_update(fraction); }

uint64_t TLibGimpHost::Window() {
  const gint window = gimp_progress_get_window_handle();
  // A handle of zero or below reads as no window, 0.
  return window > 0 ? static_cast<uint64_t>(window) : 0;
}
