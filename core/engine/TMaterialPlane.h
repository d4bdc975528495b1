#pragma once
// A companion plane of the canvas: a map aligned with the colour (normal, height, roughness,
// source coordinates) to which every paste of the colour is applied as well.
#include <cstdint>

#include "core/image/TBitmap3.h"

enum class TPlaneKind : int32_t {
  kBlended = 0,   // blended like the colour
  kNormal = 1,    // normal vectors encoded as 0..maxValue per component (maxValue / 2 is 0): mirrored
                  // variants negate the mirrored component, blended vectors are renormalised
  kSelected = 2,  // never mixed: each pixel is taken whole from the side with the larger weight
};

struct TMaterialPlane {
  TBitmap3* image = nullptr;  // float samples, the canvas's size
  TPlaneKind kind = TPlaneKind::kBlended;
};
