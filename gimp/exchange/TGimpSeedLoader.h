#pragma once
// Brings the seeds of a call into a seed set: the given files with the automatic analysis (the
// period decided without asking anyone), or the seeds of the last use with their stored settings;
// the call's seed options replace what they name in either case.
#include <cstdint>
#include <string>

#include "core/seed/TSeedPipeline.h"
#include "gimp/exchange/TGimpSeedOptions.h"
#include "ui/TSeedListPersistence.h"

class TSettingsStore;

class TGimpSeedLoader {
public:
  // The pipeline (with its canvas size set) must outlive the loader.
  TGimpSeedLoader(TSeedPipeline& pipeline, const TGimpSeedOptions& options);

  // Appends the seed in the file at path (UTF-8); false with *error saying which file and why.
  bool AddFile(const std::string& path, std::string* error);
  // Appends the stored seeds of the last use, skipping those that cannot be added (they are
  // handed back in the result's notLoaded, to be stored again).
  TSeedRestoreResult AddStored(const TSettingsStore& store);

private:
  // settings with the options applied; fills the parts of addition the options decide.
  TSeedAddition Addition(const TSeedSettings& settings, bool automatic) const;

  TSeedPipeline& pipeline_;
  TGimpSeedOptions options_;
};
