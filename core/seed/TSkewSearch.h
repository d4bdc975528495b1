#pragma once
// Small-rotation search of a grey image: the angle at which sheared lines across the image
// differ most from one line to the next (rows of bricks, planks, tiles line up with it).
#include <cstdint>
#include <vector>

#include "core/image/TBitmap1Core.h"

struct TSkewResult {
  float angle = 0;       // degrees, positive when horizontal structure rises to the right
  float confidence = 0;  // best line score over the mean score of the coarse scan
};

class TSkewSearch {
public:
  // Searches -maxAngle..maxAngle degrees. Images narrower or lower than kMinSide pixels get
  // angle 0 and confidence 0, and so does a search that runs out of memory.
  static TSkewResult Search(const TBitmap1U8& image, float maxAngle);

  // Prepares the line sums of image (row prefix sums); false when memory runs out.
  bool Prepare(const TBitmap1U8& image);
  // Sum over consecutive sheared lines of the squared difference of their pixel sums (each
  // square a wrapping 32-bit product); 0 when the shear reaches the image height.
  uint64_t LineScore(float angleDegrees) const;

  static constexpr int32_t kMinSide = 128;

private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> prefix_;  // height rows of width + 1 running sums
  mutable std::vector<uint32_t> sums_;
  mutable std::vector<int32_t> cuts_;
};
