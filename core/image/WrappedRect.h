#pragma once
// Torus split of a rectangle into the in-image pieces it covers when the image wraps around.
#include "core/image/ImageTypes.h"

struct TWrappedPiece {
  TRect rect;     // in image coordinates, inside 0..width x 0..height
  TPoint offset;  // where the piece starts inside the rectangle that was split
};

struct TWrappedSplit {
  TWrappedPiece pieces[4];
  int count = 0;
};

// Splits rect against a width x height torus. A rectangle wider or taller than the image,
// or an empty one, yields no pieces.
TWrappedSplit SplitWrappedRect(const TRect& rect, int32_t width, int32_t height);
