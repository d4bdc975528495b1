#pragma once
// The settings of one seed as the settings store keeps them between runs: the file name plus the
// preparation settings, never pixels. Member defaults are the values a restored seed starts from
// before its stored keys are read.
#include <cstdint>

#include <wx/string.h>

#include "core/image/ImageTypes.h"

struct TSavedSeed {
  // Longest file name a seed record can hold.
  static constexpr size_t kMaxFileNameLength = 260;
  // Corner coordinate standing for the image's right edge (x) or bottom edge (y).
  static constexpr int32_t kFarEdge = -1;

  wxString fileName;
  float hScale = 100.0f;
  float vScale = 100.0f;
  bool scaleLocked = true;
  bool scaleSnap = true;
  // Top-left, top-right, bottom-left, bottom-right.
  TPoint quad[4] = {{0, 0}, {kFarEdge, 0}, {0, kFarEdge}, {kFarEdge, kFarEdge}};
  float repeatLeft = 0.0f;
  float repeatTop = 0.0f;
  float repeatRight = 0.0f;
  float repeatBottom = 0.0f;
  bool yBalance = true;
  bool ccBalance = false;
  uint32_t flipMask = 0;
};
