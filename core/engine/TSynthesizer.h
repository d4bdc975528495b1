#pragma once
// Patch-based synthesis of a canvas rectangle from the seed variants: the rectangle is cut into
// a grid of cells, and each cell is filled with the seed block whose surroundings best match
// the already known pixels around it, pasted along a cut seam and blended in. Poorly matching
// cells are retried once with smaller patches.
//
// One instance lives as long as the editor. A generation job drives it on its own thread:
// reset, addSeed per seed, bindCanvas, generate. Another thread may only set abortRequested and
// read progress, refreshTop and refreshBottom; these are public, the working state is not.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/engine/TBoundaryMembrane.h"
#include "core/engine/TGenerationRequest.h"
#include "core/engine/TMatchCandidate.h"
#include "core/engine/TPatchGrid.h"
#include "core/engine/TPatchPaster.h"
#include "core/engine/TPatchTarget.h"
#include "core/engine/TPatchTargetBuilder.h"
#include "core/engine/TSearchArrayList.h"
#include "core/engine/TSeedEntry.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

class TEngineContext;
class TGenericObserver;

// Result codes of generate.
constexpr int32_t kGenerateOk = 0;
constexpr int32_t kGenerateAborted = -1;
constexpr int32_t kGenerateFailed = -2;        // no random start position, or memory ran out
constexpr int32_t kGenerateNoSeed = -3;        // no seed entry or no canvas bound
constexpr int32_t kGenerateEmptyRect = -4;
constexpr int32_t kGenerateSeedTooSmall = -5;  // or no seed window is acceptable at all
constexpr int32_t kGenerateCanvasTooSmall = -6;

// Optional listener for the retries with smaller patches (diagnostics).
class TSplitListener {
public:
  virtual ~TSplitListener() = default;
  // Before the cell is refilled with smaller patches; error is the whole cell's match error.
  virtual void splitStarted(const TRect& cell, float error) = 0;
  // After the smaller patches were filled and, when they are not kept, the canvas restored.
  virtual void splitFinished(const TRect& cell, float error, float subError, bool kept) = 0;
};

class TSynthesizer {
public:
  static constexpr uint32_t kGrowthStep = 48;
  static constexpr uint32_t kNoSeedSize = 2147483647u;

  // context supplies the random stream and the worker pool; observer (may be null) is told
  // Notify(0, 0, 0) once per cell.
  TSynthesizer(TEngineContext* context, TGenericObserver* observer);
  ~TSynthesizer();
  TSynthesizer(const TSynthesizer&) = delete;
  TSynthesizer& operator=(const TSynthesizer&) = delete;

  // Drops every seed variant and search array (the lists keep their capacity).
  void reset();
  // Adds the seed itself and the copies flipMask's symmetry bits ask for (kFlipVertical and so on).
  // image and mask stay the caller's and must live unchanged until the next reset. With planes
  // bound, seedPlanes holds one float image of the seed's size per plane (also the caller's);
  // the copies turn them like the image, and negate the mirrored components of normal planes.
  // False when memory runs out, image is null or the planes do not fit; the variants added
  // before stay.
  bool addSeed(const TBitmap3* image, const TBitmap1U8* mask, uint32_t flipMask, float periodX, float periodY,
               const TBitmap3* const* seedPlanes = nullptr);

  // The canvas to generate into; knownMask becomes a copy of mask when it has the image's size,
  // else all 0. Drops any bound planes. False (nothing bound) for a null image or when memory
  // runs out.
  bool bindCanvas(TBitmap3* image, const TBitmap1U8* mask);
  // Companion planes of the bound canvas (float images of its size), generated with the colour's
  // placement; bound before the seeds are added. False (none bound) when one does not fit.
  bool bindPlanes(const std::vector<TMaterialPlane>& planes);
  // Fills request.rect (clipped to the canvas) of the bound canvas; one of the kGenerate* codes,
  // kGenerateFailed whenever memory runs out (knownMask then marks the cells that were pasted).
  // Pixels outside the rectangle end as they were, whatever the result; the rectangle's first
  // rows and columns are shifted so that it joins them without a seam (see TBoundaryMembrane).
  // abortRequested is cleared first unless keepAbortRequest is set (a job that already cleared
  // it at its own start must not lose an abort that came in meanwhile).
  int32_t generate(const TGenerationRequest& request, bool keepAbortRequest = false);

  // The bound canvas's known pixels (255): its mask at binding, then each cell as it is pasted.
  const TBitmap1U8& KnownMask() const { return knownMask; }
  // Where the search arrays write a line per built pyramid; none when null (the default).
  void setSearchDiagnostics(std::FILE* stream) { searchArrays.diagnostics = stream; }
  // Told about the retries with smaller patches; none when null (the default).
  void setSplitListener(TSplitListener* listener) { splitListener = listener; }

  // Set by any thread to stop the generation at its next cell.
  std::atomic<bool> abortRequested{false};
  // Read by any thread while generating: percent of top-level cells begun.
  std::atomic<float> progress{0};
  // Band of canvas rows that will not change any more; empty while top > bottom.
  std::atomic<int32_t> refreshTop{2147483647};
  std::atomic<int32_t> refreshBottom{-2147483647 - 1};

private:
  friend class TSynthesizerTestAccess;

