/*
 * Finds the small rotation at which parallel sheared lines across a grey image differ most from
 * one line to the next. Prepare builds per-row prefix sums, so LineScore can sum a sheared line as
 * a few range differences. Search scans the angle range in 0.2-degree steps, refines the best two
 * angles, rejects an ambiguous pair, and reports confidence against the mean coarse score. Search
 * and LineScore reuse sums_ and cuts_, which Prepare sizes.
 */
#include "core/seed/TSkewSearch.h"

#include <cmath>
#include <cstdlib>
#include <new>

bool TSkewSearch::Prepare(const TBitmap1U8& image) {
  width_ = image.width;
  height_ = image.height;
  try {
    // Each row holds width + 1 sums, with entry 0 left at zero, so columns [a, b) sum to p[b] -
    // p[a]. sums_ holds one entry per possible line, and cuts_ can hold at most height + 2 column
    // boundaries.
    prefix_.assign(static_cast<size_t>(height_) * (width_ + 1), 0);
    sums_.resize(static_cast<size_t>(height_));
    cuts_.reserve(static_cast<size_t>(height_) + 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y = 0; y < height_; ++y) {
    const uint8_t* row = image.Row(y);
    uint32_t* p = prefix_.data() + static_cast<size_t>(y) * (width_ + 1);
    uint32_t s = 0;
    for (int32_t x = 0; x < width_; ++x) {
      s += row[x];
      p[x + 1] = s;
    }
  }
  return true;
}

uint64_t TSkewSearch::LineScore(float angleDegrees) const {
  const int32_t w = width_, h = height_;
  // The slope is stored in 16.16 fixed point, and shear is the total row offset across the width.
  // For example, step 655 over w = 1000 gives a shear of 655000 / 65536 = 9. At angle 0, the
  // single range covers all columns, so the lines are plain rows.
  const int32_t slope = static_cast<int32_t>(-std::sin(angleDegrees * 0.017453292f) * 65536.0f);
  const int64_t step = std::abs(slope);
  const int32_t shear = static_cast<int32_t>(static_cast<int64_t>(w) * step / 65536);
  // Lines must fit within the image height, so a steep angle on a short image scores 0.
  if (shear >= h || w <= 0) return 0;
  const int32_t lines = h - shear;

  // Column ranges of constant row offset k = floor(x * |slope| / 2^16): cuts_[k] is the first
  // column of range k. A line of a positive slope starting at row r runs through row r + k,
  // one of a negative slope climbs from row r + shear through row r + shear - k.
  cuts_.clear();
  cuts_.push_back(0);
  int64_t pos = 0;
  for (int32_t x = 0; x < w; ++x, pos += step) {
    while ((pos >> 16) >= static_cast<int64_t>(cuts_.size())) cuts_.push_back(x);
  }
  const int32_t ranges = static_cast<int32_t>(cuts_.size());
  cuts_.push_back(w);

  const size_t pitch = static_cast<size_t>(w) + 1;
  for (int32_t r = 0; r < lines; ++r) {
    uint32_t sum = 0;
    for (int32_t k = 0; k < ranges; ++k) {
      const int32_t row = slope < 0 ? r + shear - k : r + k;
      const uint32_t* p = prefix_.data() + static_cast<size_t>(row) * pitch;
      sum += p[cuts_[k + 1]] - p[cuts_[k]];
    }
    sums_[r] = sum;
  }
  uint64_t score = 0;
  for (int32_t r = 1; r < lines; ++r) {
    // Lines that follow rows of structure change sum sharply from one line to the next, so the
    // aligned angle gives the largest total. The subtraction and square are done in uint32
    // arithmetic.
    const uint32_t d = sums_[r] - sums_[r - 1];
    score += static_cast<uint32_t>(d * d);
  }
  return score;
}

TSkewResult TSkewSearch::Search(const TBitmap1U8& image, float maxAngle) {
  TSkewResult result;
  if (image.width < kMinSide || image.height < kMinSide || !(maxAngle > 0)) return result;
  TSkewSearch search;
  if (!search.Prepare(image)) return result;

  const int32_t from = static_cast<int32_t>(std::lround(-10.0f * maxAngle));
  const int32_t to = static_cast<int32_t>(std::lround(10.0f * maxAngle));
  float best = 0, second = 0;
  uint64_t bestScore = 0, secondScore = 0, zeroScore = 0, sum = 0;
  uint32_t count = 0;
  bool sawZero = false, haveSecond = false;
  // The coarse scan covers every 0.2 degrees. For maxAngle 5, it runs from -50 to 50 tenths, which
  // is 51 angles including 0. When from is odd, 0 is skipped, and its score is taken separately.
  for (int32_t tenth = from; tenth <= to; tenth += 2) {
    const float angle = static_cast<float>(tenth) * 0.1f;
    const uint64_t s = search.LineScore(angle);
    sum += s;
    if (tenth == 0) {
      zeroScore = s;
      sawZero = true;
    }
    if (count == 0 || s > bestScore) {
      if (count > 0) {
        second = best;
        secondScore = bestScore;
        haveSecond = true;
      }
      best = angle;
      bestScore = s;
    } else if (!haveSecond || s > secondScore) {
      second = angle;
      secondScore = s;
      haveSecond = true;
    }
    ++count;
  }
  if (!sawZero) zeroScore = search.LineScore(0.0f);

  static const float kSteps[6] = {-0.15f, -0.10f, -0.05f, 0.05f, 0.10f, 0.15f};
  auto refine = [&search](float& angle, uint64_t& score) {
    const float centre = angle;
    for (float step : kSteps) {
      const uint64_t s = search.LineScore(centre + step);
      // Only a strictly higher score moves the angle, so ties keep the coarse angle.
      if (s > score) {
        score = s;
        angle = centre + step;
      }
    }
  };
  refine(best, bestScore);
  if (haveSecond) {
    refine(second, secondScore);
    if (secondScore > bestScore) {
      std::swap(best, second);
      std::swap(bestScore, secondScore);
    }
    // Two far-apart angles of nearly equal score with a valley between them: ambiguous.
    if (std::fabs(best - second) >= 0.25f && secondScore >= bestScore * 9 / 10) {
      const uint64_t middle = search.LineScore((best + second) * 0.5f);
      if (middle < bestScore * 9 / 10) return TSkewResult{};
    }
  }
  // If the best angle scores no higher than no rotation, the result is 0.
  result.angle = bestScore == zeroScore ? 0.0f : best;
  const double mean = static_cast<double>(sum) / count;
  // Confidence is measured against the mean coarse score; a refined best can lift the ratio. For
  // example, a best of 3000 over a mean of 1000 gives 3.
  result.confidence = mean > 0 ? static_cast<float>(static_cast<double>(bestScore) / mean) : 0.0f;
  return result;
}
