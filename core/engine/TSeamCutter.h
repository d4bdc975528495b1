#pragma once
// Minimum-error boundary cuts through the known surroundings of a cell, and the weight
// image (share of new content, 0 to 1) that the cuts give.
#include <cstdint>
#include <vector>

#include "core/engine/TPatchTarget.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"

class TEngineContext;

class TSeamCutter {
public:
  explicit TSeamCutter(TEngineContext* context);
  TSeamCutter(const TSeamCutter&) = delete;
  TSeamCutter& operator=(const TSeamCutter&) = delete;

  // Computes the per-pixel errors over the target's segments and one path per non-empty
  // side box. newImage holds the new content with the cell's top-left corner at newCell and
  // must cover the target's whole extent around it. weights (target size) is kept for
  // shapeWeights. False when a work buffer cannot be allocated.
  bool cut(const TPatchTarget& target, const TBitmap3& newImage, TPoint newCell, TBitmap1Float* weights);
  // Writes the weights of the last cut: side cuts, corners, outer corners, interior and
  // corner-only strips; blendMargin is the number of fill passes beyond the cuts.
  void shapeWeights(int32_t blendMargin);

  // Minimum cut through rect of errors: a vertical path (one column per row) or a horizontal
  // one (one row per column). path receives one absolute column (row) per row (column) of
  // rect. Returns the path's cost. cumulative has the size of errors.
  static int32_t MinimumCut(const TBitmap1S32& errors, TBitmap1S32& cumulative, const TRect& rect, bool vertical,
                            int32_t* path);

  // Path of a side (kSideLeft ...), indexed by target-image row (left, right) or column (top,
  // bottom). Rows or columns without a cut hold -1 (left, top) or the image size (right, bottom).
  const int32_t* getPath(int32_t side) const { return paths[side].data(); }
  int32_t getPathCost(int32_t side) const { return pathCost[side]; }
  float getPathMeanCost(int32_t side) const { return pathMeanCost[side]; }
  // Mean of the side mean costs over the non-empty sides of the last cut.
  float getMeanCost() const { return meanCost; }
  float getErrorScale() const { return errorScale; }
  const TBitmap1S32& getErrors() const { return errors; }
  const TBitmap1S32& getCumulative() const { return cumulative; }

  float seamWeight = 0.5f;

private:
  void computeErrors(const TBitmap3& newImage, TPoint newCell);
  TRect sideBoxInImage(int32_t side) const;
  void sideWeights(int32_t side);
  void cornerWeights(int32_t verticalSide, int32_t horizontalSide);
  void outerCorners(int32_t blendMargin);
  void fillInwards(TRect rect, int32_t passes, bool horizontal, bool vertical);

  TEngineContext* context;
  const TPatchTarget* target = nullptr;
  TBitmap1Float* weights = nullptr;
  std::vector<int32_t> paths[4];
  int32_t pathCost[4] = {0, 0, 0, 0};
  float pathMeanCost[4] = {0, 0, 0, 0};
  float meanCost = 0;
  TBitmap1S32 errors;
  TBitmap1S32 cumulative;
  int32_t targetWidth = 0, targetHeight = 0;
  int32_t offsetX = 0, offsetY = 0;  // the cell's top-left corner in the target image
  int32_t cellWidth = 0, cellHeight = 0;
  float errorScale = 195075.0f;
};
