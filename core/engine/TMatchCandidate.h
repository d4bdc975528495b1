#pragma once
#include <cstdint>

// One searched window: the position of the target image's top-left corner in a seed level.
struct TMatchCandidate {
  float error = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t entry = -1;  // seed entry index; set in final results only
};
