#pragma once
// Straightening of a seed: the quad (four corners in the source image) is mapped onto an
// upright rectangle, undoing rotation and perspective.
#include <cstdint>

#include "core/image/ImageTypes.h"
#include "core/seed/TSeed.h"

class TPatternDetector;

class TSeedStraightener {
public:
  static constexpr float kMaxRatio = 5.0f;   // aspect-ratio correction limit (1/5..5)
  static constexpr int32_t kMinSide = 32;    // smallest straightened side
  static constexpr int32_t kMaxSide = 2147483647;

  // Builds straightImage from sourceImage and quad: a copy for the identity quad, else the
  // bilinear perspective warp at the straightened size. False when there is no source or
  // the image cannot be created. The caller sets its rescale flag on success.
  static bool Straighten(TSeed& seed);

  // Upright size of the area the quad (top-left, top-right, bottom-left, bottom-right)
  // shows, its aspect ratio estimated with the vanishing points and clamped to
  // 1/maxRatio..maxRatio. Not clamped to kMinSide.
  static void StraightenedSize(const TPoint quad[4], float maxRatio, uint32_t* width, uint32_t* height);

  // Corners that rotate a width x height source upright by angle degrees (the detected
  // skew): the source rectangle rotated by minus the angle, stretched into the source.
  static void QuadFromSkewAngle(int32_t width, int32_t height, float angle, TPoint quad[4]);

  // After the quad was edited by hand: straightens again, detects the pattern of the new
  // straightImage without skew search and, when one is found, derives hScale and vScale
  // from it (starting from the present scales). False when straightening fails.
  static bool ReanalyzeAfterEdit(TSeed& seed, TPatternDetector& detector, uint32_t canvasWidth,
                                 uint32_t canvasHeight);
};
