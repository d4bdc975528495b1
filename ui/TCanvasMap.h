#pragma once
// A companion map of the canvas (normal, height, roughness, ...): the canvas's size, aligned with
// its colour pixel for pixel. The samples are those of the map's files (fractions of full scale
// for integer forms, the values themselves for float); a map is never changed once made, so
// the canvas history and the editor share it.
#include <memory>
#include <string>

#include "core/image/MapImageFile.h"
#include "core/image/TBitmap3Float.h"

struct TCanvasMap {
  std::string role;
  TMapFormat format;  // the form its files take
  std::shared_ptr<const TBitmap3Float> image;
};
