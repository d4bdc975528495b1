#pragma once
// The cell schedule of one synthesis depth: the area cut into cells of one size, and the order
// in which they are filled.
#include <cstdint>

#include "core/image/ImageTypes.h"

// Position and size of the k-th cell issued along one axis with low edge lo, high edge hi, cell
// size c, n cells, start index s and direction dir (+1 or -1). The full cells run from the start
// cell towards the direction's end, then back from the start cell's neighbour; the remainder
// cell (at hi for +1, at lo for -1) comes last, so every cell after the first has a filled
// neighbour on the side it was reached from.
void ScheduledAxisCell(int32_t lo, int32_t hi, int32_t c, int32_t n, int32_t s, int32_t dir, int32_t k, int32_t* pos,
                       int32_t* size);

struct TPatchGrid {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t startColumn = 0, startRow = 0;
  int32_t columns = 0, rows = 0;  // the last one possibly partial
  int32_t column = -1, row = 0;   // counters of the cell last issued
  int32_t remaining = 0;          // cells not yet issued
  int32_t directionX = 1, directionY = 1;

  // Cuts area into cells of cellWidth x cellHeight; counters at the start, directions +1, no start cell.
  void init(const TRect& area, int32_t cellWidth, int32_t cellHeight);
  // Directions of a sub-grid cutting the parent's current cell. wrapX / wrapY: the generated
  // rectangle spans a canvas that tiles in that direction.
  void followParent(const TPatchGrid& parent, bool wrapX, bool wrapY);

  // Row k of the scheduled (top-level) order: its position and height.
  void scheduledRow(int32_t k, int32_t* y, int32_t* height) const;
  // Advances the counters and gives the next cell, in the scheduled order (top level) or in plain
  // raster order along the directions (sub-grids). False when every cell was issued.
  bool next(bool scheduled, TRect* cell);
};
