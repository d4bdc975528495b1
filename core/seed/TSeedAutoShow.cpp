/*
 * Each rule opens its dialog only the first time it is checked for a seed: it marks the seed
 * before deciding, so every later check returns false, and a null seed returns false too.
 */
#include "core/seed/TSeedAutoShow.h"

bool TSeedAutoShow::Straighten(TSeedSettings* seed, int32_t mode) {
  if (!seed || seed->straightenShown) return false;
  seed->straightenShown = true;
  return mode == kStraightenEachSeed;
}

bool TSeedAutoShow::PatternGrid(TSeedSettings* seed, int32_t mode) {
  if (!seed || seed->gridShown) return false;
  seed->gridShown = true;
  return mode == kGridAlways || (mode == kGridWhenNeeded && seed->needsGridPattern);
}
