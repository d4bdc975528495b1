/*
 * Builds RGB canvases and hand-made patch targets for the seam and paste tests. FillNoise and
 * CopyImage produce the canvases. BuildTarget turns a list of neighbour flags into a TPatchTarget,
 * using RegionRect for where each region lies around the cell and RegionCode for its side bits. It
 * derives everything else from the resulting segment list, in this order: pixel count, offset
 * bounds, borders, patch rectangle, image, then side boxes. Because BuildTarget resets each field
 * it fills, one target object can be rebuilt many times.
 */
#pragma once
// Small hand-built canvases, seeds and cell targets for the seam and paste tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/engine/TPatchTarget.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/WrappedRect.h"

namespace pastefixtures {

// Neighbour flag indices.
enum : int { kLeft = 0, kTopLeft = 1, kTop = 2, kTopRight = 3, kRight = 4, kBottomRight = 5, kBottom = 6,
             kBottomLeft = 7 };

inline void FillNoise(TBitmap3U8& image, int32_t w, int32_t h, uint32_t seed) {
  // ASSERT_TRUE in a void helper returns only from this helper, so the calling test keeps running
  // after a failed Create unless it checks for failures itself.
  ASSERT_TRUE(image.Create(w, h));
  std::mt19937 random(seed);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = image.RowPtr(y);
    // Each byte is one mt19937 draw cut to 8 bits, so a given seed always yields the same image.
    for (int32_t i = 0; i < 3 * w; ++i) row[i] = uint8_t(random());
  }
}

inline void CopyImage(TBitmap3U8& dest, const TBitmap3U8& src) {
  // dest is sized from src first, so it may start empty or of any size.
  ASSERT_TRUE(dest.Create(src.GetWidth(), src.GetHeight()));
  dest.CopyFrom(src);
}

inline bool SamePixel(const TBitmap3U8& a, int32_t ax, int32_t ay, const TBitmap3U8& b, int32_t bx, int32_t by) {
  return std::memcmp(a.Pixel(ax, ay), b.Pixel(bx, by), 3) == 0;
}

// Region of a neighbour flag relative to the cell's top-left corner, and its direction code.
inline TRect RegionRect(int flag, int32_t w, int32_t h, int32_t e) {
  // Coordinates are relative to the cell's top-left and corners are e-by-e squares; for w = 20, h
  // = 10, e = 4, kTopRight gives {20, -4, 24, 0}. The default branch serves kBottomLeft and any
  // other flag value.
  switch (flag) {
    case kLeft: return {-e, 0, 0, h};
    case kTopLeft: return {-e, -e, 0, 0};
    case kTop: return {0, -e, w, 0};
    case kTopRight: return {w, -e, w + e, 0};
    case kRight: return {w, 0, w + e, h};
    case kBottomRight: return {w, h, w + e, h + e};
    case kBottom: return {0, h, w, h + e};
    default: return {-e, h, 0, h + e};
  }
}

inline int32_t RegionCode(int flag) {
  // One bit per side (1 left, 2 top, 4 right, 8 bottom), with each corner the union of its two
  // sides: top-left 3 = 1 | 2, bottom-left 9 = 1 | 8. The flag indexes the table directly, so it
  // must be 0 to 7.
  static const int32_t kCodes[8] = {1, 3, 2, 6, 4, 12, 8, 9};
  return kCodes[flag];
}

