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
  for (size_t i = 0; i < seeds.Count(); ++i) {
    const TSeed& seed = seeds[i];
    if (!seed.HasFile() || seed.fileName.size() > TSavedSeed::kMaxFileNameLength) continue;
    list.push_back(TSavedSeedAdapter::ToSaved(seed));
  }
  return store.WriteSeedList(list);
}
