#include "core/engine/TMultiResBlender3.h"

#include <algorithm>
#include <new>

#include "core/engine/TEngineContext.h"
#include "core/engine/WeightReduce.h"

namespace {
uint32_t BitLength(uint32_t n) {
  uint32_t bits = 0;
  for (; n != 0; n >>= 1) ++bits;
  return bits;
}

bool SameSize(const TBitmap3& a, const TBitmap3& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}
}  // namespace

TMultiResBlender3::TMultiResBlender3(TEngineContext* ctx) : context(ctx) {}

TMultiResBlender3::~TMultiResBlender3() = default;

uint32_t TMultiResBlender3::LevelsFor(uint32_t requested, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  const uint32_t side = static_cast<uint32_t>(std::min(width, height)) + 1;
  return std::min(requested, BitLength(side) - 1);
}

const TMultiResBlender3::TLevel* TMultiResBlender3::levelRecord(uint32_t index) const {
  return index < levelStore.size() ? levelStore[index].get() : nullptr;
}

bool TMultiResBlender3::ensureLevels(uint32_t count) {
  if (levelStore.size() >= count) return true;
  try {
    if (levelStore.capacity() < count)
      levelStore.reserve(std::max<size_t>(levelStore.capacity() + kGrowthStep, count + kGrowthStep / 2));
  } catch (...) {
    return false;
  }
  while (levelStore.size() < count) {
    std::unique_ptr<TLevel> level(new (std::nothrow) TLevel);
    if (!level) return false;
    level->oldReduced = NewBitmap3(imageKind);
    level->newReduced = NewBitmap3(imageKind);
    level->oldExpanded = NewBitmap3(imageKind);
    level->newExpanded = NewBitmap3(imageKind);
    level->oldDetail = NewBitmap3(detailKind);
    level->newDetail = NewBitmap3(detailKind);
    if (!level->oldReduced || !level->newReduced || !level->oldExpanded || !level->newExpanded ||
        !level->oldDetail || !level->newDetail)
      return false;
    levelStore.push_back(std::move(level));  // capacity reserved: cannot throw
  }
  return true;
}

void TMultiResBlender3::call(uint32_t arg0, uint32_t, uint32_t, uint32_t) { buildPyramids(arg0); }

void TMultiResBlender3::buildPyramids(uint32_t tasks) {
  if (tasks & kTaskOld)
    oldFailed = !buildImagePyramid(oldImage, &TLevel::oldReduced, &TLevel::oldExpanded, &TLevel::oldDetail);
  if (tasks & kTaskNew)
    newFailed = !buildImagePyramid(newImage, &TLevel::newReduced, &TLevel::newExpanded, &TLevel::newDetail);
  if (tasks & kTaskWeights) weightsFailed = !buildWeightPyramid();
}

bool TMultiResBlender3::buildImagePyramid(const TBitmap3* level0, std::unique_ptr<TBitmap3> TLevel::*reduced,
                                          std::unique_ptr<TBitmap3> TLevel::*expanded,
                                          std::unique_ptr<TBitmap3> TLevel::*detail) {
  if (!level0 || levels > levelStore.size()) return false;
  const TBitmap3* gaussian = level0;
  for (uint32_t i = 0; i < levels; ++i) {
    TLevel& level = *levelStore[i];
    TBitmap3& r = *(level.*reduced);
    TBitmap3& e = *(level.*expanded);
    TBitmap3& d = *(level.*detail);
    const int32_t w = gaussian->GetWidth();
    const int32_t h = gaussian->GetHeight();
    const double maxValue = gaussian->GetMaxValueExact();
    if (!r.CreateReuse((w + 1) / 2, (h + 1) / 2, maxValue) || !e.CreateReuse(w, h, maxValue) ||
        !d.CreateReuse(w, h))
      return false;
    if (!((i & 1) == 0 ? r.Reduce2xEven(*gaussian) : r.Reduce2xOdd(*gaussian))) return false;
    if (!e.Expand2x(r)) return false;
    d.Subtract(*gaussian, e);
    gaussian = &r;
  }
  return true;
}

