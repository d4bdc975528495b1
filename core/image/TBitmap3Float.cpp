#include "core/image/TBitmap3Float.h"

TBitmap3Float::TBitmap3Float() : TBitmap3T<float>(1.0f) {}
