#pragma once
// The seed list kept between runs: the seeds of the last run are added again from their files
// and settings, and the present seeds are stored for the next run.
#include <cstdint>

#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"

class TSettingsStore;

class TSeedListPersistence {
public:
  // Adds the stored seeds at indices 0, 1, ... with their stored settings. Stops at the first
  // missing or empty name and at the first seed that cannot be added (no message); seeds added
  // before stay. Returns the number added.
  static int32_t Restore(const TSettingsStore& store, TSeedPipeline& pipeline);

  // Stores the seeds that have a file, without gaps, and an empty name after the last; writes
  // nothing when none has (the stored list stays). A name longer than a seed record holds is
  // skipped too, since it could not be read back. Returns the number stored, -1 when a write
  // failed.
  static int32_t Save(TSettingsStore& store, const TSeedSet& seeds);
};
