/*
 * Counts the leading sorted candidates open to random choice, from a threshold derived from the
 * first candidate at or above blendThreshold.
 */
#include "core/engine/TCandidateChoice.h"

size_t CandidateChoiceCount(const std::vector<TMatchCandidate>& candidates, float blendThreshold,
                            float splitThreshold) {
  if (candidates.empty()) return 0;
  float e1 = 0;
  for (const TMatchCandidate& c : candidates) {
    if (c.error >= blendThreshold) {
      e1 = c.error;
      break;
    }
  }
  // With blend 0.01, split 0.02 and errors 0.005, 0.012, 0.013, 0.03, e1 is 0.012 and t is 0.0132,
  // so the count is 3.
  float t = 1.1f * e1;
  if (t > splitThreshold) t = candidates[0].error < blendThreshold ? 1.1f * blendThreshold : splitThreshold;
  if (e1 < blendThreshold) t = splitThreshold * 0.5f;
  size_t n = 0;
  while (n < candidates.size() && candidates[n].error <= t) ++n;
  return n > 0 ? n : 1;
}
