#pragma once
// Which repeat period a seed is generated with when nobody can be asked: the detected one only
// when the detection verified it, none, the detected one as it is, or one given by hand. The
// pattern lock of the synthesis holds every patch to the period, so a wrong period costs more
// than none.
#include <cstdint>
#include <string>

#include "core/seed/TPatternDetector.h"
#include "core/seed/TSeed.h"

enum class TPatternMode : int32_t {
  kAuto = 0,      // the detected periods when verified, otherwise none
  kNone = 1,      // no period
  kDetected = 2,  // whatever the detection gave
  kGiven = 3,     // the given periods
};

struct TPatternChoice {
  TPatternMode mode = TPatternMode::kAuto;
  // kGiven: periods in pixels of the seed's photograph; 0 for no period in that direction.
  float width = 0, height = 0;
};

struct TPatternDecision {
  float periodX = 0, periodY = 0;  // straightImage pixels; 0 for none
  const char* used = "none";       // "none", "detected" or "given"
  const char* reason = "";         // why, for a report
};

class TPatternPolicy {
public:
  // Parses "auto", "none", "detected" or "WxH" (non-negative numbers, 0 for no period in that
  // direction). False for anything else.
  static bool Parse(const std::string& text, TPatternChoice* choice);

  // The periods for seed, whose automatic analysis has run (repeat cell, needsGridPattern,
  // straightImage). detector checks a one-way period in auto mode.
  static TPatternDecision Decide(const TSeed& seed, const TPatternChoice& choice, TPatternDetector& detector);

  // Sets the repeat cell of settings to the decided periods, starting at a whole number of
  // periods near the middle of an image of that size (as detection places it).
  static void ApplyCell(TSeedSettings& settings, const TPatternDecision& decision, int32_t width, int32_t height);
};
