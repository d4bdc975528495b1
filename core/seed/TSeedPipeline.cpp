/*
 * Turns a file or a pixel buffer into a seed of the shared TSeedSet. The detector finds a skew
 * angle and a repeat cell, and the straightener builds straightImage from the quad. Restored
 * settings, a pattern decision, given scales and a mask are applied in that order. Scales are then
 * snapped to the canvas, and Prepare makes equalImage and scaledImage before the seed is inserted.
 * Edits change a seed in place and end in Refresh. The canvas size, detector, equaliser and
 * scratch mask are shared by every call.
 */
#include "core/seed/TSeedPipeline.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/seed/CompanionPreparation.h"
#include "core/seed/SeedMaskFromImage.h"
#include "core/seed/TScaleSnapper.h"
#include "core/seed/TSeedBudget.h"
#include "core/seed/TSeedSanitizer.h"
#include "core/seed/TSeedStraightener.h"
#include "core/seed/TStableFileWait.h"

namespace {

// Compares all four corners exactly, so a kFarEdge corner and the same corner given at the image's
// real size count as different.
bool SameQuad(const TPoint a[4], const TPoint b[4]) {
  for (int32_t i = 0; i < 4; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool HasBothPeriods(const TSeedSettings& s) { return TScaleSnapper::HasPeriodX(s) && TScaleSnapper::HasPeriodY(s); }

void SetCell(TSeedSettings& s, float left, float top, float right, float bottom) {
  s.repeatLeft = left;
  s.repeatTop = top;
  s.repeatRight = right;
  s.repeatBottom = bottom;
}

void CopyCellToDetected(TSeedSettings& s) {
  s.detectedRepeat[0] = s.repeatLeft;
  s.detectedRepeat[1] = s.repeatTop;
  s.detectedRepeat[2] = s.repeatRight;
  s.detectedRepeat[3] = s.repeatBottom;
}

// The object is created only when absent, so an existing image keeps its buffer. nothrow makes a
// failed allocation return false instead of throwing.
template <typename T>
bool Allocate(std::unique_ptr<T>& image) {
  if (!image) image.reset(new (std::nothrow) T);
  return image != nullptr;
}

TSeedResult Failed(TSeedStatus status) {
  TSeedResult r;
  r.status = status;
  return r;
}

TSeedAddition PlainAddition(bool useAutomatic, const TSeedSettings& settings) {
  TSeedAddition addition;
  addition.settings = settings;
  addition.useAutomatic = useAutomatic;
  return addition;
}

}  // namespace

TSeedPipeline::TSeedPipeline(TSeedSet& seeds) : seeds_(seeds) {}

// The canvas size is read by scale snapping and by the reference size. Seeds already prepared keep
// their scaled images until Refresh or an Apply call prepares them again.
void TSeedPipeline::SetCanvasSize(uint32_t width, uint32_t height) {
  canvasWidth_ = width;
  canvasHeight_ = height;
}

// kFarEdge corners follow whatever size the loaded image has, so these defaults fit any image.
TSeedSettings TSeedPipeline::DefaultSettings() {
  TSeedSettings s;
  s.quad[0] = {0, 0};
  s.quad[1] = {TSeedSettings::kFarEdge, 0};
  s.quad[2] = {0, TSeedSettings::kFarEdge};
  s.quad[3] = {TSeedSettings::kFarEdge, TSeedSettings::kFarEdge};
  for (int32_t i = 0; i < 4; ++i) s.autoQuad[i] = s.quad[i];
  return s;
}

TSeedResult TSeedPipeline::AddFromFile(const std::wstring& path, bool useAutomatic, int32_t index,
                                       const TSeedSettings& settings) {
  return AddFromFile(path, index, PlainAddition(useAutomatic, settings));
}

TSeedResult TSeedPipeline::AddFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                         bool useAutomatic, int32_t index, const TSeedSettings& settings) {
  return AddFromPixels(pixels, width, height, stride, index, PlainAddition(useAutomatic, settings));
}

TSeedResult TSeedPipeline::AddFromFile(const std::wstring& path, int32_t index, const TSeedAddition& addition) {
  TSeed seed;
  seed.fileName = path;
  if (!Allocate(seed.sourceImage)) return Failed(TSeedStatus::kOutOfMemory);
  const int32_t code = seed.sourceImage->LoadWithinW(path.c_str(), TSeedBudget::kSeedLimit);
  // A load that reports success but has no pixels is given the code kLoadFailed, so the message
  // still has a reason to show.
  if (code == kLoadTooLarge) return Failed(TSeedStatus::kTooLarge);
  if (code != kLoadOk || !seed.sourceImage->HasPixels()) {
    TSeedResult r = Failed(TSeedStatus::kLoadFailed);
    r.loadCode = code != kLoadOk ? code : kLoadFailed;
    return r;
  }
  return AddLoaded(seed, index, addition);
}

TSeedResult TSeedPipeline::AddFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                         int32_t index, const TSeedAddition& addition) {
  // stride is in bytes and must hold width * 3; the product is taken in 64 bits so a huge width
  // cannot wrap. Example: width 100 needs a stride of 300 or more.
  if (!pixels || width <= 0 || height <= 0 || static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 3)
    return Failed(TSeedStatus::kBadPixels);
  if (!TSeedBudget::kSeedLimit.Allows(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
    return Failed(TSeedStatus::kTooLarge);
  TSeed seed;
  seed.fileName = kMemoryBitmapName;
  if (!Allocate(seed.sourceImage) || !seed.sourceImage->Create(width, height))
    return Failed(TSeedStatus::kOutOfMemory);
  // Rows are copied one by one because the caller's stride may include padding; only width * 3
  // bytes of each row are taken.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(seed.sourceImage->RowPtr(y), pixels + static_cast<ptrdiff_t>(y) * stride, rowBytes);
  return AddLoaded(seed, index, addition);
}

TSeedResult TSeedPipeline::AddLoaded(TSeed& seed, int32_t index, const TSeedAddition& addition) {
  const TSeedSettings& settings = addition.settings;
  const bool useAutomatic = addition.useAutomatic;
  // Copying the settings overwrites fileName, so the loaded name is kept aside and put back. Both
  // shown flags are cleared so the auto-show rules treat the seed as new.
  const std::wstring name = seed.fileName;
  static_cast<TSeedSettings&>(seed) = settings;
  seed.fileName = name;
  seed.gridShown = seed.straightenShown = false;
  // The straightened, equalised and scaled images come to about the source's size each.
  const uint64_t sourceBytes = TSeedBudget::ImageBytes(seed);
  // Only sourceImage exists at this point, so four times its bytes covers the source plus the
  // three derived images. Example: a 1000 x 1000 image with a stride of 3000 needs 12000000 bytes
  // free in the set.
  if (!TSeedBudget::Fits(seeds_, nullptr, 4 * sourceBytes)) return Failed(TSeedStatus::kOverBudget);
  // Scales the analysis leaves alone start at 100 on the restore path too: restored scales
  // replace them only when they are usable.
  if (!useAutomatic) seed.hScale = seed.vScale = 100.0f;

  // Sets the cell, detectedRepeat, needsGridPattern, quad and autoQuad.
  float skewAngle = 0;
  if (!Analyse(seed, &skewAngle)) return Failed(TSeedStatus::kOutOfMemory);

  // Restore runs after Analyse because, where stored values are dropped, it falls back on the
  // analysis' cell and straightened width.
  if (!useAutomatic && !Restore(seed, settings)) return Failed(TSeedStatus::kOutOfMemory);
  TPatternDecision pattern;
  if (addition.decidePattern) {
    pattern = TPatternPolicy::Decide(seed, addition.pattern, detector_);
    // A decision that keeps the analysis' periods keeps its cell and scales as they are.
    if (pattern.periodX != seed.PeriodX() || pattern.periodY != seed.PeriodY()) {
      // The decided cell is laid on straightImage, and scales are then derived from it, starting
      // from the scales in settings.
      TPatternPolicy::ApplyCell(seed, pattern, seed.straightImage->width, seed.straightImage->height);
      ScalesFromCell(seed, settings);
    }
    seed.needsGridPattern = false;
  }
  // Given scales come after the pattern decision, so they win over any scales derived from a
  // decided cell.
  if (addition.scaleGiven) {
    seed.hScale = addition.hScale;
    seed.vScale = addition.vScale;
    seed.scaleLocked = addition.hScale == addition.vScale;
    seed.scaleSnap = false;
  }
  // The mask is built before Prepare, which resizes it to the size of scaledImage.
  if (addition.maskPicture && !SeedMaskFromImage(seed, *addition.maskPicture, &seed.mask))
    return Failed(TSeedStatus::kOutOfMemory);

  TScaleSnapper::SnapSeedScales(seed, static_cast<uint32_t>(seed.straightImage->width),
                                static_cast<uint32_t>(seed.straightImage->height), canvasWidth_, canvasHeight_);
  const TSeedStatus prepared = Prepare(seed);
  if (prepared != TSeedStatus::kOk) return Failed(prepared);

  const size_t count = seeds_.Count();
  // A negative or too large index appends. Example: with 3 seeds, index 7 or -1 gives 3, and index
  // 1 inserts before the second seed.
  const size_t at = index < 0 || static_cast<size_t>(index) > count ? count : static_cast<size_t>(index);
  // The seed stays a local until here, so any earlier failure leaves the set as it was.
  if (!seeds_.Insert(at, std::move(seed))) return Failed(TSeedStatus::kInsertFailed);
  TSeedResult r;
  r.index = static_cast<int32_t>(at);
  r.skewAngle = skewAngle;
  if (addition.decidePattern) {
    r.patternUsed = pattern.used;
    r.patternReason = pattern.reason;
  }
  return r;
}

bool TSeedPipeline::Restore(TSeed& seed, const TSeedSettings& settings) {
  // Stored settings replace the analysis where they can describe this image; the rest keep
  // what the analysis found.
  TSeedSettings restored = settings;
  // Sanitize works on a copy and reports in bits which stored fields cannot describe this image.
  const uint32_t dropped = TSeedSanitizer::Sanitize(restored, seed.sourceImage->width, seed.sourceImage->height);
  // The analysis' cell and straightened size are kept here, before a restored quad can rebuild
  // straightImage.
  const TSeedSettings automatic = seed;
  const int32_t autoWidth = seed.straightImage->width, autoHeight = seed.straightImage->height;
  if (!(dropped & TSeedSanitizer::kScalesDropped)) {
    seed.hScale = restored.hScale;
    seed.vScale = restored.vScale;
  }
  seed.flipMask = restored.flipMask;
  if (!(dropped & TSeedSanitizer::kQuadDropped)) {
    const bool quadChanged = !SameQuad(seed.quad, restored.quad);
    // Straightening runs only when the stored quad differs from the analysis' quad, because
    // straightImage already matches that one.
    for (int32_t i = 0; i < 4; ++i) seed.quad[i] = seed.autoQuad[i] = restored.quad[i];
    if (quadChanged && !TSeedStraightener::Straighten(seed)) return false;
  }
  const TBitmap3U8& straight = *seed.straightImage;
  SetCell(seed, restored.repeatLeft, restored.repeatTop, restored.repeatRight, restored.repeatBottom);
  // Example: the analysis straightened to 800 pixels wide and the restored quad gives 400, so sx
  // is 0.5 and a cell from 100 to 300 becomes 50 to 150.
  if ((dropped & TSeedSanitizer::kCellDropped) || !TSeedSanitizer::CellFits(seed, straight.width, straight.height)) {
    // The analysis cell, moved onto the straightened image the restored quad gives.
    const float sx = static_cast<float>(straight.width) / static_cast<float>(autoWidth);
    const float sy = static_cast<float>(straight.height) / static_cast<float>(autoHeight);
    SetCell(seed, automatic.repeatLeft * sx, automatic.repeatTop * sy, automatic.repeatRight * sx,
            automatic.repeatBottom * sy);
  }
  CopyCellToDetected(seed);
  if (HasBothPeriods(seed)) seed.needsGridPattern = false;
  return true;
}

TSeedBatchResult TSeedPipeline::AddFiles(const std::vector<std::wstring>& paths, int32_t selected,
                                         const TStableFileWait* wait) {
  TSeedBatchResult batch;
  const int32_t count = static_cast<int32_t>(seeds_.Count());
  // With no selection the files start at 0, a selection at or past the end appends, and otherwise
  // they follow the selected seed. Example: 5 seeds with 2 selected start at 3.
  batch.firstIndex = selected < 0 ? 0 : (selected >= count ? count : selected + 1);
  int32_t at = batch.firstIndex;
  for (const std::wstring& path : paths) {
    if (wait) wait->Wait(path);
    const TSeedResult r = AddFromFile(path, true, at, DefaultSettings());
    // Only successes advance at, so the added files keep their order without gaps; each failure is
    // kept with its path.
    if (r.Ok()) {
      ++at;
      ++batch.added;
    } else {
      batch.failures.push_back({path, r});
    }
  }
  return batch;
}

bool TSeedPipeline::Analyse(TSeed& seed, float* skewAngle) {
  if (!seed.sourceImage || !seed.sourceImage->HasPixels()) return false;
  float angle = 0;
  bool confident = false;
  const bool found = detector_.DetectPattern(seed, *seed.sourceImage, &angle, &confident);
  // The negated comparison also turns a NaN angle into 0.
  if (!(std::fabs(angle) <= TPatternDetector::kMaxSkewAngle)) angle = 0;
  if (skewAngle) *skewAngle = angle;
  // The clamped angle is reported even when the detector is unsure, but only a confident one
  // straightens the seed.
  return ApplyDetection(seed, found, confident ? angle : 0.0f);
}

bool TSeedPipeline::ApplyDetection(TSeed& seed, bool patternFound, float skewAngle) const {
  if (!seed.sourceImage || !seed.sourceImage->HasPixels()) return false;
  const TBitmap3U8& source = *seed.sourceImage;
  if (!(std::fabs(skewAngle) <= TPatternDetector::kMaxSkewAngle)) skewAngle = 0;
  TSeedStraightener::QuadFromSkewAngle(source.width, source.height, skewAngle, seed.quad);
  for (int32_t i = 0; i < 4; ++i) seed.autoQuad[i] = seed.quad[i];
  if (!TSeedStraightener::Straighten(seed)) return false;
  const TBitmap3U8& straight = *seed.straightImage;

  if (!patternFound) {
    SetCell(seed, 0, 0, 0, 0);
    CopyCellToDetected(seed);
    return true;
  }
  // The detector's cell is in source pixels and is moved onto straightImage. Example: a source
  // 1000 wide straightened to 1100 wide gives sx 1.1, so left 10 and right 110 become 11 and 121.
  const float sx = static_cast<float>(straight.width) / static_cast<float>(source.width);
  const float sy = static_cast<float>(straight.height) / static_cast<float>(source.height);
  SetCell(seed, seed.repeatLeft * sx, seed.repeatTop * sy, seed.repeatRight * sx, seed.repeatBottom * sy);
  CopyCellToDetected(seed);
  ScalesFromCell(seed, seed);
  return true;
}

void TSeedPipeline::ScalesFromCell(TSeed& seed, const TSeedSettings& startScales) const {
  // startScales may be the seed itself (ApplyDetection passes it), so its scales are set on seed
  // before ScalesFromPattern reads the seed; the result then replaces them.
  seed.hScale = startScales.hScale;
  seed.vScale = startScales.vScale;
  const TBitmap3U8& straight = *seed.straightImage;
  const TSnappedScales scales = TScaleSnapper::ScalesFromPattern(
      100.0f, 100.0f, TScaleSnapper::kMinScale, TScaleSnapper::kMaxScale, seed, static_cast<uint32_t>(straight.width),
      static_cast<uint32_t>(straight.height), canvasWidth_, canvasHeight_);
  seed.hScale = scales.hScale;
  seed.vScale = scales.vScale;
}

TSeedStatus TSeedPipeline::Prepare(TSeed& seed) {
  if (!seed.straightImage || !seed.straightImage->HasPixels()) return TSeedStatus::kNoSeed;
  const TBitmap3U8& straight = *seed.straightImage;

  if (!Allocate(seed.equalImage) || !seed.equalImage->CreateReuse(straight.width, straight.height, straight.maxValue))
    return TSeedStatus::kOutOfMemory;
  TBitmap3U8& equal = *seed.equalImage;
  // Reset so that a seed prepared without balancing reports an all-zero estimate.
  seed.light = TLightEstimate();
  if (seed.yBalance || seed.ccBalance) {
    if (!equalizer_.Equalize(equal, straight, seed.yBalance, seed.ccBalance)) return TSeedStatus::kFilterFailed;
    seed.light = equalizer_.lastLight();
  } else {
    equal.CopyFrom(straight);
  }

  uint32_t refWidth = 0, refHeight = 0;
  TScaleSnapper::ReferenceSize(static_cast<uint32_t>(equal.width), static_cast<uint32_t>(equal.height), canvasWidth_,
                               canvasHeight_, &refWidth, &refHeight);
  int32_t width = 1, height = 1;
  TScaleSnapper::ScaledSize(refWidth, refHeight, seed.hScale, seed.vScale, &width, &height);

  if (!Allocate(seed.scaledImage)) return TSeedStatus::kOutOfMemory;
  TBitmap3U8& scaled = *seed.scaledImage;
  // The scaled image is rebuilt when a rebuild is pending, when there is none yet, or when its
  // size differs; otherwise the old one stays.
  if (seed.rescalePending || !scaled.HasPixels() || scaled.width != width || scaled.height != height) {
    // The new scaled image and its mask, with this seed's other images and every other seed's.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t fixed = TSeedBudget::FixedBytes(seed);
    // The check counts 3 bytes per pixel, plus 1 when there is a mask. Example: 500 x 400 needs
    // 600000 bytes, or 800000 with a mask, on top of FixedBytes. The seed itself is left out of
    // the total so its old images are not counted twice.
    if (!TSeedBudget::Fits(seeds_, &seed, fixed + pixels * (seed.mask ? 4 : 3))) return TSeedStatus::kOverBudget;
    if (!scaled.ResizeTo(width, height, equal)) return TSeedStatus::kScaleFailed;
    // The flag is cleared only after a successful resize, so a failed resize is tried again next
    // time.
    seed.rescalePending = false;
  }

  if (seed.mask && !seed.mask->HasPixels()) seed.mask.reset();
  if (seed.mask && (seed.mask->width != width || seed.mask->height != height)) {
    const TBitmap1U8& mask = *seed.mask;
    // ResizeNearest needs a separate source, so the mask is copied into scratchMask_ first.
    if (!scratchMask_.CreateReuse(mask.width, mask.height, mask.maxValue)) return TSeedStatus::kScaleFailed;
    scratchMask_.CopyFrom(mask);
    if (!seed.mask->ResizeNearest(width, height, scratchMask_)) return TSeedStatus::kScaleFailed;
  }
  if (!seed.companions.empty() && !PrepareCompanions(seed)) return TSeedStatus::kOutOfMemory;
  return TSeedStatus::kOk;
}

TSeedResult TSeedPipeline::Refresh(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return Failed(TSeedStatus::kNoSeed);
  TSeed& seed = seeds_[static_cast<size_t>(index)];
  if (!seed.straightImage || !seed.straightImage->HasPixels()) return Failed(TSeedStatus::kNoSeed);
  TSeedResult r;
  r.index = index;
  // Scales are snapped again before every preparation. The result carries Prepare's status and the
  // index even when preparation failed.
  r.scalesChanged = TScaleSnapper::SnapSeedScales(seed, static_cast<uint32_t>(seed.straightImage->width),
                                                  static_cast<uint32_t>(seed.straightImage->height), canvasWidth_,
                                                  canvasHeight_);
  r.status = Prepare(seed);
  return r;
}

TSeedResult TSeedPipeline::ApplySettings(int32_t index, const TSeedSettings& edited) {
  if (index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return Failed(TSeedStatus::kNoSeed);
  TSeed& seed = seeds_[static_cast<size_t>(index)];
  const bool quadChanged = !SameQuad(seed.quad, edited.quad);
  // A balance switch changes equalImage but not the scaled size, so a rescale is forced.
  if (seed.yBalance != edited.yBalance || seed.ccBalance != edited.ccBalance) seed.rescalePending = true;
  // Only these fields come from edited; the file name, autoQuad, detectedRepeat, needsGridPattern
  // and the shown flags stay as they are.
  seed.hScale = edited.hScale;
  seed.vScale = edited.vScale;
  seed.scaleLocked = edited.scaleLocked;
  seed.scaleSnap = edited.scaleSnap;
  seed.flipMask = edited.flipMask;
  seed.yBalance = edited.yBalance;
  seed.ccBalance = edited.ccBalance;
  SetCell(seed, edited.repeatLeft, edited.repeatTop, edited.repeatRight, edited.repeatBottom);
  if (quadChanged) {
    for (int32_t i = 0; i < 4; ++i) seed.quad[i] = edited.quad[i];
    if (!TSeedStraightener::Straighten(seed)) return Failed(TSeedStatus::kOutOfMemory);
    seed.rescalePending = true;
  }
  return Refresh(index);
}

TSeedResult TSeedPipeline::ApplyQuad(int32_t index, const TPoint quad[4]) {
  if (index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return Failed(TSeedStatus::kNoSeed);
  TSeed& seed = seeds_[static_cast<size_t>(index)];
  // The quad is not compared with the old one here: every quad edit reanalyses the seed and forces
  // a rescale.
  for (int32_t i = 0; i < 4; ++i) seed.quad[i] = quad[i];
  if (!TSeedStraightener::ReanalyzeAfterEdit(seed, detector_, canvasWidth_, canvasHeight_))
    return Failed(TSeedStatus::kOutOfMemory);
  seed.rescalePending = true;
  return Refresh(index);
}

TSeedResult TSeedPipeline::ApplyRepeatCell(int32_t index, const float cell[4]) {
  if (index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return Failed(TSeedStatus::kNoSeed);
  TSeed& seed = seeds_[static_cast<size_t>(index)];
  SetCell(seed, cell[0], cell[1], cell[2], cell[3]);
  // A cell set by hand settles the period, so the pattern grid is no longer needed.
  seed.needsGridPattern = false;
  return Refresh(index);
}

int32_t TSeedPipeline::Remove(int32_t index) {
  const int32_t count = static_cast<int32_t>(seeds_.Count());
  // An index out of range changes nothing: the result is -1 for an empty set, and otherwise index
  // as given.
  if (index < 0 || index >= count) return count == 0 ? -1 : index;
  seeds_.Remove(static_cast<size_t>(index));
  const int32_t left = count - 1;
  if (left == 0) return -1;
  // The returned index is the seed that took the removed one's place, or the new last seed.
  // Example: with 3 seeds, removing index 2 gives 1 and removing 0 gives 0.
  return index < left ? index : left - 1;
}

void TSeedPipeline::RemoveAll() { seeds_.Clear(); }
