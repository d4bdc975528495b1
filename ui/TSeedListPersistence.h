#pragma once
// The seed list kept between runs: the seeds of the last run are added again from their files
// and settings, and the present seeds are stored for the next run.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/seed/TSeedMessages.h"
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"
#include "ui/TSavedSeed.h"

class TSettingsStore;

// What a restore did. The entries it did not load are handed back so that storing the list
// again keeps them for a later run.
struct TSeedRestoreResult {
  int32_t added = 0;
  int32_t firstIndex = -1;                  // where the first added seed went
  std::vector<TSeedFileFailure> failures;   // stored files that could not be added, in list order
  std::vector<TSavedSeed> notLoaded;        // failures and entries beyond the limit, in list order
  // Entries left untried at the end of the list: the seeds' memory budget was reached, or
  // kMaxEntries were tried.
  int32_t untried = 0;
  bool overBudget = false;
};

class TSeedListPersistence {
public:
  // Stored entries a restore tries at most: a seed list is a handful of photographs, and each
  // one costs its analysis and some ten megabytes.
  static constexpr int32_t kMaxEntries = 32;

  // Whether one of the entries a restore would try names an existing file.
  static bool Available(const TSettingsStore& store);

  // What a stored seed is added with; by default its stored settings on the restore path.
  using TAdditionOf = std::function<TSeedAddition(const TSeedSettings& stored)>;

  // Appends the stored seeds (indices 0, 1, ... up to the first missing or empty name) with
  // their stored settings. An entry that cannot be added is skipped and reported; the restore
  // stops when the seeds' memory budget is reached or kMaxEntries entries were tried.
  static TSeedRestoreResult Restore(const TSettingsStore& store, TSeedPipeline& pipeline,
                                    const TAdditionOf& additionOf = nullptr);

  // The one message about the entries a restore did not load (caption "Error loading seed
  // image"): the files that could not be read with their reasons, and why the rest was left
  // untried. False when every entry was loaded.
  static bool Message(const TSeedRestoreResult& result, TSeedMessage* message);

  // Stores the seeds that have a file, then the entries of keep (stored entries a restore did
  // not load), without gaps, and an empty name after the last; writes nothing when there are
  // none (the stored list stays). A name longer than a seed record holds is skipped too, since
  // it could not be read back. Returns the number stored, -1 when a write failed.
  static int32_t Save(TSettingsStore& store, const TSeedSet& seeds, const std::vector<TSavedSeed>& keep = {});
};
