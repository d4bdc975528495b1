#pragma once
// What the lighting estimate of a seed found (TLightField): how well a smooth field explains
// the photograph's large-scale brightness, how strong that field is, whether the texture's
// contrast follows it as it follows lighting, and how much of it equalisation removes.

struct TLightEstimate {
  float explained = 0;  // share of the block means' log variance the field explains, 0..1
  float spread = 0;     // brightest over darkest of the field within the image, minus 1
  // Slope of the blocks' log contrast over the field: about 1 when the field multiplies the
  // texture (lighting), about 0 or below when it is content (a light background around dark
  // motifs, patches of colour).
  float follows = 0;
  float strength = 0;  // share of the field removed, 0..1
};
