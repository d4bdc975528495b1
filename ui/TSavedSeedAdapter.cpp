/*
 * Converts a seed's settings to the record the settings store keeps and back. One template copies
 * the fields both types name alike, so only the file name needs converting between wxString and
 * std::wstring.
 */
#include "ui/TSavedSeedAdapter.h"

namespace {

// Copies the stored fields other than the file name; both records name them alike.
template <typename From, typename To>
void CopyStoredFields(const From& from, To& to) {
  to.hScale = from.hScale;
  to.vScale = from.vScale;
  to.scaleLocked = from.scaleLocked;
  to.scaleSnap = from.scaleSnap;
  for (int i = 0; i < 4; ++i) to.quad[i] = from.quad[i];
  to.repeatLeft = from.repeatLeft;
  to.repeatTop = from.repeatTop;
  to.repeatRight = from.repeatRight;
  to.repeatBottom = from.repeatBottom;
  to.yBalance = from.yBalance;
  to.ccBalance = from.ccBalance;
  to.flipMask = from.flipMask;
}

}  // namespace

TSavedSeed TSavedSeedAdapter::ToSaved(const TSeedSettings& seed) {
  TSavedSeed saved;
  saved.fileName = wxString(seed.fileName);
  CopyStoredFields(seed, saved);
  return saved;
}

TSeedSettings TSavedSeedAdapter::ToSettings(const TSavedSeed& saved) {
  TSeedSettings seed;
  seed.fileName = saved.fileName.ToStdWstring();
  CopyStoredFields(saved, seed);
  // autoQuad is not stored, so a restored seed starts with its automatic corners equal to its
  // stored corners.
  for (int i = 0; i < 4; ++i) seed.autoQuad[i] = seed.quad[i];
  return seed;
}
