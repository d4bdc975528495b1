#pragma once
// Brings seeds into the seed set and keeps their derived images current: loading, automatic
// analysis (skew and pattern grid), restored settings, preparation (straightened, equalised,
// scaled image and mask), removal. Window-free: callers show busy cursors, thumbnails and
// messages (TSeedMessages) from the results.
#include <cstdint>
#include <string>
#include <vector>

#include "core/image/TBitmap1Core.h"
#include "core/seed/TPatternDetector.h"
#include "core/seed/TSeed.h"
#include "core/seed/TSeedAddition.h"
#include "core/seed/TSeedEqualizer.h"
#include "core/seed/TSeedResult.h"
#include "core/seed/TSeedSet.h"

class TStableFileWait;

// One file of a batch that could not be added.
struct TSeedFileFailure {
  std::wstring path;
  TSeedResult result;
};

// Outcome of adding several files: the seeds that were added sit at firstIndex .. firstIndex +
// added - 1, in the order of the paths.
struct TSeedBatchResult {
  int32_t firstIndex = 0;
  int32_t added = 0;
  std::vector<TSeedFileFailure> failures;
};

class TSeedPipeline {
public:
  // Name of a seed whose pixels came from a block of memory (the clipboard).
  static constexpr const wchar_t* kMemoryBitmapName = L"*MemoryBitmap*";

  // The pipeline adds to and prepares the seeds of seeds, which must outlive it.
  explicit TSeedPipeline(TSeedSet& seeds);

  TSeedSet& Seeds() { return seeds_; }

  // Canvas size that enters the seed reference size and snapping.
  void SetCanvasSize(uint32_t width, uint32_t height);
  uint32_t canvasWidth() const { return canvasWidth_; }
  uint32_t canvasHeight() const { return canvasHeight_; }

  // Settings a new seed from a file, a drop or the clipboard starts with (the quad's far
  // corners at TSeedSettings::kFarEdge; the analysis replaces it).
  static TSeedSettings DefaultSettings();

  // Add a seed with settings. useAutomatic false is the restore path: hScale, vScale, quad and
  // the repeat cell of settings replace what the analysis found, each where it can describe the
  // loaded image (TSeedSanitizer); the analysis keeps the others. Otherwise only the scale lock, snap, balance switches and flipMask of
  // settings are used, and the scales when no pattern is found. index -1 (or beyond the count)
  // appends. On success result.index is where the seed went; on failure the set is unchanged.
  TSeedResult AddFromFile(const std::wstring& path, bool useAutomatic, int32_t index, const TSeedSettings& settings);
  // pixels: height rows of width packed 8-bit RGB triples, rows stride bytes apart.
  TSeedResult AddFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                            bool useAutomatic, int32_t index, const TSeedSettings& settings);
  // The same with everything the seed is added with: a scale override and an exclusion mask
  // picture are applied before the single preparation.
  TSeedResult AddFromFile(const std::wstring& path, int32_t index, const TSeedAddition& addition);
  TSeedResult AddFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t index,
                            const TSeedAddition& addition);

  // Adds files with the default settings after the selected seed (at the front with no
  // selection, selected -1), going on after a failure. With wait, each file is first waited
  // for (dropped files); a false wait does not stop the load.
  TSeedBatchResult AddFiles(const std::vector<std::wstring>& paths, int32_t selected, const TStableFileWait* wait);

  // Automatic analysis of a seed holding only its sourceImage: pattern detection with skew
  // search, then ApplyDetection. The seed is straightened only by an angle that rests on
  // straight structure (TLattice::skewConfident); stochastic photographs keep the identity
  // quad. False when the straightened image cannot be made. The angle found (0 beyond the
  // searched range), applied or not, goes to skewAngle when given.
  bool Analyse(TSeed& seed, float* skewAngle = nullptr);
  // The analysis after detection: the repeat cell (in sourceImage pixels) and needsGridPattern
  // are set; a skew beyond TPatternDetector::kMaxSkewAngle counts as none. Sets quad and
  // autoQuad from the angle, builds straightImage, moves the cell into its pixels, copies it to
  // detectedRepeat and, when a pattern was found, derives the scales from it.
  bool ApplyDetection(TSeed& seed, bool patternFound, float skewAngle) const;

  // Rebuilds equalImage, and scaledImage when its size changes or a rescale is pending; the
  // mask follows the scaled size.
  TSeedStatus Prepare(TSeed& seed);
  // Snap the scales, then prepare: after a seed's settings changed.
  TSeedResult Refresh(int32_t index);
  // Copies the editable settings of edited (scales, lock, snap, quad, repeat cell, balance,
  // flipMask) into the seed: a changed quad straightens again, a changed quad or balance
  // switch forces a rescale; then Refresh.
  TSeedResult ApplySettings(int32_t index, const TSeedSettings& edited);
  // Corners placed by hand: straightens again, detects the pattern of the new straightImage
  // without skew search (scales from it when one is found), then Refresh with a rescale, so the
  // scaled image shows the new geometry even at an unchanged size.
  TSeedResult ApplyQuad(int32_t index, const TPoint quad[4]);
  // A repeat cell chosen by hand (straightImage pixels; all zero for no pattern): stored,
  // needsGridPattern cleared, then Refresh (the scales snap to the new cell).
  TSeedResult ApplyRepeatCell(int32_t index, const float cell[4]);

  // Removes the seed at index and destroys its images. Returns the selection that follows:
  // the same index (the next seed), the new last seed when index was the last, -1 when the
  // set is empty. An index outside the set removes nothing and is handed back.
  int32_t Remove(int32_t index);
  void RemoveAll();

private:
  TSeedResult AddLoaded(TSeed& seed, int32_t index, const TSeedAddition& addition);
  // The restore path of AddLoaded, after the analysis: false when straightening fails.
  bool Restore(TSeed& seed, const TSeedSettings& settings);
  // Scales derived from the seed's repeat cell, starting from startScales' scales (kept when
  // the cell holds no period).
  void ScalesFromCell(TSeed& seed, const TSeedSettings& startScales) const;

  TSeedSet& seeds_;
  uint32_t canvasWidth_ = 1024, canvasHeight_ = 1024;
  TPatternDetector detector_;
  TSeedEqualizer equalizer_;
  TBitmap1U8 scratchMask_;
};
