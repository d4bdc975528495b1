#pragma once
// The known surroundings of one cell, gathered into one image with the rectangles that hold them.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/TBitmap3.h"

// Side indices and the direction codes of the neighbour regions.
enum TTargetSide : int32_t { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };

// One known piece around the cell.
struct TTargetSegment {
  TRect canvasRect;  // in canvas coordinates, after wrap-around
  TRect offsetRect;  // relative to the cell's top-left corner
  int32_t area = 0;
  int32_t code = 0;  // 1 left, 2 top, 4 right, 8 bottom, 3 top-left, 6 top-right, 9 bottom-left, 12 bottom-right
};

// Bounding box (relative to the cell) of the segments touching one side.
struct TSideBox {
  TRect rect;           // meaningful only when !empty
  bool empty = true;
  bool pure = false;    // the side strip itself (not only corner pieces) is present
};

struct TPatchTarget {
  std::unique_ptr<TBitmap3> image;  // canvas's sample kind
  int32_t patchLeft = 0, patchTop = 0, patchRight = 0, patchBottom = 0;  // the cell inside image
  int32_t borders[4] = {0, 0, 0, 0};                                     // left, top, right, bottom
  int32_t minOffsetX = 0, minOffsetY = 0, maxOffsetX = 0, maxOffsetY = 0;
  int32_t pixelCount = 0;
  std::vector<TTargetSegment> segments;
  std::vector<TRect> matchRects;  // image coordinates
  TSideBox sideBoxes[4];
  // 0 left, 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right, 6 bottom, 7 bottom-left; 8 always clear.
  bool neighbours[9] = {};

  bool HasSegments() const { return !segments.empty(); }
  int32_t CellWidth() const { return patchRight - patchLeft; }
  int32_t CellHeight() const { return patchBottom - patchTop; }
};
