/*
 * Checks how many of the lowest-error match candidates CandidateChoiceCount offers for a random
 * draw, with a near-perfect limit of 0.0001 and a split threshold of 0.02, over table cases and an
 * empty list.
 */
#include "core/engine/TCandidateChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds candidates whose first field is the given error and whose other three fields are zero.
std::vector<TMatchCandidate> WithErrors(std::initializer_list<float> errors) {
  std::vector<TMatchCandidate> list;
  for (float e : errors) list.push_back({e, 0, 0, 0});
  return list;
}

TEST(TCandidateChoiceTest, CountOfCandidatesToDrawFrom) {
  struct TCase {
    const char* what;
    std::vector<TMatchCandidate> candidates;
    size_t expected;
  };
  const TCase cases[] = {
      {"within 10 % of the best imperfect match", WithErrors({0.004f, 0.0043f, 0.0044f, 0.0045f, 0.01f}), 3},
      {"a near-perfect one is taken with them", WithErrors({0.00005f, 0.003f, 0.0032f, 0.005f}), 3},
      {"all near-perfect: everything up to half the split threshold",
       WithErrors({0.0f, 0.00001f, 0.00009f, 0.00009f}), 4},
      {"only the near-perfect when the imperfect are beyond the split threshold",
       WithErrors({0.00001f, 0.00002f, 0.019f, 0.03f}), 2},
      {"beyond the split threshold only the best", WithErrors({0.025f, 0.026f, 0.027f}), 1},
      {"close to the split threshold: up to it", WithErrors({0.0190f, 0.0199f, 0.0201f}), 2},
      {"a single candidate", WithErrors({0.5f}), 1},
  };
  // First case: the best imperfect error 0.004 allows up to 0.0044, so 0.004, 0.0043 and 0.0044
  // count but 0.0045 does not. Sixth case: a 10 % window on 0.019 would reach 0.0209, but the
  // count stops at the 0.02 threshold.
  for (const TCase& c : cases) EXPECT_EQ(CandidateChoiceCount(c.candidates, 0.0001f, 0.02f), c.expected) << c.what;
  EXPECT_EQ(CandidateChoiceCount({}, 0.0001f, 0.02f), 0u);
}

}  // namespace
