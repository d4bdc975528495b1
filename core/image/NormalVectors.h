#pragma once
// Normal maps held in float images: each component encoded as 0..maxValue, maxValue / 2 being 0.
#include "core/image/TBitmap3Float.h"

// Scales every vector of rect back to unit length; a zero vector becomes (0, 0, 1).
void RenormaliseNormals(TBitmap3Float& image, const TRect& rect);
// Negates the x component (negateX) and the y component (negateY) of every vector.
void NegateNormalComponents(TBitmap3Float& image, bool negateX, bool negateY);