  // The canvas area saved before a cell is retried with smaller patches.
  struct TBackup {
    std::unique_ptr<TBitmap3> image;
    TPoint position;
  };

  TEngineContext* context;
  TGenericObserver* observer;
  TSplitListener* splitListener = nullptr;
  uint32_t totalPatches = 0;

  std::vector<TSeedEntry> seeds;  // seed variants, index-parallel to searchArrays
  uint32_t minSeedWidth = kNoSeedSize;
  uint32_t minSeedHeight = kNoSeedSize;

  TBitmap3* canvasImage = nullptr;
  TBitmap1U8 knownMask;  // 255 = valid content new patches must match
  TRect rect;
  int32_t firstPatchX = -1, firstPatchY = -1;
  float splitThreshold = 0.02f;
  float blendThreshold = 0.0001f;
  std::vector<TMatchCandidate> candidates;
  uint32_t splitLimitX = 0, splitLimitY = 0;
  uint32_t borderX = 0, borderY = 0;
  int32_t blendMargin = 0;
  TPatchPaster paster;
  TSearchArrayList searchArrays;
  int32_t canvasWidth = 0, canvasHeight = 0;
  uint32_t tiling = 0;
  int32_t randomStream = -1;
  std::vector<TBackup> backups;      // one per depth
  std::vector<TPatchTarget> targets;  // one per depth
  std::vector<TPatchGrid> grids;      // one per depth
  // Canvas pixels around a sub-rectangle that pasting may blend into: saved before the cells are
  // filled, and afterwards restored with the rectangle's edges fitted to them.
  TBoundaryMembrane boundary;
  // The companion planes with their saved surroundings and split backups (one per depth each).
  std::vector<TMaterialPlane> planes;
  std::vector<std::unique_ptr<TBoundaryMembrane>> planeBoundaries;
  std::vector<std::vector<std::unique_ptr<TBitmap3>>> planeBackups;

  // The pattern lock of one-way periods holds along a line of cells (a row for a horizontal
  // period, a column for a vertical one) and leaves the lines free against each other, as
  // the rows of a running bond or of fruit are shifted against each other: each line is locked
  // to the pick of its first cell (line is the top or left edge of its top-level cells).
  struct TLineAnchor {
    int32_t line = 0;
    int32_t entry = 0, x = 0, y = 0;  // the pick
    int32_t canvasX = 0, canvasY = 0;  // the cell it was taken for
  };
  int32_t lockAxis = TSearchArrayList::kLockGlobal;
  std::vector<TLineAnchor> lineAnchors;
  TRect topCell;  // the top-level cell being filled

  // Reference phases and the cell's offset from the reference for a search at cell.
  void phaseForCell(const TRect& cell, int32_t* offsetX, int32_t* offsetY);
  // Takes the pick made for cell as the reference where it becomes one.
  void notePick(const TRect& cell, int32_t entry, int32_t x, int32_t y);

  // A seed window for a cell without known surroundings.
  struct TSourcePick {
    int32_t entry = -1;
    int32_t x = 0, y = 0;
    float error = 0;
  };

  // How filling an area ended.
  enum class TFill { kDone, kAborted, kFailed, kNoCandidate };

  // One variant: builds its search array, appends the entry and lowers the smallest usable seed
  // size. The first form borrows image and mask, the second owns them.
  bool addVariant(const TBitmap3* image, const TBitmap1U8* mask, int32_t seedGroup, int32_t variant, float periodX,
                  float periodY);
  bool addVariant(std::unique_ptr<TBitmap3> image, std::unique_ptr<TBitmap1U8> mask, int32_t seedGroup,
                  int32_t variant, float periodX, float periodY);
  bool addEntry(TSeedEntry&& entry, int32_t seedGroup, int32_t variant, float periodX, float periodY);
  bool addCopy(const TBitmap3& image, const TBitmap1U8* mask, const TBitmap3* const* seedPlanes, int32_t seedGroup,
               int32_t variant, float periodX, float periodY);
  // Copies of one symmetry variant.
  static bool TurnCopy(TBitmap3& copy, const TBitmap3& image, int32_t variant);
  uint32_t nextRandom();
  // Fills area with cells of that size and borders at that depth; meanError gets the mean match
  // error of the cells when it is done.
  TFill fillArea(const TRect& area, int32_t cellWidth, int32_t cellHeight, int32_t bx, int32_t by, size_t depth,
                 double* meanError);
  bool prepareGrid(const TRect& area, int32_t cellWidth, int32_t cellHeight, size_t depth);
  // Along a canvas axis that wraps around the rectangle, the remainder cell closes the wrap
  // between two known sides; a thin one leaves no room to join both, so it joins the last
  // full cell when the seeds hold the wider block.
  void mergeThinClosingCells(TPatchGrid& grid) const;
  bool nextCell(size_t depth, TRect* cell);
  bool randomStart(TSourcePick* pick);
  bool buildDisabledSums(const TBitmap1U8& mask);
  bool windowEnabled(const TBitmap1U8& mask, bool counted, int32_t x, int32_t y, int32_t w, int32_t h);
  bool saveBackup(const TRect& cell, size_t depth);
  void restoreBackup(size_t depth);

  TTargetCanvas targetCanvas_{};
  TBitmap1S32 disabledSums_;  // summed-area table of disabled mask pixels (random start)
};
