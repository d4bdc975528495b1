#pragma once
// The lighting of a seed photograph: a smooth field of brightness (vignetting, a shadow or a
// gradient across the photo) that multiplies the texture. It is modelled as a quadratic surface
// fitted to the logarithm of block means of the luminance. Lighting multiplies the texture's
// contrast as much as its brightness, so where it is lighting the blocks' mean gradient rises
// and falls with the surface; large-scale content (clouds or blobs on a light background,
// patches of colour) changes the brightness without scaling the texture's contrast that way.
// How much of the field is removed follows from that slope.
#include <cstdint>

#include "core/image/TBitmap3U8.h"
#include "core/seed/TLightEstimate.h"

class TLightField {
public:
  // Fits the surface to image's luminance and decides the strength. An image too small to
  // hold a grid of blocks, or a flat one, gets strength 0.
  TLightEstimate Estimate(const TBitmap3U8& image);

  // out (sized like in) becomes in with the estimated field removed by estimate.strength: each
  // pixel's three samples are multiplied by the same gain, and the gains are scaled so that the
  // mean luminance stays. out may be in. False when in has no pixels or out cannot be sized.
  bool Remove(TBitmap3U8& out, const TBitmap3U8& in, const TLightEstimate& estimate) const;

  // Strength from the contrast's slope over the field: none up to kNoLighting, all from
  // kAllLighting.
  static float StrengthFor(float follows);
  static constexpr float kNoLighting = 0.2f;
  static constexpr float kAllLighting = 0.7f;

  // Blocks across the longer side of the image (fewer on small images).
  static constexpr int32_t kBlocks = 16;

private:
  double coef_[6] = {};  // 1, u, v, u^2, uv, v^2 over u, v in -1..1 across the image
  int32_t width_ = 0, height_ = 0;
};
