#pragma once
// The seed settings a script may set for every seed of a call, from the procedure's options text:
// `key=value` pairs separated by ';' (blanks around keys and values are ignored). Keys:
//   scale=H[,V]         seed scale in percent, 40..240, used as given (not snapped)
//   light=on|off        light equalisation
//   color=on|off        colour equalisation
//   symmetry=LIST       extra seed variants: none, or a comma list of horizontal, vertical, both
//   pattern=MODE        repeat period: auto, none, detected or WxH in seed pixels
// A key that is not given leaves each seed's stored or automatic setting.
#include <cstdint>
#include <string>

#include "core/seed/TPatternPolicy.h"

struct TGimpSeedOptions {
  static constexpr float kMinScale = 40.0f;
  static constexpr float kMaxScale = 240.0f;

  bool scaleGiven = false;
  float hScale = 100.0f, vScale = 100.0f;
  bool lightGiven = false;
  bool light = true;
  bool colorGiven = false;
  bool color = false;
  bool symmetryGiven = false;
  uint32_t flipMask = 0;
  bool patternGiven = false;
  TPatternChoice pattern;

  // False with *error naming the pair at fault; *options is then unchanged.
  static bool Parse(const std::string& text, TGimpSeedOptions* options, std::string* error);
};
