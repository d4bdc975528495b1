/*
 * Holds the seeds in order in one vector. Insert and Remove keep the positions contiguous, so
 * every index after the touched one shifts by one.
 */
#include "core/seed/TSeedSet.h"

#include <new>

namespace {
constexpr size_t kGrowthStep = 48;
}

bool TSeedSet::Insert(size_t index, TSeed&& seed) {
  if (index > seeds_.size()) index = seeds_.size();
  try {
    // Capacity grows in fixed steps of kGrowthStep records. A bad_alloc from reserve or insert
    // makes Insert return false.
    if (seeds_.size() == seeds_.capacity()) {
      const size_t need = seeds_.size() + 1;
      size_t grown = seeds_.capacity() + kGrowthStep;
      if (need >= grown) grown = need + kGrowthStep / 2;
      seeds_.reserve(grown);
    }
    seeds_.insert(seeds_.begin() + static_cast<ptrdiff_t>(index), std::move(seed));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TSeedSet::Remove(size_t index) {
  if (index >= seeds_.size()) return false;
  seeds_.erase(seeds_.begin() + static_cast<ptrdiff_t>(index));
  return true;
}
