#pragma once
// The ordered array of loaded seeds.
#include <cstddef>
#include <vector>

#include "core/seed/TSeed.h"

class TSeedSet {
public:
  // Puts the record at index (records from there on move up). False, leaving the set
  // unchanged, when the storage cannot grow.
  bool Insert(size_t index, TSeed&& seed);
  // Removes (and destroys) the record at index; false for an index outside the set.
  bool Remove(size_t index);
  void Clear() { seeds_.clear(); }

  size_t Count() const { return seeds_.size(); }
  bool Empty() const { return seeds_.empty(); }
  TSeed& operator[](size_t i) { return seeds_[i]; }
  const TSeed& operator[](size_t i) const { return seeds_[i]; }

private:
  std::vector<TSeed> seeds_;
};
