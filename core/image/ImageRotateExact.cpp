// Exact turns and flips of whole images through the file library.
#include "core/image/ImageFile.h"

namespace {

// -359..-1 become 1..359; 360 becomes 0.
int32_t NormalizedAngle(int32_t angle) {
  // -90 becomes 270 and 360 becomes 0; -1000 and -2000 fall outside -359..-1 and pass unchanged as
  // flip codes.
  if (angle >= -359 && angle <= -1) angle += 360;
  return angle == 360 ? 0 : angle;
}

// Any value that is not a flip code and not in 1..359 (e.g. 400 or -360) is refused.
bool IsTurnAngle(int32_t angle) { return angle == -1000 || angle == -2000 || (angle >= 1 && angle <= 359); }

// The library image turned or flipped; null when the library fails.
TFreeImageBitmap Turn(TFreeImageBitmap dib, int32_t angle) {
  // Flips change the library image in place and hand it back; right angles use the library's exact
  // rotation; other angles rotate about the centre.
  if (!dib) return {};
  FIBITMAP* src = dib.get();
  switch (angle) {
    case -1000:
      return FreeImage_FlipVertical(src) ? std::move(dib) : TFreeImageBitmap();
    case -2000:
      return FreeImage_FlipHorizontal(src) ? std::move(dib) : TFreeImageBitmap();
    case 90:
    case 180:
    case 270:
      return TFreeImageBitmap(FreeImage_Rotate(src, angle, nullptr));
    default: {
      // The halving is done on integers before the conversion, so width 5 gives a centre of 2.0,
      // not 2.5.
      const double cx = static_cast<double>(FreeImage_GetWidth(src) / 2);
      const double cy = static_cast<double>(FreeImage_GetHeight(src) / 2);
      return TFreeImageBitmap(FreeImage_RotateEx(src, angle, 0.0, 0.0, cx, cy, FALSE));
    }
  }
}

// Angle 0: a copy into target (nothing when target is the image itself).
template <typename TImage>
bool CopyWhole(const TImage& image, TImage& target) {
  if (&target == &image) return true;
  // CreateReuse may keep target's buffer when it is large enough; the pixels are then copied over.
  if (!target.CreateReuse(image.width, image.height, image.GetMaxValueExact(), 0)) return false;
  target.CopyFrom(image);
  return true;
}

template <typename TImage>
TImage* TargetOf(TImage& image, TBitmap3* dest) {
  // Without dest the image turns itself; a dest of another sample type gives null and the rotation
  // fails.
  if (!dest) return &image;
  return dest->GetSampleType() == image.GetSampleType() ? static_cast<TImage*>(dest) : nullptr;
}

template <typename TImage>
bool RotateThroughLibrary(TImage& image, int32_t angle, TBitmap3* dest) {
  TImage* target = TargetOf(image, dest);
  if (!target) return false;
  angle = NormalizedAngle(angle);
  if (angle == 0) return CopyWhole(image, *target);
  if (!IsTurnAngle(angle)) return false;
  // The whole image makes a round trip through a 24-bit library image, written back into target
  // with the source's maximum value, so target may be the image itself.
  const TFreeImageBitmap turned = Turn(MakeRgb24(image, image.Bounds()), angle);
  return turned && CopyRgb24Into(turned.get(), *target, image.GetMaxValueExact());
}

}  // namespace

bool TBitmap3U8::RotateExact(int32_t angle, TBitmap3* dest) { return RotateThroughLibrary(*this, angle, dest); }

bool TBitmap3Float::RotateExact(int32_t angle, TBitmap3* dest) { return RotateThroughLibrary(*this, angle, dest); }

// Only angles that normalise to 0 (0 or 360) succeed here, as a copy; every turn or flip returns
// false.
bool TBitmap3S16::RotateExact(int32_t angle, TBitmap3* dest) {
  TBitmap3S16* target = TargetOf(*this, dest);
  if (!target || NormalizedAngle(angle) != 0) return false;
  return CopyWhole(*this, *target);
}
