#pragma once
// One seed: the loaded image, the images derived from it and the settings that derive them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image/TBitmap1Core.h"
#include "core/image/SymmetryBits.h"
#include "core/image/TBitmap3U8.h"
#include "core/seed/TSeedCompanion.h"
#include "core/seed/TLightEstimate.h"

// Everything of a seed but its images. Copying it is the read-only snapshot of a seed's
// settings; the images stay with the record.
struct TSeedSettings {
  // Quad coordinate standing for the source image's right edge (x) or bottom edge (y).
  static constexpr int32_t kFarEdge = -1;

  float hScale = 100;  // percent of the seed reference size
  float vScale = 100;
  bool scaleLocked = true;
  bool scaleSnap = true;
  bool needsGridPattern = false;
  bool gridShown = false;
  bool straightenShown = false;
  // Top-left, top-right, bottom-left, bottom-right in sourceImage pixels or kFarEdge.
  TPoint quad[4] = {};
  uint32_t flipMask = 0;  // symmetry bits (kFlipVertical, kFlipHorizontal, kFlipBoth)
  bool yBalance = true;
  bool ccBalance = false;
  // One cell of the repeating pattern in straightImage coordinates; all 0 without pattern.
  float repeatLeft = 0, repeatTop = 0, repeatRight = 0, repeatBottom = 0;
  std::wstring fileName;  // seeds without a file contain '*' ("*MemoryBitmap*")
  float detectedRepeat[4] = {0, 0, 0, 0};  // left, top, right, bottom
  TPoint autoQuad[4] = {};
};

struct TSeed : TSeedSettings {
  std::unique_ptr<TBitmap3U8> straightImage;
  std::unique_ptr<TBitmap3U8> equalImage;
  std::unique_ptr<TBitmap3U8> scaledImage;
  std::unique_ptr<TBitmap1U8> mask;  // exclusion mask at the size of scaledImage, or none
  std::unique_ptr<TBitmap3U8> sourceImage;
  // Maps aligned with sourceImage, prepared with it (no equalisation).
  std::vector<TSeedCompanion> companions;
  // The next preparation rebuilds scaledImage even at an unchanged size: straightImage or the
  // balance switches changed since it was made.
  bool rescalePending = false;
  // What the last preparation found about the lighting of straightImage (all 0 without "Light").
  TLightEstimate light;

  // The quad is (0,0), (w,0), (0,h), (w,h) for the source image's size.
  bool IsIdentityQuad() const;
  // Sets quad to the identity quad of the source image.
  void SetIdentityQuad();
  // Horizontal and vertical pattern periods in straightImage pixels.
  float PeriodX() const { return repeatRight - repeatLeft; }
  float PeriodY() const { return repeatBottom - repeatTop; }
  // The pattern periods in scaledImage pixels (0 without pattern or images): what generation
  // gives the synthesis with the seed.
  void ScaledPeriods(float* periodX, float* periodY) const;
  bool HasFile() const { return fileName.find(L'*') == std::wstring::npos; }
};
