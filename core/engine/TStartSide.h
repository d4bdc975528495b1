#pragma once
// Where the top-level schedule of a sub-rectangle starts: at the side with the most known
// content just outside it.
#include <cstdint>

#include "core/engine/TPatchGrid.h"
#include "core/image/TBitmap1Core.h"

struct TStartSide {
  enum : int32_t { kNone = -1, kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

  int32_t side = kNone;
  int64_t totals[4] = {0, 0, 0, 0};  // known strip area per side, left, top, right, bottom
  int32_t startColumn = 0, startRow = 0;
  int32_t directionX = 1, directionY = 1;

  // Examines, cell by cell of grid (cut from rect), the strips of border width just outside each
  // side of rect; a strip counts when it is not empty and wholly 255 in knownMask (with
  // wrap-around). Strips are cut at the canvas edge in a direction that does not tile
  // (tiling: 2 horizontal, 1 vertical). The largest total wins; ties go left, top, right, bottom.
  void choose(const TBitmap1U8& knownMask, const TRect& rect, const TPatchGrid& grid, int32_t borderX,
              int32_t borderY, uint32_t tiling);
};
