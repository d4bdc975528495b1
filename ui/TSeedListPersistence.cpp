/*
 * Restores the stored seed list through the pipeline and stores the present one. Entries that were
 * not loaded are passed along so that a later save keeps them. Restore reads entries by index
 * until the store has none and adds at most kMaxEntries of them, recording failures and untried
 * entries in list order. Message turns that record into one text, and Save writes the present
 * seeds followed by the kept entries.
 */
#include "ui/TSeedListPersistence.h"

#include <wx/filename.h>

#include "ui/TSavedSeedAdapter.h"
#include "ui/TSettingsStore.h"

bool TSeedListPersistence::Available(const TSettingsStore& store) {
  TSavedSeed saved;
  // Only the entries Restore would try are checked; the first existing file ends the search.
  for (uint32_t index = 0; index < static_cast<uint32_t>(kMaxEntries) && store.ReadSavedSeed(index, saved); ++index) {
    if (wxFileName::FileExists(saved.fileName)) return true;
  }
  return false;
}

TSeedRestoreResult TSeedListPersistence::Restore(const TSettingsStore& store, TSeedPipeline& pipeline,
                                                 const TAdditionOf& additionOf) {
  TSeedRestoreResult r;
  int32_t tried = 0;
  bool stopped = false;
  TSavedSeed saved;
  // Reading goes on past the limit so that each later entry lands in notLoaded and the next Save
  // keeps it.
  for (uint32_t index = 0; store.ReadSavedSeed(index, saved); ++index) {
    // Once stopped, the loop stays stopped. For example, with 40 stored entries that all load,
    // entries 32 to 39 count as 8 untried.
    if (stopped || tried == kMaxEntries) {
      stopped = true;
      ++r.untried;
      r.notLoaded.push_back(saved);
      continue;
    }
    ++tried;
    const TSeedSettings settings = TSavedSeedAdapter::ToSettings(saved);
    TSeedAddition addition;
    // Without additionOf, the stored settings are used as they are and useAutomatic is off.
    if (additionOf) {
      addition = additionOf(settings);
    } else {
      addition.settings = settings;
      addition.useAutomatic = false;
    }
    const TSeedResult added = pipeline.AddFromFile(settings.fileName, -1, addition);
    if (added.Ok()) {
      // firstIndex comes from the first success only.
      if (r.added++ == 0) r.firstIndex = added.index;
      continue;
    }
    // The over-budget entry itself counts as untried rather than as a failure, and it is kept.
    if (added.status == TSeedStatus::kOverBudget) {
      // The later entries would not fit either.
      r.overBudget = stopped = true;
      ++r.untried;
    } else {
      // Other failures are reported with their reason, and later entries are still tried.
      r.failures.push_back({settings.fileName, added});
    }
    r.notLoaded.push_back(saved);
  }
  return r;
}

bool TSeedListPersistence::Message(const TSeedRestoreResult& result, TSeedMessage* message) {
  // Enough names to recognise the folder that went missing; the box must still fit the screen.
  constexpr size_t kNamesShown = 8;
  // Nothing to report when every tried entry loaded and none was left untried.
  if (result.failures.empty() && result.untried == 0) return false;
  std::wstring text;
  if (!result.failures.empty()) {
    text = L"These seed images of the last use could not be loaded:\n \n";
    for (size_t i = 0; i < result.failures.size() && i < kNamesShown; ++i) {
      const TSeedFileFailure& f = result.failures[i];
      const std::wstring reason = TSeedMessages::Reason(f.result, TSeedSource::kRestore, f.path);
      text += f.path + (reason.empty() ? L"" : L"\n    " + reason) + L"\n";
    }
    // For example, 11 failures show 8 names followed by "and 3 more."
    if (result.failures.size() > kNamesShown)
      text += L"and " + std::to_wstring(result.failures.size() - kNamesShown) + L" more.\n";
  }
  if (result.untried > 0) {
    if (!text.empty()) text += L" \n";
    const std::wstring count = std::to_wstring(result.untried);
    // The over-budget text reuses the preparation message for that status.
    if (result.overBudget) {
      TSeedMessage budget;
      TSeedMessages::ForPrepare(TSeedStatus::kOverBudget, &budget);
      text += budget.text + L" The last " + count + L" seed images of the list were not loaded.\n";
    } else {
      text += L"At most " + std::to_wstring(kMaxEntries) + L" seed images of the list are loaded; the last " + count +
              L" were not.\n";
    }
  }
  text += L" \nThey stay in the list of the last seeds for the next time.";
  *message = {TSeedMessages::kLoadCaption, text};
  return true;
}

int32_t TSeedListPersistence::Save(TSettingsStore& store, const TSeedSet& seeds, const std::vector<TSavedSeed>& keep) {
  std::vector<TSavedSeed> list;
  // Present seeds come first and kept entries after, so the next restore tries the loaded seeds
  // before the ones that failed.
  list.reserve(seeds.Count() + keep.size());
  for (size_t i = 0; i < seeds.Count(); ++i) list.push_back(TSavedSeedAdapter::ToSaved(seeds[i]));
  list.insert(list.end(), keep.begin(), keep.end());
  // The store skips the seeds without a file and the names it could not read back.
  return store.WriteSeedList(list);
}
