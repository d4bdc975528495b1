#pragma once
// Light and colour equalisation of a seed image: the lighting field of the photograph is
// removed as far as it is lighting and not the texture's own large-scale content (TLightField),
// and large-scale variations of colour (Cb, Cr) are removed by local contrast normalisation; the
// fine texture is kept.
#include <cstdint>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"
#include "core/seed/TLightField.h"
#include "core/seed/TLocalContrast.h"

class TSeedEqualizer {
public:
  // out (sized like in) becomes in with its lighting removed when light is set and Cb, Cr
  // equalised when color is set; with both off a plain copy (nothing when out is in). False
  // when a working plane cannot be allocated or in has no pixels.
  bool Equalize(TBitmap3U8& out, const TBitmap3U8& in, bool light, bool color);

  // The lighting estimate of the last Equalize with light set (all 0 after one without).
  const TLightEstimate& lastLight() const { return light_; }

  // 16.16 fixed-point colour transforms (Cb and Cr offset by 128 and capped at 255).
  static void SplitYCbCr(const TBitmap3U8& in, TBitmap1U8& y, TBitmap1U8& cb, TBitmap1U8& cr);
  static void MergeYCbCr(TBitmap3U8& out, const TBitmap1U8& y, const TBitmap1U8& cb, const TBitmap1U8& cr);

  // Clip of the normalisation, per mille at each end.
  static constexpr int32_t kClipPerMille = 25;

private:
  TBitmap1U8 y_, cb_, cr_;
  TLocalContrast contrast_;
  TLightField field_;
  TLightEstimate light_;
};
