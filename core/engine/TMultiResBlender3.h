#pragma once
// Multi-resolution spline blend of two three-channel images under a float weight image:
// Laplacian pyramids of the old and new content are mixed level by level with the reduced
// weights and collapsed again. The three pyramids are built on the worker pool and the
// calling thread at once; the result does not depend on the number of pool threads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/TThreadCallable.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

class TEngineContext;

class TMultiResBlender3 : public TThreadCallable {
public:
  static constexpr uint32_t kGrowthStep = 48;
  static constexpr int32_t kKindUnset = 255;
  // Task bits of buildPyramids.
  static constexpr uint32_t kTaskOld = 1;
  static constexpr uint32_t kTaskNew = 2;
  static constexpr uint32_t kTaskWeights = 4;
  static constexpr uint32_t kTaskAll = kTaskOld | kTaskNew | kTaskWeights;
  // Not a pyramid: the blend of the finest level's details, which the collapse needs last.
  static constexpr uint32_t kTaskFinestDetails = 8;

  // Work images of level i (level 0 is full size).
  struct TLevel {
    std::unique_ptr<TBitmap3> oldReduced;   // old Gaussian of level i + 1; reused by the collapse
    std::unique_ptr<TBitmap3> newReduced;   // new Gaussian of level i + 1
    TBitmap1Float weightsReduced;           // weight Gaussian of level i + 1
    std::unique_ptr<TBitmap3> oldExpanded;  // oldReduced expanded to level i's size
    std::unique_ptr<TBitmap3> newExpanded;
    std::unique_ptr<TBitmap3> oldDetail;    // old Gaussian of level i minus oldExpanded
    std::unique_ptr<TBitmap3> newDetail;
  };

  // context gives the worker pool; null runs everything on the calling thread.
  explicit TMultiResBlender3(TEngineContext* context);
  ~TMultiResBlender3() override;
  TMultiResBlender3(const TMultiResBlender3&) = delete;
  TMultiResBlender3& operator=(const TMultiResBlender3&) = delete;

  // output = blend of oldImage and newImage, weights giving newImage's share (0 to 1).
  // All four have the same size; output may be newImage or oldImage. The sample type of the
  // first output is kept for the blender's life. Returns the levels used (0 is a plain
  // clamped per-pixel blend), or -1 without touching the output when the images do not
  // match, work storage cannot be made, a pyramid step fails (unsupported sample type) or
  // the pool has no free slot.
  int32_t blend(TBitmap3& output, const TBitmap3& oldImage, const TBitmap3& newImage, const TBitmap1Float& weights,
                uint32_t requestedLevels);
  // blend in two halves, for a caller that computes the weights meanwhile: beginBlend starts the
  // pyramids of the two images on the pool; finishBlend builds the weights' pyramid, builds any
  // image pyramid no pool thread has taken up, waits for the pool and collapses into output.
  // Between the two the images must not change (reading them is fine). beginBlend returns the
  // levels the blend will use, or -1 (nothing left running) when the images do not match, work
  // storage cannot be made or the pool has no free slot. After a begin that returned 0 or more,
  // finishBlend must follow; it returns what blend would, and -1 without touching the output
  // when the weights do not fit or a pyramid failed. The result is blend's, byte for byte.
  int32_t beginBlend(const TBitmap3& oldImage, const TBitmap3& newImage, uint32_t requestedLevels);
  int32_t finishBlend(TBitmap3& output, const TBitmap1Float& weights);
  // Ends a begun blend without a result: waits for the pool. Nothing happens without one.
  void abandonBlend();

  // Builds, one after another, the pyramids among the task bits arg0 that no other thread has
  // taken up yet; the pool calls this.
  void call(uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3) override;
  // Builds the pyramids of the current blend selected by the task bits; the tasks touch
  // disjoint images and may run concurrently. kTaskFinestDetails needs all three pyramids.
  virtual void buildPyramids(uint32_t tasks);

  // min(requested, bitlength(min(width + 1, height + 1)) - 1).
  static uint32_t LevelsFor(uint32_t requested, int32_t width, int32_t height);

  int32_t getImageKind() const { return imageKind; }
  int32_t getDetailKind() const { return detailKind; }
  uint32_t storedLevels() const { return static_cast<uint32_t>(levelStore.size()); }
  // Null beyond the stored levels.
  const TLevel* levelRecord(uint32_t index) const;

private:
  bool ensureLevels(uint32_t count);
  bool buildImagePyramid(const TBitmap3* level0, std::unique_ptr<TBitmap3> TLevel::*reduced,
                         std::unique_ptr<TBitmap3> TLevel::*expanded, std::unique_ptr<TBitmap3> TLevel::*detail);
  bool buildWeightPyramid();
  // Takes up one of the task bits that are still open; 0 when none is.
  uint32_t claimTask(uint32_t tasks);
  void buildClaimed(uint32_t tasks);
  // Waits for every item dispatched by beginBlend.
  void waitForPool();
  bool collapse(TBitmap3& output);

  TEngineContext* context;
  std::vector<std::unique_ptr<TLevel>> levelStore;
  int32_t imageKind = kKindUnset;
  int32_t detailKind = kKindUnset;
  uint32_t levels = 0;
  const TBitmap3* oldImage = nullptr;
  const TBitmap3* newImage = nullptr;
  const TBitmap1Float* weights = nullptr;
  // Image pyramid tasks not yet taken up by a thread.
  std::atomic<uint32_t> openTasks{0};
  // Pool slots running items of the current blend, -1 for none.
  int32_t slots[2] = {-1, -1};
  bool started = false;  // between a successful beginBlend and its finishBlend
  bool plain = false;    // the current blend asked for no levels: a per-pixel blend
  // One flag per task, each written only by the thread running that task.
  bool oldFailed = false;
  bool newFailed = false;
  bool weightsFailed = false;
};
