#pragma once
// Which of the best search results a cell may take.
#include <cstddef>
#include <vector>

#include "core/engine/TMatchCandidate.h"

// Number of leading candidates (sorted by ascending error) among which one is drawn at random:
// near-perfect matches (below blendThreshold) when only they are good enough, otherwise those
// within 10 % of the best imperfect one, never one beyond splitThreshold unless it is the best;
// up to splitThreshold / 2 when every candidate is near-perfect. At least 1 for a non-empty list.
size_t CandidateChoiceCount(const std::vector<TMatchCandidate>& candidates, float blendThreshold,
                            float splitThreshold);
