#pragma once
// Seed scale: the reference size a seed is scaled from, the scaled size, and the snapping of
// the scales so that a whole number of pattern repeats fits across the canvas.
#include <cstdint>

#include "core/seed/TSeed.h"

struct TSnappedScales {
  float hScale = 100, vScale = 100;
  uint32_t valid = 0;  // kVerticalValid | kHorizontalValid; 0 when the seed has no period
};

class TScaleSnapper {
public:
  static constexpr float kMinScale = 40.0f;
  static constexpr float kMaxScale = 240.0f;
  static constexpr uint32_t kVerticalValid = 1;
  static constexpr uint32_t kHorizontalValid = 2;
  static constexpr uint32_t kMinReferenceSide = 256;

  // The seed fitted to the canvas's height (landscape, square) or width (portrait), but to at
  // least kMinReferenceSide on that side, never enlarged beyond the seed's own size. (Fitted to
  // a thin canvas, a photograph would shrink to a few blocks of texture that the synthesis can
  // only repeat.)
  static void ReferenceSize(uint32_t seedWidth, uint32_t seedHeight, uint32_t canvasWidth, uint32_t canvasHeight,
                            uint32_t* refWidth, uint32_t* refHeight);

  // Size of the scaled image: floor(reference x scale x 0.01f) in double precision, at least 1.
  static void ScaledSize(uint32_t refWidth, uint32_t refHeight, float hScale, float vScale, int32_t* width,
                         int32_t* height);

  // Scales near curH, curV (within lo..hi where possible) at which a whole number of the
  // seed's periods fits across the canvas; straightWidth x straightHeight is the size of the
  // image the repeat cell lives in. Unlocked scales may differ; locked ones prefer equal.
  static TSnappedScales ScalesFromPattern(float curH, float curV, float lo, float hi, const TSeedSettings& seed,
                                          uint32_t straightWidth, uint32_t straightHeight, uint32_t canvasWidth,
                                          uint32_t canvasHeight);

  // Snaps hScale and vScale of a seed that wants snapping and has a period. True when
  // either scale changed, so the caller can show the seed in its controls again.
  static bool SnapSeedScales(TSeedSettings& seed, uint32_t straightWidth, uint32_t straightHeight,
                             uint32_t canvasWidth, uint32_t canvasHeight);

  // Text beside the snap control: "[no pattern]", "[height only]", "[width only]", or empty
  // with both periods or no seed.
  static const wchar_t* PatternInfoText(const TSeedSettings* seed);

  static bool HasPeriodX(const TSeedSettings& seed);
  static bool HasPeriodY(const TSeedSettings& seed);
};