// Builds the target of the cell (x, y, w, h) from the listed neighbour regions, each e pixels
// deep, cut into wrapped pieces at the canvas edges. No knownness test and no trimming: the
// test decides what is known. Uncovered target pixels stay grey.
inline void BuildTarget(TPatchTarget& t, const TBitmap3& canvas, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t e, const std::vector<int>& flags) {
  t.segments.clear();
  t.matchRects.clear();
  for (TSideBox& box : t.sideBoxes) box = TSideBox();
  std::fill(std::begin(t.neighbours), std::end(t.neighbours), false);
  // The bounds start at the cell itself, so the target image is never smaller than the cell, even
  // with no flags.
  t.minOffsetX = 0, t.minOffsetY = 0, t.maxOffsetX = w, t.maxOffsetY = h;
  t.pixelCount = 0;
  for (int flag : flags) {
    const TRect region = RegionRect(flag, w, h, e);
    const TRect onCanvas = {region.left + x, region.top + y, region.right + x, region.bottom + y};
    const TWrappedSplit split = SplitWrappedRect(onCanvas, canvas.GetWidth(), canvas.GetHeight());
    for (int i = 0; i < split.count; ++i) {
      TTargetSegment s;
      s.canvasRect = split.pieces[i].rect;
      // Adding the piece offset to the region's corner keeps every piece at its place relative to
      // the cell, even when its canvas rectangle has wrapped to the far edge.
      s.offsetRect = MakeRect(region.left + split.pieces[i].offset.x, region.top + split.pieces[i].offset.y,
                              s.canvasRect.Width(), s.canvasRect.Height());
      s.area = s.canvasRect.Width() * s.canvasRect.Height();
      s.code = RegionCode(flag);
      t.segments.push_back(s);
    }
    t.neighbours[flag] = true;
  }
  for (const TTargetSegment& s : t.segments) {
    t.pixelCount += s.area;
    t.minOffsetX = std::min(t.minOffsetX, s.offsetRect.left);
    t.minOffsetY = std::min(t.minOffsetY, s.offsetRect.top);
    t.maxOffsetX = std::max(t.maxOffsetX, s.offsetRect.right);
    t.maxOffsetY = std::max(t.maxOffsetY, s.offsetRect.bottom);
  }
  // Borders give how far the target reaches past the cell on the left, top, right and bottom; with
  // kLeft and kTop at e = 10, minOffsetX = -10 gives borders[0] = 10.
  t.borders[0] = -t.minOffsetX;
  t.borders[1] = -t.minOffsetY;
  t.borders[2] = t.maxOffsetX - w;
  t.borders[3] = t.maxOffsetY - h;
  t.patchLeft = -t.minOffsetX;
  t.patchTop = -t.minOffsetY;
  t.patchRight = t.patchLeft + w;
  t.patchBottom = t.patchTop + h;
  // A new bitmap is made only when there is none or its sample type differs from the canvas's;
  // otherwise Create reuses the existing one.
  if (!t.image || t.image->GetSampleType() != canvas.GetSampleType()) t.image = NewBitmap3(canvas.GetSampleType());
  ASSERT_TRUE(t.image->Create(t.maxOffsetX - t.minOffsetX, t.maxOffsetY - t.minOffsetY, canvas.GetMaxValueExact()));
  t.image->Fill(128, 128, 128);
  static const int32_t kSideCodes[4] = {1, 2, 4, 8};
  for (const TTargetSegment& s : t.segments) {
    // Offsets are shifted by the negative minimum so the leftmost and topmost pieces land at
    // column and row 0 of the target image.
    t.image->CopyRect({s.offsetRect.left - t.minOffsetX, s.offsetRect.top - t.minOffsetY}, canvas, s.canvasRect);
    for (int side = 0; side < 4; ++side) {
      if (!(s.code & kSideCodes[side])) continue;
      TSideBox& box = t.sideBoxes[side];
      // Each side box grows to bound every segment whose code has that side's bit, corners
      // included.
      if (box.empty) {
        box.rect = s.offsetRect;
        box.empty = false;
      } else {
        box.rect = {std::min(box.rect.left, s.offsetRect.left), std::min(box.rect.top, s.offsetRect.top),
                    std::max(box.rect.right, s.offsetRect.right), std::max(box.rect.bottom, s.offsetRect.bottom)};
      }
      // pure is set once a segment belongs to this side alone and not to a corner.
      if (s.code == kSideCodes[side]) box.pure = true;
    }
  }
}

}  // namespace pastefixtures
