#pragma once
// Pastes a chosen seed block into the canvas along minimum-error seams, blended in.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/TMaterialPlane.h"
#include "core/engine/TMultiResBlender3.h"
#include "core/engine/TPatchTarget.h"
#include "core/engine/TSeamCutter.h"
#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3.h"
#include "core/image/TBitmap3Float.h"

class TEngineContext;

class TPatchPaster {
public:
  // Margin of each blend level count (index = levels, counts above 5 use the last entry).
  static constexpr int32_t kBlendMargins[6] = {0, 3, 5, 9, 30, 100};

  explicit TPatchPaster(TEngineContext* context);
  ~TPatchPaster();
  TPatchPaster(const TPatchPaster&) = delete;
  TPatchPaster& operator=(const TPatchPaster&) = delete;

  // The canvas and its known-pixel mask for the coming generation.
  void setCanvas(TBitmap3* canvasImage, TBitmap1U8* knownMask);
  // The companion planes of the canvas (none by default); setCanvas drops them. Each plane is
  // pasted with the colour's placement, seams and weights.
  void setPlanes(const std::vector<TMaterialPlane>& canvasPlanes) { planes = canvasPlanes; }
  size_t planeCount() const { return planes.size(); }
  // Writes sourceRect of seedImage at cellPosition of the canvas, seamed and blended with the
  // target's known surroundings; seedPlanes (one per plane, the seed's size) follow it into the
  // planes. False when an image cannot be allocated or the arguments do not fit together (cell
  // size, sample types).
  bool paste(TPoint cellPosition, const TBitmap3& seedImage, const TRect& sourceRect, const TPatchTarget& target,
             const TBitmap3* const* seedPlanes = nullptr);

  // Levels for a cell of that size with those borders (left, top, right, bottom): the largest
  // k from limit down to 1 whose margin is below min(half the smaller cell side, the smaller
  // of the larger horizontal and the larger vertical border), or 0.
  static uint32_t BlendLevelsFor(uint32_t limit, int32_t cellWidth, int32_t cellHeight, const int32_t borders[4]);
  static int32_t BlendMarginFor(uint32_t levels) { return kBlendMargins[levels < 5 ? levels : 5]; }

  // State of the last paste, for inspection.
  uint32_t getBlendLevels() const { return blendLevels; }
  int32_t getBlendMargin() const { return blendMargin; }
  const TBitmap1Float& getWeights() const { return weights; }
  const TBitmap1Float& getMarginWeights() const { return marginWeights; }
  const TBitmap3* getWork() const { return work.get(); }
  const TBitmap3* getMarginImage() const { return marginImage.get(); }
  const TSeamCutter& getCutter() const { return cutter; }

  uint32_t blendLevelLimit = 3;
  // Canvas wrap bits (2 horizontal, 1 vertical). Margin pixels beyond a canvas edge are read
  // from and written to the opposite edge only when the canvas wraps that way.
  uint32_t tiling = 0;

private:
  // One part of the margin ring, relative to the cell's top-left corner.
  struct TMarginPiece {
    TRect rect;
    bool fromCanvas = false;
  };

  // work = blend of old and work under workWeights with up to levels pyramid levels. False
  // when memory runs out.
  bool blendWork(const TBitmap3& old, const TBitmap1Float& workWeights, uint32_t levels);
  bool blendDirect();
  bool blendMultiRes();
  // marginImage = the target enlarged by the margins: edge replication, and the ring pieces whose
  // canvas pixels are all known. False when memory runs out.
  bool prepareMarginImage();
  int32_t collectMarginPieces();
  bool pieceKnown(const TRect& canvasRect) const;
  // The colour's paste replayed on each plane: the plane's old content over the target and its
  // margin ring, the seed plane's new content, blended under the colour's weights and written
  // back to the same places. False when memory runs out.
  bool pastePlanes(bool multiRes);
  bool buildPlaneTarget(const TBitmap3& canvasPlane);
  // planeWork = planeOld where w < 0.5, else itself.
  void selectPlane(const TBitmap3& planeOld, const TBitmap1Float& w);
  void writeBack(TBitmap3& canvas, const TBitmap3& result, bool multiRes);

  TEngineContext* context;
  TBitmap3* canvasImage = nullptr;
  const TBitmap3* seedImage = nullptr;
  TBitmap1U8* knownMask = nullptr;
  const TPatchTarget* target = nullptr;
  std::unique_ptr<TBitmap3> work;
  TBitmap1Float weights;
  TMultiResBlender3 blender;
  TSeamCutter cutter;
  std::vector<TMaterialPlane> planes;
  const TBitmap3* const* seedPlanes = nullptr;
  TBitmap3Float planeTarget, planeMargin, planeWork;
  TMultiResBlender3 planeBlender;
  TPoint cellPosition;
  TRect sourceRect;
  int32_t offsetX = 0, offsetY = 0;
  int32_t targetWidth = 0, targetHeight = 0;
  TRect cellRect;
  int32_t targetBorders[4] = {0, 0, 0, 0};
  uint32_t blendLevels = 0;
  int32_t blendMargin = 0;
  std::unique_ptr<TBitmap3> marginImage;
  TBitmap1Float marginWeights;
  bool knownOnly = true;
  bool blendBegun = false;  // the blender builds the pyramids of marginImage and work
  // Margin widths of the current paste (left, top, right, bottom) and its ring pieces.
  int32_t margins[4] = {0, 0, 0, 0};
  TMarginPiece pieces[16];
  int32_t pieceCount = 0;
};
