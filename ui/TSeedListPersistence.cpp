#include "ui/TSeedListPersistence.h"

#include <vector>

#include "ui/TSavedSeedAdapter.h"
#include "ui/TSettingsStore.h"

int32_t TSeedListPersistence::Restore(const TSettingsStore& store, TSeedPipeline& pipeline) {
  int32_t added = 0;
  TSavedSeed saved;
  for (uint32_t index = 0; store.ReadSavedSeed(index, saved); ++index) {
    const TSeedSettings settings = TSavedSeedAdapter::ToSettings(saved);
    if (!pipeline.AddFromFile(settings.fileName, false, static_cast<int32_t>(index), settings).Ok()) break;
    ++added;
  }
  return added;
}

int32_t TSeedListPersistence::Save(TSettingsStore& store, const TSeedSet& seeds) {
  std::vector<TSavedSeed> list;
  list.reserve(seeds.Count());
  for (size_t i = 0; i < seeds.Count(); ++i) list.push_back(TSavedSeedAdapter::ToSaved(seeds[i]));
  // The store skips the seeds without a file and the names it could not read back.
  return store.WriteSeedList(list);
}
