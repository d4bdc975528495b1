/*
 * Gives tests read access to TSynthesizer's internal state through static functions: the seed
 * entries and search arrays filled by addSeed, the minimum seed size, and the grids, candidates
 * and layout numbers left by generate. Containers come back as const references, scalar values by
 * value.
 */
#pragma once
// Read access to the synthesizer's working state for the tests.
#include <cstdint>
#include <vector>

#include "core/engine/TSynthesizer.h"

class TSynthesizerTestAccess {
public:
  // The reference lives only as long as the synthesizer, and reset empties the seed list it refers
  // to.
  static const std::vector<TSeedEntry>& Seeds(const TSynthesizer& s) { return s.seeds; }
  static const TSearchArrayList& SearchArrays(const TSynthesizer& s) { return s.searchArrays; }
  static uint32_t MinSeedWidth(const TSynthesizer& s) { return s.minSeedWidth; }
  static uint32_t MinSeedHeight(const TSynthesizer& s) { return s.minSeedHeight; }
  static const std::vector<TPatchGrid>& Grids(const TSynthesizer& s) { return s.grids; }
  static const std::vector<TMatchCandidate>& Candidates(const TSynthesizer& s) { return s.candidates; }
  static uint32_t BorderX(const TSynthesizer& s) { return s.borderX; }
  static uint32_t SplitLimitX(const TSynthesizer& s) { return s.splitLimitX; }
  static int32_t BlendMargin(const TSynthesizer& s) { return s.blendMargin; }
  static uint32_t TotalPatches(const TSynthesizer& s) { return s.totalPatches; }
  static int32_t FirstPatchX(const TSynthesizer& s) { return s.firstPatchX; }
  static int32_t FirstPatchY(const TSynthesizer& s) { return s.firstPatchY; }
};