bool TMultiResBlender3::buildWeightPyramid() {
  if (!weights || levels > levelStore.size()) return false;
  const TBitmap1Float* gaussian = weights;
  for (uint32_t i = 0; i < levels; ++i) {
    TBitmap1Float& r = levelStore[i]->weightsReduced;
    if (!r.CreateReuse((gaussian->width + 1) / 2, (gaussian->height + 1) / 2, weights->maxValue)) return false;
    if (!ReduceWeights2x(r, *gaussian, (i & 1) != 0)) return false;
    gaussian = &r;
  }
  return true;
}

// The calling thread always takes a share; the pool takes the old pyramid and, with two or
// more threads, the weights as well. Returns 0, or -1 when a dispatch or a task failed.
int32_t TMultiResBlender3::runPyramids() {
  TWorkerPool* pool = context ? &context->pool : nullptr;
  const uint32_t threads = pool ? pool->count() : 0;
  if (threads >= 2) {
    const int32_t oldSlot = pool->dispatch(this, kTaskOld);
    const int32_t weightsSlot = oldSlot >= 0 ? pool->dispatch(this, kTaskWeights) : -1;
    if (oldSlot < 0 || weightsSlot < 0) {
      pool->wait(oldSlot);  // false at once when nothing was dispatched
      return -1;
    }
    buildPyramids(kTaskNew);
    pool->wait(oldSlot);
    pool->wait(weightsSlot);
  } else if (threads == 1) {
    const int32_t oldSlot = pool->dispatch(this, kTaskOld);
    if (oldSlot < 0) return -1;
    buildPyramids(kTaskNew | kTaskWeights);
    pool->wait(oldSlot);
  } else {
    buildPyramids(kTaskAll);
  }
  return (oldFailed || newFailed || weightsFailed) ? -1 : 0;
}

bool TMultiResBlender3::collapse(TBitmap3& output) {
  for (uint32_t i = levels; i-- > 0;) {
    TLevel& level = *levelStore[i];
    if (i == levels - 1) level.oldReduced->Blend(*level.oldReduced, *level.newReduced, level.weightsReduced);
    // The finer level's old Gaussian is no longer needed and becomes the destination.
    TBitmap3& dest = i == 0 ? output : *levelStore[i - 1]->oldReduced;
    const TBitmap1Float& levelWeights = i == 0 ? *weights : levelStore[i - 1]->weightsReduced;
    if (!dest.Expand2x(*level.oldReduced)) return false;
    level.oldDetail->Blend(*level.oldDetail, *level.newDetail, levelWeights);
    dest.AddClamped(dest, *level.oldDetail);
  }
  return true;
}

int32_t TMultiResBlender3::blend(TBitmap3& output, const TBitmap3& oldIn, const TBitmap3& newIn,
                                 const TBitmap1Float& weightsIn, uint32_t requestedLevels) {
  if (imageKind == kKindUnset) {
    imageKind = output.GetSampleType();
    detailKind = output.GetSampleClass();
  }
  if (output.GetSampleType() != imageKind || oldIn.GetSampleType() != imageKind ||
      newIn.GetSampleType() != imageKind)
    return -1;
  if (!SameSize(output, oldIn) || !SameSize(output, newIn) || weightsIn.width != output.GetWidth() ||
      weightsIn.height != output.GetHeight())
    return -1;

  if (requestedLevels == 0) {
    output.BlendClamped(oldIn, newIn, weightsIn);
    return 0;
  }
  const uint32_t count = LevelsFor(requestedLevels, output.GetWidth(), output.GetHeight());
  if (count == 0) return 0;  // empty image
  if (!ensureLevels(count)) return -1;

  levels = count;
  oldImage = &oldIn;
  newImage = &newIn;
  weights = &weightsIn;
  const bool ok = runPyramids() == 0 && collapse(output);
  oldImage = newImage = nullptr;
  weights = nullptr;
  return ok ? static_cast<int32_t>(count) : -1;
}
