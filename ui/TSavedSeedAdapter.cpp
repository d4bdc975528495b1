#include "ui/TSavedSeedAdapter.h"

TSavedSeed TSavedSeedAdapter::ToSaved(const TSeedSettings& seed) {
  TSavedSeed saved;
  saved.fileName = wxString(seed.fileName);
  saved.hScale = seed.hScale;
  saved.vScale = seed.vScale;
  saved.scaleLocked = seed.scaleLocked;
  saved.scaleSnap = seed.scaleSnap;
  for (int i = 0; i < 4; ++i) saved.quad[i] = seed.quad[i];
  saved.repeatLeft = seed.repeatLeft;
  saved.repeatTop = seed.repeatTop;
  saved.repeatRight = seed.repeatRight;
  saved.repeatBottom = seed.repeatBottom;
  saved.yBalance = seed.yBalance;
  saved.ccBalance = seed.ccBalance;
  saved.flipMask = seed.flipMask;
  return saved;
}

TSeedSettings TSavedSeedAdapter::ToSettings(const TSavedSeed& saved) {
  TSeedSettings seed;
  seed.fileName = saved.fileName.ToStdWstring();
  seed.hScale = saved.hScale;
  seed.vScale = saved.vScale;
  seed.scaleLocked = saved.scaleLocked;
  seed.scaleSnap = saved.scaleSnap;
  for (int i = 0; i < 4; ++i) seed.quad[i] = seed.autoQuad[i] = saved.quad[i];
  seed.repeatLeft = saved.repeatLeft;
  seed.repeatTop = saved.repeatTop;
  seed.repeatRight = saved.repeatRight;
  seed.repeatBottom = saved.repeatBottom;
  seed.yBalance = saved.yBalance;
  seed.ccBalance = saved.ccBalance;
  seed.flipMask = saved.flipMask;
  return seed;
}
