#pragma once
// Settings of a seed that come from outside (the settings store) made safe to use against
// the seed's images. Values that cannot describe the seed are dropped, for the caller to put
// the automatic ones in their place.
#include <cstdint>

#include "core/seed/TSeed.h"

class TSeedSanitizer {
public:
  // Restored scales are used as stored (snapping may leave them a little outside the
  // controls' 40..240); only values beyond this range count as damaged.
  static constexpr float kMinRestoredScale = 10.0f;
  static constexpr float kMaxRestoredScale = 960.0f;
  // Shortest quad edge that still describes part of a photograph (shorter sides allow less).
  static constexpr int32_t kMinQuadEdge = 8;
  // Shortest pattern period that still describes a repeat.
  static constexpr float kMinPeriod = 2.0f;

  // Result bits of Sanitize.
  static constexpr uint32_t kChanged = 1;         // some value was replaced
  static constexpr uint32_t kScalesDropped = 2;   // hScale or vScale
  static constexpr uint32_t kQuadDropped = 4;     // quad
  static constexpr uint32_t kCellDropped = 8;     // repeat cell

  // A scale that is not finite or lies outside the restored range becomes 100 (kScalesDropped).
  // Quad and autoQuad coordinates at TSeedSettings::kFarEdge (or 2147483647, the older form)
  // mean the far edge of the source image; a quad with any other corner outside
  // 0..sourceWidth, 0..sourceHeight, or that is not a convex
  // quadrilateral in the order top-left, top-right, bottom-left, bottom-right with edges of at
  // least kMinQuadEdge, becomes the whole image (kQuadDropped for quad). A repeat cell with a
  // non-finite value or a negative period becomes empty (kCellDropped); detectedRepeat likewise.
  // flipMask keeps its three known bits.
  static uint32_t Sanitize(TSeedSettings& settings, int32_t sourceWidth, int32_t sourceHeight);

  // Whether quad, with its far-edge markers resolved, describes part of a width x height image.
  static bool QuadDescribes(const TPoint quad[4], int32_t width, int32_t height);

  // Whether the repeat cell describes a pattern of a straightened image of width x height:
  // finite, each period empty or kMinPeriod up to that side, each start within the image.
  static bool CellFits(const TSeedSettings& settings, int32_t width, int32_t height);
};
