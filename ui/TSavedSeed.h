#pragma once
// The settings of one seed as the settings store keeps them between runs: the file name plus the
// preparation settings, never pixels. Member defaults are the values a restored seed starts from
// before its stored keys are read.
#include <cstdint>

#include <wx/string.h>

#include "core/image/ImageTypes.h"
#include "core/seed/TSeed.h"

struct TSavedSeed {
  // Longest file name a seed record can hold.
  static constexpr size_t kMaxFileNameLength = 260;

  wxString fileName;
  float hScale = 100.0f;
  float vScale = 100.0f;
  bool scaleLocked = true;
  bool scaleSnap = true;
  // Top-left, top-right, bottom-left, bottom-right.
  TPoint quad[4] = {{0, 0},
                    {TSeedSettings::kFarEdge, 0},
                    {0, TSeedSettings::kFarEdge},
                    {TSeedSettings::kFarEdge, TSeedSettings::kFarEdge}};
  float repeatLeft = 0.0f;
  float repeatTop = 0.0f;
  float repeatRight = 0.0f;
  float repeatBottom = 0.0f;
  bool yBalance = true;
  bool ccBalance = false;
  uint32_t flipMask = 0;
};
