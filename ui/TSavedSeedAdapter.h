#pragma once
// Conversion between a seed record's settings and the form the settings store keeps.
#include "core/seed/TSeed.h"
#include "ui/TSavedSeed.h"

class TSavedSeedAdapter {
public:
  // The stored part of a seed: file name, scales, lock, snap, quad, repeat cell, balance, flips.
  static TSavedSeed ToSaved(const TSeedSettings& seed);
  // Settings to add a restored seed with; fields the store does not keep have their defaults.
  static TSeedSettings ToSettings(const TSavedSeed& saved);
};
