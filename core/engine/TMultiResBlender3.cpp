/*
 * Blends two images by multi-resolution splines and shares the pyramid work with the worker pool.
 * beginBlend checks the inputs, makes enough level records and opens the old and new image
 * pyramids as task bits; pool items and the calling thread claim these one at a time. finishBlend
 * builds the weights' pyramid, claims any image task still open, waits and collapses. The collapse
 * walks from the coarsest blended Gaussian up to full size, expanding and adding each level's
 * blended details, while the finest level's detail blend runs as a further claimable task. Level
 * images persist in levelStore across blends, and openTasks, slots and the failure flags are
 * shared with the pool items.
 */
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
  // side is at least 2 here, so the subtraction cannot wrap. For example, a 6 x 9 image gives side
  // 7, bit length 3 and at most 2 levels, and a 7 x 9 image gives side 8 and at most 3.
  const uint32_t side = static_cast<uint32_t>(std::min(width, height)) + 1;
  return std::min(requested, BitLength(side) - 1);
}

const TMultiResBlender3::TLevel* TMultiResBlender3::levelRecord(uint32_t index) const {
  return index < levelStore.size() ? levelStore[index].get() : nullptr;
}

bool TMultiResBlender3::ensureLevels(uint32_t count) {
  if (levelStore.size() >= count) return true;
  try {
    // For example, from capacity 0 a request for 5 reserves max(48, 29) = 48 entries. Only the
    // reserve can throw, and when it does the store is left unchanged.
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

void TMultiResBlender3::call(uint32_t arg0, uint32_t, uint32_t, uint32_t) { buildClaimed(arg0); }

void TMultiResBlender3::buildPyramids(uint32_t tasks) {
  if (tasks & kTaskOld)
    oldFailed = !buildImagePyramid(oldImage, &TLevel::oldReduced, &TLevel::oldExpanded, &TLevel::oldDetail);
  if (tasks & kTaskNew)
    newFailed = !buildImagePyramid(newImage, &TLevel::newReduced, &TLevel::newExpanded, &TLevel::newDetail);
  if (tasks & kTaskWeights) weightsFailed = !buildWeightPyramid();
  // Level 0's details are full size, so they use the unreduced weights, and the blended result
  // replaces oldDetail.
  if (tasks & kTaskFinestDetails) {
    TLevel& finest = *levelStore[0];
    finest.oldDetail->Blend(*finest.oldDetail, *finest.newDetail, *weights);
  }
}

// The member pointers choose the old or the new work images, so either pyramid is built here and
// the two pyramids touch disjoint images.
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
    // Each level halves with rounding up, e.g. 5 x 3 to 3 x 2, and the reduced image is then
    // expanded back to 5 x 3. The detail image gets no maximum.
    if (!r.CreateReuse((w + 1) / 2, (h + 1) / 2, maxValue) || !e.CreateReuse(w, h, maxValue) ||
        !d.CreateReuse(w, h))
      return false;
    if (!((i & 1) == 0 ? r.Reduce2xEven(*gaussian) : r.Reduce2xOdd(*gaussian))) return false;
    if (!e.Expand2x(r)) return false;
    // Detail is the Gaussian minus the expanded reduction, so the collapse gets the Gaussian back
    // by expanding and adding.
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

uint32_t TMultiResBlender3::claimTask(uint32_t tasks) {
  uint32_t open = openTasks.load(std::memory_order_relaxed);
  for (;;) {
    const uint32_t mine = open & tasks;
    if (mine == 0) return 0;
    const uint32_t task = mine & (~mine + 1);  // the lowest: the old image's pyramid first
    // A failed exchange reloads open and the loop retries, so each bit goes to one caller only;
    // e.g. open 3 with tasks 3 claims 1.
    if (openTasks.compare_exchange_weak(open, open & ~task, std::memory_order_acq_rel)) return task;
  }
}

void TMultiResBlender3::buildClaimed(uint32_t tasks) {
  for (uint32_t task; (task = claimTask(tasks)) != 0;) buildPyramids(task);
}

void TMultiResBlender3::waitForPool() {
  for (int32_t& slot : slots) {
    if (slot >= 0) context->pool.wait(slot);
    slot = -1;
  }
}

// The finest level's details, the largest, are blended on the pool while this thread works up
// from the coarsest level; it takes them up itself when no pool thread has yet.
bool TMultiResBlender3::collapse(TBitmap3& output) {
  openTasks.store(kTaskFinestDetails, std::memory_order_relaxed);
  TWorkerPool* pool = context ? &context->pool : nullptr;
  // When dispatch fails the slot stays -1, and the task stays open for this thread to take up at
  // level 0.
  if (pool && pool->count() > 0) slots[0] = pool->dispatch(this, kTaskFinestDetails);
  bool ok = true;
  // With 3 levels, i = 2 blends the level-3 Gaussians in levelStore[2], expands them into
  // levelStore[1]->oldReduced and adds level 2's blended details. i = 1 does the same into
  // levelStore[0]->oldReduced, and i = 0 into output.
  for (uint32_t i = levels; i-- > 0 && ok;) {
    TLevel& level = *levelStore[i];
    if (i == levels - 1) level.oldReduced->Blend(*level.oldReduced, *level.newReduced, level.weightsReduced);
    // The finer level's old Gaussian is no longer needed and becomes the destination.
    TBitmap3& dest = i == 0 ? output : *levelStore[i - 1]->oldReduced;
    ok = dest.Expand2x(*level.oldReduced);
    if (!ok) break;
    if (i > 0) {
      level.oldDetail->Blend(*level.oldDetail, *level.newDetail, levelStore[i - 1]->weightsReduced);
    } else {
      // Level 0's blended details must be complete before they are added.
      buildClaimed(kTaskFinestDetails);
      waitForPool();
    }
    dest.AddClamped(dest, *level.oldDetail);
  }
  // After an early break the task may still be open or running; closing it and then waiting keeps
  // pool items off the level images.
  openTasks.store(0, std::memory_order_relaxed);
  waitForPool();
  return ok;
}

int32_t TMultiResBlender3::blend(TBitmap3& output, const TBitmap3& oldIn, const TBitmap3& newIn,
                                 const TBitmap1Float& weightsIn, uint32_t requestedLevels) {
  if (imageKind == kKindUnset) {
    imageKind = output.GetSampleType();
    detailKind = output.GetSampleClass();
  }
  if (output.GetSampleType() != imageKind || !SameSize(output, newIn) || weightsIn.width != output.GetWidth() ||
      weightsIn.height != output.GetHeight())
    return -1;
  if (beginBlend(oldIn, newIn, requestedLevels) < 0) return -1;
  return finishBlend(output, weightsIn);
}

// The image pyramids go to up to two pool threads, which take them up one at a time; the
// calling thread builds the weights' pyramid in finishBlend and then whatever is still open.
int32_t TMultiResBlender3::beginBlend(const TBitmap3& oldIn, const TBitmap3& newIn, uint32_t requestedLevels) {
  // A failed begin leaves started false, so finishBlend then returns -1 and abandonBlend does
  // nothing.
  started = false;
  if (imageKind == kKindUnset) {
    imageKind = newIn.GetSampleType();
    detailKind = newIn.GetSampleClass();
  }
  if (oldIn.GetSampleType() != imageKind || newIn.GetSampleType() != imageKind || !SameSize(oldIn, newIn)) return -1;
  plain = requestedLevels == 0;
  const uint32_t count = plain ? 0 : LevelsFor(requestedLevels, newIn.GetWidth(), newIn.GetHeight());
  if (count > 0 && !ensureLevels(count)) return -1;

  levels = count;
  oldImage = &oldIn;
  newImage = &newIn;
  weights = nullptr;
  oldFailed = newFailed = weightsFailed = false;
  openTasks.store(count > 0 ? kTaskOld | kTaskNew : 0, std::memory_order_relaxed);
  TWorkerPool* pool = context ? &context->pool : nullptr;
  const uint32_t items = count > 0 && pool ? std::min<uint32_t>(pool->count(), 2) : 0;
  for (uint32_t i = 0; i < items; ++i) {
    slots[i] = pool->dispatch(this, kTaskOld | kTaskNew);
    // Clearing the bits stops items that have not yet started, and waiting covers the ones already
    // running.
    if (slots[i] < 0) {
      openTasks.store(0, std::memory_order_relaxed);  // an item already running stops after its task
      waitForPool();
      oldImage = newImage = nullptr;
      return -1;
    }
  }
  started = true;
  return static_cast<int32_t>(count);
}

void TMultiResBlender3::abandonBlend() {
  if (!started) return;
  started = false;
  openTasks.store(0, std::memory_order_relaxed);
  waitForPool();
  oldImage = newImage = nullptr;
}

int32_t TMultiResBlender3::finishBlend(TBitmap3& output, const TBitmap1Float& weightsIn) {
  if (!started) return -1;
  if (output.GetSampleType() != imageKind || !SameSize(output, *newImage) || weightsIn.width != output.GetWidth() ||
      weightsIn.height != output.GetHeight()) {
    abandonBlend();
    return -1;
  }
  started = false;
  int32_t result = 0;
  if (plain) {
    output.BlendClamped(*oldImage, *newImage, weightsIn);
  } else if (levels > 0) {  // none for an empty image
    weights = &weightsIn;
    buildPyramids(kTaskWeights);
    buildClaimed(kTaskOld | kTaskNew);
    waitForPool();
    // The flags are read only after waitForPool. The collapse reads only level images and the
    // weights, so output may be one of the inputs.
    result = !oldFailed && !newFailed && !weightsFailed && collapse(output) ? static_cast<int32_t>(levels) : -1;
  }
  oldImage = newImage = nullptr;
  weights = nullptr;
  return result;
}
