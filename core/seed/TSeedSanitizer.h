#pragma once
// Settings of a seed that come from outside (the settings store) made safe to use against
// the seed's source image.
#include <cstdint>

#include "core/seed/TSeed.h"

class TSeedSanitizer {
public:
  // Restored scales are used as stored (snapping may leave them a little outside the
  // controls' 40..240); only values beyond this range count as damaged.
  static constexpr float kMinRestoredScale = 10.0f;
  static constexpr float kMaxRestoredScale = 960.0f;

  // hScale and vScale that are not finite or lie outside the restored range become 100; quad and
  // autoQuad corners are clamped into 0..sourceWidth, 0..sourceHeight, a negative coordinate
  // counting as unsigned (so -1, like 2147483647, means the far edge); a repeat cell with a
  // non-finite value becomes empty, and a negative period empty; detectedRepeat likewise;
  // flipMask keeps its three known bits. True when anything changed.
  static bool Sanitize(TSeedSettings& settings, int32_t sourceWidth, int32_t sourceHeight);
};
