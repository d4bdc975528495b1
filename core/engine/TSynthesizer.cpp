/*
 * Drives one generation of a canvas rectangle. generate checks seeds and canvas, sizes patches
 * with TPatchLayout, saves a sub-rectangle's surroundings and runs fillArea at depth 0. fillArea
 * walks one TPatchGrid per depth through prepareGrid and nextCell, builds a TPatchTarget per cell,
 * searches the seed arrays or picks a random window, then pastes or copies it and marks the cell
 * known. A cell whose error passes the split threshold is refilled one depth deeper after
 * saveBackup, and restored when that fill is worse. Targets, grids and backups are indexed by
 * depth.
 */
#include "core/engine/TSynthesizer.h"

#include <algorithm>
#include <new>

#include "core/engine/TCandidateChoice.h"
#include "core/engine/TEngineContext.h"
#include "core/engine/TGenericObserver.h"
#include "core/engine/TPatchLayout.h"
#include "core/engine/TStartSide.h"
#include "core/image/NormalVectors.h"

namespace {

// Integer extremes, so the first std::min or std::max in nextCell takes the band's real bounds.
constexpr int32_t kEmptyBandTop = 2147483647;
constexpr int32_t kEmptyBandBottom = -2147483647 - 1;

// Pixels saved around a sub-rectangle beyond the reach of pasting (border plus blend margin).
constexpr int32_t kBoundarySlack = 2;

// The result may be empty (left >= right); callers test IsEmpty. Example: {-10, -10, 50, 50} with
// {0, 0, 100, 100} gives {0, 0, 50, 50}.
TRect Intersect(const TRect& a, const TRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

TSynthesizer::TSynthesizer(TEngineContext* ctx, TGenericObserver* obs)
    : context(ctx), observer(obs), paster(ctx) {
  if (context) searchArrays.pool = &context->pool;
  // The per-depth lists never grow past a few elements; reserving keeps references stable.
  seeds.reserve(kGrowthStep);
  candidates.reserve(kGrowthStep);
  // fillArea, prepareGrid and saveBackup fail rather than push past this capacity, so references
  // taken into these lists stay valid across the recursive fillArea call.
  backups.reserve(kGrowthStep);
  targets.reserve(kGrowthStep);
  grids.reserve(kGrowthStep);
}

TSynthesizer::~TSynthesizer() = default;

bool TSynthesizer::bindCanvas(TBitmap3* image, const TBitmap1U8* mask) {
  // Everything is unbound first, so any failure below leaves no stale canvas or planes.
  canvasImage = nullptr;
  canvasWidth = canvasHeight = 0;
  planes.clear();
  paster.setCanvas(nullptr, nullptr);
  if (!image || !image->HasPixels()) return false;
  const int32_t w = image->GetWidth();
  const int32_t h = image->GetHeight();
  if (!knownMask.CreateReuse(w, h, 255)) return false;
  if (mask && mask->HasPixels() && mask->width == w && mask->height == h)
    knownMask.CopyFrom(*mask);
  else
    knownMask.Fill(0);
  // Work images follow the canvas's sample kind.
  if (!targets.empty() && targets[0].image && targets[0].image->GetSampleType() != image->GetSampleType()) {
    // Targets and backups hold images of the old sample kind; once dropped, fillArea and
    // saveBackup recreate them with NewBitmap3 for this canvas.
    targets.clear();
    backups.clear();
  }
  canvasImage = image;
  canvasWidth = w;
  canvasHeight = h;
  paster.setCanvas(image, &knownMask);
  return true;
}

bool TSynthesizer::bindPlanes(const std::vector<TMaterialPlane>& canvasPlanes) {
  planes.clear();
  paster.setPlanes(planes);
  // Without a canvas, only an empty plane list binds.
  if (!canvasImage) return canvasPlanes.empty();
  // All planes are checked before any is kept, so one mismatch leaves none bound.
  for (const TMaterialPlane& plane : canvasPlanes)
    if (!plane.image || plane.image->GetSampleType() != kSampleFloat || plane.image->GetWidth() != canvasWidth ||
        plane.image->GetHeight() != canvasHeight)
      return false;
  try {
    planes = canvasPlanes;
    // planeBoundaries only grows, one membrane per plane index, and is reused across bindings.
    while (planeBoundaries.size() < planes.size()) {
      planeBoundaries.push_back(std::make_unique<TBoundaryMembrane>());
    }
  } catch (const std::bad_alloc&) {
    // On allocation failure the paster keeps the empty list set above.
    planes.clear();
    return false;
  }
  paster.setPlanes(planes);
  return true;
}

uint32_t TSynthesizer::nextRandom() { return context->nextRandom(randomStream); }

int32_t TSynthesizer::generate(const TGenerationRequest& request, bool keepAbortRequest) {
  // Each seed must share the canvas's sample kind and carry exactly one companion plane per bound
  // plane.
  if (seeds.empty() || !canvasImage || !context) return kGenerateNoSeed;
  for (const TSeedEntry& entry : seeds)
    if (entry.image->GetSampleType() != canvasImage->GetSampleType() || entry.planes.size() != planes.size())
      return kGenerateNoSeed;
  const TRect& asked = request.rect;
  if ((asked.left == -1 && asked.right == -1) || asked.left >= asked.right || asked.top >= asked.bottom)
    return kGenerateEmptyRect;
  // Example: {-20, 10, 50, 300} on a 200 x 200 canvas becomes {0, 10, 50, 200}.
  const TRect area = Intersect(asked, {0, 0, canvasWidth, canvasHeight});
  if (area.IsEmpty()) return kGenerateEmptyRect;

  // -1 tells nextCell to record the first cell, the origin of the global lock offsets.
  firstPatchX = firstPatchY = -1;
  if (!keepAbortRequest) abortRequested = false;
  progress = 0;
  refreshTop = kEmptyBandTop;
  refreshBottom = kEmptyBandBottom;
  rect = area;
  splitThreshold = request.splitThreshold;
  tiling = request.tiling;
  paster.blendLevelLimit = request.blendLevelLimit;
  paster.tiling = request.tiling;

  // The stream is created once per instance and kept; a later nonzero seed reseeds it, while 0
  // lets the sequence run on.
  if (randomStream == -1) {
    randomStream = context->addStream(request.randomSeed);
    if (randomStream == -1) return kGenerateFailed;
  } else if (request.randomSeed != 0) {
    context->reseed(randomStream, request.randomSeed);
  }

  TPatchLayout layout;
  const int32_t sized = layout.compute(canvasWidth, canvasHeight, minSeedWidth, minSeedHeight, rect.Width(),
                                       rect.Height(), request.blendLevelLimit);
  // Any nonzero layout result is returned unchanged as the generation's result.
  if (sized != 0) return sized;
  splitLimitX = splitLimitY = static_cast<uint32_t>(layout.splitLimit);
  borderX = borderY = static_cast<uint32_t>(layout.border);
  blendMargin = layout.blendMargin;
  // The window is a patch plus a border on each side. This runs before oneWayAxis, so the axis is
  // judged on the periods left in.
  searchArrays.dropCrowdedLocks(layout.patchSize + 2 * layout.border);
  lockAxis = searchArrays.oneWayAxis();
  lineAnchors.clear();
  // Under a one-way lock each line sets its own phase through notePick, so earlier phases are
  // dropped here.
  if (lockAxis != TSearchArrayList::kLockGlobal) searchArrays.clearReferencePhases();

  // Pasting blends into the known pixels around a sub-rectangle; keep them to put them back.
  const bool wholeCanvas = rect == TRect{0, 0, canvasWidth, canvasHeight};
  boundary.clear();
  for (const std::unique_ptr<TBoundaryMembrane>& planeBoundary : planeBoundaries) planeBoundary->clear();
  if (!wholeCanvas) {
    // Example: border 8 and blend margin 4 save 8 + 4 + 2 = 14 pixels on each side.
    const int32_t reachX = static_cast<int32_t>(borderX) + blendMargin + kBoundarySlack;
    const int32_t reachY = static_cast<int32_t>(borderY) + blendMargin + kBoundarySlack;
    if (!boundary.save(*canvasImage, rect, reachX, reachY, tiling)) return kGenerateFailed;
    for (size_t i = 0; i < planes.size(); ++i)
      if (!planeBoundaries[i]->save(*planes[i].image, rect, reachX, reachY, tiling)) return kGenerateFailed;
  }

  // A rectangle spanning a wrapping canvas axis meets itself across the wrap: the pattern lock
  // must repeat a whole number of times along it.
  searchArrays.wrapWidth = (tiling & kTilingHorizontal) && rect.Width() == canvasWidth ? canvasWidth : 0;
  searchArrays.wrapHeight = (tiling & kTilingVertical) && rect.Height() == canvasHeight ? canvasHeight : 0;

  // The rectangle turns unknown, so each cell matches only the surroundings and the cells pasted
  // before it.
  knownMask.FillRect(rect, 0);
  targetCanvas_.image = canvasImage;
  targetCanvas_.knownMask = &knownMask;
  targetCanvas_.rect = rect;
  targetCanvas_.tiling = tiling;
  targetCanvas_.width = canvasWidth;
  targetCanvas_.height = canvasHeight;

  TFill filled = TFill::kFailed;
  double meanError = 0;
  try {
    // Depth 0 uses square patches with equal borders on both axes.
    filled = fillArea(rect, layout.patchSize, layout.patchSize, layout.border, layout.border, 0, &meanError);
  } catch (const std::bad_alloc&) {
    filled = TFill::kFailed;  // the cell loop does not throw by design; should a list grow, it fails
  }
  // A finished rectangle is fitted to the restored surroundings; after an abort or a failure the
  // surroundings are only restored (the unfinished inside is not worth fitting).
  if (boundary.isSaved()) {
    const int32_t bandX = static_cast<int32_t>(borderX), bandY = static_cast<int32_t>(borderY);
    if (filled == TFill::kDone)
      boundary.apply(*canvasImage, bandX, bandY);
    else
      boundary.restore(*canvasImage);
    boundary.clear();
    // The planes follow, except that a plane that is never mixed only gets its surroundings back.
    for (size_t i = 0; i < planes.size(); ++i) {
      TBoundaryMembrane& planeBoundary = *planeBoundaries[i];
      TBitmap3& plane = *planes[i].image;
      // Selected planes only get their surroundings back. Normal planes are renormalised within
      // rect after fitting.
      if (filled == TFill::kDone && planes[i].kind != TPlaneKind::kSelected) {
        planeBoundary.apply(plane, bandX, bandY);
        if (planes[i].kind == TPlaneKind::kNormal) RenormaliseNormals(static_cast<TBitmap3Float&>(plane), rect);
      } else {
        planeBoundary.restore(plane);
      }
      planeBoundary.clear();
    }
  }
  switch (filled) {
    case TFill::kDone: return kGenerateOk;
    case TFill::kAborted: return kGenerateAborted;
    // No candidate for a cell is reported as a seed too small.
    case TFill::kNoCandidate: return kGenerateSeedTooSmall;
    default: return kGenerateFailed;
  }
}

bool TSynthesizer::prepareGrid(const TRect& area, int32_t cellWidth, int32_t cellHeight, size_t depth) {
  if (depth == 0) grids.clear();
  while (grids.size() <= depth) {
    // Refusing to grow keeps a shallower fillArea's grid reference valid.
    if (grids.size() == grids.capacity()) return false;  // depths stay far below the reserved count
    grids.emplace_back();
  }
  TPatchGrid& grid = grids[depth];
  grid.init(area, cellWidth, cellHeight);
  // Sub-grids follow their parent's walk and wrap only where the rectangle spans the whole canvas
  // axis. Start side, progress and the refresh band belong to depth 0 alone.
  if (depth >= 1) {
    const bool wrapX = (tiling & kTilingHorizontal) != 0 && rect.Width() == canvasWidth;
    const bool wrapY = (tiling & kTilingVertical) != 0 && rect.Height() == canvasHeight;
    grid.followParent(grids[depth - 1], wrapX, wrapY);
    return true;
  }

  mergeThinClosingCells(grid);

  const bool wholeCanvas = rect == TRect{0, 0, canvasWidth, canvasHeight};
  TStartSide start;
  if (!wholeCanvas) start.choose(knownMask, rect, grid, static_cast<int32_t>(borderX), static_cast<int32_t>(borderY),
                                 tiling);
  if (wholeCanvas || start.side == TStartSide::kNone) {
    // No known side: start at a random cell off the area's border.
    const uint32_t r1 = nextRandom();
    const uint32_t r2 = nextRandom();
    // The random start avoids the outer cells. Example: 8 rows give b = 6 and a row in 1..4; with
    // fewer than five rows b is 3 and the row is always 1.
    const int32_t a = grid.columns >= 5 ? grid.columns - 2 : 3;
    const int32_t b = grid.rows >= 5 ? grid.rows - 2 : 3;
    grid.startRow = static_cast<int32_t>(r1 % static_cast<uint32_t>(b - 2)) + 1;
    grid.startColumn = static_cast<int32_t>(r2 % static_cast<uint32_t>(a - 2)) + 1;
    grid.directionX = grid.directionY = 1;
  } else {
    grid.startColumn = start.startColumn;
    grid.startRow = start.startRow;
    grid.directionX = start.directionX;
    grid.directionY = start.directionY;
  }
  // Progress counts depth-0 cells after merging.
  totalPatches = static_cast<uint32_t>(grid.remaining);
  progress = 0;
  refreshTop = kEmptyBandTop;
  refreshBottom = kEmptyBandBottom;
  return true;
}

void TSynthesizer::mergeThinClosingCells(TPatchGrid& grid) const {
  const int32_t border = static_cast<int32_t>(borderX);
  // Example: length 100, cell 30, count 4 give rest 100 - 90 = 10 < 15. With border 4, the joined
  // block of 30 + 10 + 8 = 48 must fit the seed's length for count to drop to 3. Only a wrapping
  // axis with at least three cells merges.
  auto merge = [&](bool wraps, int32_t length, int32_t cell, uint32_t seedLength, int32_t* count) {
    const int32_t rest = length - cell * (*count - 1);
    if (!wraps || *count < 3 || rest >= cell / 2) return;
    if (static_cast<int64_t>(cell) + rest + 2 * border > static_cast<int64_t>(seedLength)) return;
    --*count;
  };
  merge((tiling & kTilingHorizontal) && rect.Width() == canvasWidth, grid.right - grid.left, grid.cellWidth,
        minSeedWidth, &grid.columns);
  merge((tiling & kTilingVertical) && rect.Height() == canvasHeight, grid.bottom - grid.top, grid.cellHeight,
        minSeedHeight, &grid.rows);
  // remaining is recomputed because a merge may have lowered the count.
  grid.remaining = grid.columns * grid.rows;
}

bool TSynthesizer::nextCell(size_t depth, TRect* cell) {
  TPatchGrid& grid = grids[depth];
  if (grid.remaining <= 0) return false;
  if (depth == 0) {
    // Example: 40 cells with 10 remaining give 75 percent; a grid of no cells counts as done.
    const float share = totalPatches > 0 ? 100.0f * static_cast<float>(totalPatches - grid.remaining) /
                                               static_cast<float>(totalPatches)
                                         : 100.0f;
    progress = std::min(std::max(share, 0.0f), 100.0f);
    // Once the walk reaches the last column, the rows of the scheduled row join the refresh band,
    // shrunk at both ends by g = 4 * borderY / 5 (6 for border 8).
    if (grid.column + 1 >= grid.columns) {  // the previous row is complete
      int32_t y, h;
      grid.scheduledRow(grid.row, &y, &h);
      const int32_t g = static_cast<int32_t>(4 * borderY / 5);
      refreshTop = std::min(refreshTop.load(), y + g);
      refreshBottom = std::max(refreshBottom.load(), y + h - g);
    }
  }
  grid.next(depth == 0, cell);
  // The first cell at any depth becomes the origin of the global lock offsets for the whole
  // generation.
  if (firstPatchX == -1 && firstPatchY == -1) {
    firstPatchX = cell->left;
    firstPatchY = cell->top;
  }
  return true;
}

TSynthesizer::TFill TSynthesizer::fillArea(const TRect& area, int32_t cellWidth, int32_t cellHeight, int32_t bx,
                                           int32_t by, size_t depth, double* meanError) {
  *meanError = 0;
  // One target per depth, created on first use in the canvas's sample kind.
  if (targets.size() <= depth) {
    if (targets.size() == targets.capacity()) return TFill::kFailed;
    TPatchTarget target;
    target.image = NewBitmap3(canvasImage->GetSampleType());
    if (!target.image) return TFill::kFailed;
    targets.push_back(std::move(target));
  }
  if (!prepareGrid(area, cellWidth, cellHeight, depth)) return TFill::kFailed;

  double sum = 0;
  uint32_t count = 0;
  for (;;) {
    TRect cell;
    if (!nextCell(depth, &cell)) {
      // Only the outermost fill reports completion, and then the whole rectangle counts as final.
      if (depth == 0) {
        progress = 100;
        refreshTop = rect.top;
        refreshBottom = rect.bottom;
      }
      *meanError = count > 0 ? sum / count : 0;
      return TFill::kDone;
    }
    if (observer) observer->Notify(0, 0, 0);
    // Abort is tested before any pasting, so no cell is left half written.
    if (abortRequested) return TFill::kAborted;

    const int32_t w = cell.Width();
    const int32_t h = cell.Height();
    // topCell keeps the depth-0 cell during a sub-fill, so its sub-cells share that cell's line
    // anchor.
    if (depth == 0) topCell = cell;
    TPatchTarget& target = targets[depth];
    if (!BuildPatchTarget(target, targetCanvas_, cell.left, cell.top, w, h, bx, by)) return TFill::kFailed;

    TSourcePick pick;
    // Without segments the search is skipped and randomStart chooses the window.
    if (target.HasSegments()) {
      // These offsets are from the first cell; under a one-way lock phaseForCell replaces them
      // with offsets from the line's anchor.
      int32_t offsetX = cell.left - firstPatchX, offsetY = cell.top - firstPatchY;
      if (lockAxis != TSearchArrayList::kLockGlobal) phaseForCell(cell, &offsetX, &offsetY);
      if (!searchArrays.searchVariants(target, offsetX, offsetY, candidates)) return TFill::kFailed;
      if (candidates.empty()) return TFill::kNoCandidate;
      const size_t n = CandidateChoiceCount(candidates, blendThreshold, splitThreshold);
      // The pick is uniform over the first n candidates of the error-sorted list.
      const TMatchCandidate& chosen = candidates[nextRandom() % n];
      pick.entry = chosen.entry;
      pick.x = chosen.x - target.minOffsetX;
      pick.y = chosen.y - target.minOffsetY;
      pick.error = chosen.error;
    } else if (!randomStart(&pick)) {
      return TFill::kFailed;
    }
    // Every pick, searched or random, sets the global phase or is noted for its line.
    if (lockAxis == TSearchArrayList::kLockGlobal)
      searchArrays.setReferencePhase(pick.entry, pick.x, pick.y);
    else
      notePick(cell, pick.entry, pick.x, pick.y);
    const float e = pick.error;

    // Splitting needs an error above the threshold, borders of at least twice the split limit, and
    // a cell of at least 4 x 4. Halves under 16 keep the full size, so only the borders halve.
    // Example: 40 x 25 gives 20 x 13, hence 40 x 25 with half borders.
    if (e > splitThreshold && bx >= 2 * static_cast<int32_t>(splitLimitX) &&
        by >= 2 * static_cast<int32_t>(splitLimitY) && w >= 4 && h >= 4) {
      int32_t subWidth = (w + 1) / 2, subHeight = (h + 1) / 2;
      if (subWidth < 16 || subHeight < 16) {
        subWidth = w;
        subHeight = h;
      }
      if (!saveBackup(cell, depth)) return TFill::kFailed;
      if (splitListener) splitListener->splitStarted(cell, e);
      double e2 = 0;
      const TFill subFilled = fillArea(cell, subWidth, subHeight, bx / 2, by / 2, depth + 1, &e2);
      if (subFilled == TFill::kAborted) return TFill::kAborted;
      if (subFilled != TFill::kDone) return TFill::kFailed;
      // The finer fill is kept when its mean error is no worse. Otherwise the saved area comes
      // back and the cell falls through to be pasted from the original pick.
      const bool kept = e2 <= e;
      if (!kept) restoreBackup(depth);
      if (splitListener) splitListener->splitFinished(cell, e, static_cast<float>(e2), kept);
      if (kept) {
        sum += e2;
        ++count;
        continue;
      }
    }

    const TSeedEntry& entry = seeds[pick.entry];
    const TBitmap3& source = *entry.image;
    const TRect sourceRect = MakeRect(pick.x, pick.y, w, h);
    // Matches below blendThreshold are copied straight, planes included; the rest go through the
    // paster.
    if (e >= blendThreshold) {
      if (!paster.paste(cell.TopLeft(), source, sourceRect, targets[depth], entry.planes.data())) return TFill::kFailed;
    } else {
      canvasImage->CopyRect(cell.TopLeft(), source, sourceRect);
      for (size_t i = 0; i < planes.size(); ++i) planes[i].image->CopyRect(cell.TopLeft(), *entry.planes[i], sourceRect);
    }
    // The cell is marked known only after pasting, so later cells match it.
    knownMask.FillRect(cell, 255);
    sum += e;
    ++count;
  }
}

void TSynthesizer::phaseForCell(const TRect& cell, int32_t* offsetX, int32_t* offsetY) {
  // Row locks use the top edge of the current top-level cell, column locks its left edge, so all
  // its sub-cells share one line.
  const int32_t line = lockAxis == TSearchArrayList::kLockRows ? topCell.top : topCell.left;
  // A line with no anchor yet is searched with no phase and zero offsets.
  searchArrays.clearReferencePhases();
  *offsetX = *offsetY = 0;
  for (const TLineAnchor& a : lineAnchors) {
    if (a.line != line) continue;
    searchArrays.setReferencePhase(a.entry, a.x, a.y);
    *offsetX = cell.left - a.canvasX;
    *offsetY = cell.top - a.canvasY;
    return;
  }
}

void TSynthesizer::notePick(const TRect& cell, int32_t entry, int32_t x, int32_t y) {
  const int32_t line = lockAxis == TSearchArrayList::kLockRows ? topCell.top : topCell.left;
  // Only a line's first pick becomes its anchor.
  for (const TLineAnchor& a : lineAnchors)
    if (a.line == line) return;
  TLineAnchor anchor;
  anchor.line = line;
  anchor.entry = entry;
  anchor.x = x;
  anchor.y = y;
  anchor.canvasX = cell.left;
  anchor.canvasY = cell.top;
  lineAnchors.push_back(anchor);  // a failure to grow is caught by generate
}

bool TSynthesizer::saveBackup(const TRect& cell, size_t depth) {
  while (backups.size() <= depth) {
    if (backups.size() == backups.capacity()) return false;
    TBackup backup;
    backup.image = NewBitmap3(canvasImage->GetSampleType());
    if (!backup.image) return false;
    backups.push_back(std::move(backup));
  }
  TBackup& backup = backups[depth];
  // The saved area reaches border plus blend margin around the cell and is clamped to the canvas
  // size. Example: a 32-wide cell with border 8 and margin 4 saves 56 columns from a position that
  // may be negative.
  const int32_t reachX = static_cast<int32_t>(borderX) + blendMargin;
  const int32_t reachY = static_cast<int32_t>(borderY) + blendMargin;
  const int32_t w = std::min(canvasWidth, cell.Width() + 2 * reachX);
  const int32_t h = std::min(canvasHeight, cell.Height() + 2 * reachY);
  if (!backup.image->CreateReuse(w, h, canvasImage->GetMaxValueExact())) return false;
  backup.position = {cell.left - reachX, cell.top - reachY};
  backup.image->CopyWrapped(*canvasImage, backup.position);
  // Plane backups use the same position and size as the colour backup.
  if (planes.empty()) return true;
  try {
    while (planeBackups.size() <= depth) planeBackups.emplace_back();
    std::vector<std::unique_ptr<TBitmap3>>& saved = planeBackups[depth];
    while (saved.size() < planes.size()) {
      saved.push_back(NewBitmap3(kSampleFloat));
      if (!saved.back()) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t i = 0; i < planes.size(); ++i) {
    TBitmap3& saved = *planeBackups[depth][i];
    if (!saved.CreateReuse(w, h, planes[i].image->GetMaxValueExact())) return false;
    saved.CopyWrapped(*planes[i].image, backup.position);
  }
  return true;
}

void TSynthesizer::restoreBackup(size_t depth) {
  const TBackup& backup = backups[depth];
  // The saved areas go back at the same wrapped position, colour first, then each plane.
  canvasImage->PasteWrapped(backup.position, *backup.image);
  for (size_t i = 0; i < planes.size(); ++i) planes[i].image->PasteWrapped(backup.position, *planeBackups[depth][i]);
}
