/*
 * Equalises a seed image in up to two passes. TLightField first removes the estimated lighting
 * into out. The colour pass then splits the result into Y, Cb and Cr planes, which are kept as
 * members between calls. It normalises Cb and Cr with TLocalContrast and merges the planes back,
 * with Y passed through unchanged.
 */
#include "core/seed/TSeedEqualizer.h"

namespace {

inline uint8_t Clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

void TSeedEqualizer::SplitYCbCr(const TBitmap3U8& in, TBitmap1U8& y, TBitmap1U8& cb, TBitmap1U8& cr) {
  for (int32_t j = 0; j < in.height; ++j) {
    const uint8_t* s = in.Row(j);
    uint8_t* py = y.Row(j);
    uint8_t* pb = cb.Row(j);
    uint8_t* pr = cr.Row(j);
    for (int32_t i = 0; i < in.width; ++i, s += 3) {
      const int32_t r = s[0], g = s[1], b = s[2];
      // A grey pixel r = g = b = c gives Y = c and Cb = Cr = 128. Pure blue (0,0,255) gives Cb 256
      // before the cap makes it 255.
      py[i] = static_cast<uint8_t>((19595 * r + 38469 * g + 7471 * b + 32768) >> 16);
      const int32_t u = ((32768 * b - 21709 * g - 11058 * r + 32768) >> 16) + 128;
      const int32_t v = ((32768 * r - 27439 * g - 5328 * b + 32768) >> 16) + 128;
      pb[i] = static_cast<uint8_t>(u >= 256 ? 255 : u);
      pr[i] = static_cast<uint8_t>(v >= 256 ? 255 : v);
    }
  }
}

void TSeedEqualizer::MergeYCbCr(TBitmap3U8& out, const TBitmap1U8& y, const TBitmap1U8& cb, const TBitmap1U8& cr) {
  for (int32_t j = 0; j < out.height; ++j) {
    uint8_t* d = out.Row(j);
    const uint8_t* py = y.Row(j);
    const uint8_t* pb = cb.Row(j);
    const uint8_t* pr = cr.Row(j);
    for (int32_t i = 0; i < out.width; ++i, d += 3) {
      const int32_t yy = py[i] * 65536, u = pb[i], v = pr[i];
      // The constant terms undo the 128 offsets: Y = c with Cb = Cr = 128 gives c in every
      // channel, so grey comes through a split and merge unchanged.
      d[0] = Clamp8((yy + 91881 * v - 11728000) >> 16);
      d[1] = Clamp8((yy - 22553 * u - 46801 * v + 8910080) >> 16);
      d[2] = Clamp8((yy + 116129 * u - 14831744) >> 16);
    }
  }
}

bool TSeedEqualizer::Equalize(TBitmap3U8& out, const TBitmap3U8& in, bool light, bool color) {
  light_ = TLightEstimate();
  if (!in.HasPixels() || in.width <= 0 || in.height <= 0) return false;
  if (!light && !color) {
    if (&out == &in) return true;
    if (!out.CreateReuse(in.width, in.height, in.maxValue)) return false;
    out.CopyFrom(in);
    return true;
  }
  const int32_t w = in.width, h = in.height;
  const TBitmap3U8* source = &in;
  if (light) {
    light_ = field_.Estimate(in);
    if (!field_.Remove(out, in, light_)) return false;
    source = &out;
  }
  if (!color) return true;
  if (!y_.CreateReuse(w, h, 255) || !cb_.CreateReuse(w, h, 255) || !cr_.CreateReuse(w, h, 255)) return false;
  // The colour pass reads from out when lighting was removed and from in otherwise. The planes
  // hold copies, so merging into out, even when out is in, overwrites nothing that is still
  // needed.
  SplitYCbCr(*source, y_, cb_, cr_);
  if (!contrast_.Normalize(cb_, kClipPerMille, -1, -1) || !contrast_.Normalize(cr_, kClipPerMille, -1, -1))
    return false;
  if (&out != &in && !out.CreateReuse(w, h, in.maxValue)) return false;
  MergeYCbCr(out, y_, cb_, cr_);
  return true;
}
