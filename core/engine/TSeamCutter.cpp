/*
 * Finds minimum-error seams between a cell's known surroundings (the patch target) and a candidate
 * image, then turns them into per-pixel blend weights. Cut compares old and new pixels over every
 * target segment and runs a dynamic-programming cut along each side with a box: one cut over the
 * whole box when the side strip is present, or one before and one after the cell when only corners
 * are. It stores the paths and their costs normalised per pixel. ShapeWeights needs a successful
 * cut first, since it reads the stored target, offsets and paths. It writes 0 outside each seam,
 * seamWeight on it and 1 inside, resolves corners where two seams meet, fills leftover outer
 * corners and strips inward, and sets the cell and sides without a strip to 1.
 */
#include "core/engine/TSeamCutter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <type_traits>

#include "core/image/TBitmap3T.h"

namespace {

// Largest error of one pixel: three 8-bit channels apart by 255.
constexpr int32_t kMaxPixelError = 3 * 255 * 255;

TRect Intersect(const TRect& a, const TRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Contains(const TRect& outer, const TRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Sum of squared channel differences of one row of pixels. 8-bit samples exactly; other
// sample types rescaled to the 8-bit range so that paths do not depend on the sample type.
template <typename T>
void RowErrors(const T* oldPix, const T* newPix, int32_t* out, int32_t count, float scale) {
  // 8-bit samples are compared exactly. Other types are scaled to the 8-bit range and clamped to
  // kMaxPixelError: with maximum 1.0 the scale is 255, and a difference of 1 in every channel
  // gives the full 195075.
  if constexpr (std::is_same_v<T, uint8_t>) {
    (void)scale;
    for (int32_t x = 0; x < count; ++x, oldPix += 3, newPix += 3) {
      const int32_t d0 = int32_t(oldPix[0]) - int32_t(newPix[0]);
      const int32_t d1 = int32_t(oldPix[1]) - int32_t(newPix[1]);
      const int32_t d2 = int32_t(oldPix[2]) - int32_t(newPix[2]);
      out[x] = d0 * d0 + d1 * d1 + d2 * d2;
    }
  } else {
    for (int32_t x = 0; x < count; ++x, oldPix += 3, newPix += 3) {
      const float d0 = (float(oldPix[0]) - float(newPix[0])) * scale;
      const float d1 = (float(oldPix[1]) - float(newPix[1])) * scale;
      const float d2 = (float(oldPix[2]) - float(newPix[2])) * scale;
      const float e = d0 * d0 + d1 * d1 + d2 * d2;
      out[x] = e >= float(kMaxPixelError) ? kMaxPixelError : int32_t(e + 0.5f);  // NaN gives 0
    }
  }
}

// Writes errors only inside rect, reading the new image at the same position moved by shift; cut
// has already checked that the shifted target lies inside the new image.
template <typename T>
void SegmentErrors(const TBitmap3& oldBase, const TBitmap3& newBase, TBitmap1S32& errors, const TRect& rect,
                   TPoint shift, float scale) {
  const auto& oldImage = static_cast<const TBitmap3T<T>&>(oldBase);
  const auto& newImage = static_cast<const TBitmap3T<T>&>(newBase);
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    RowErrors<T>(oldImage.Pixel(rect.left, y), newImage.Pixel(rect.left + shift.x, y + shift.y),
                 errors.Row(y) + rect.left, rect.Width(), scale);
}

}  // namespace

TSeamCutter::TSeamCutter(TEngineContext* ctx) : context(ctx) {}

// Cumulative holds, for each pixel of rect, its error plus the cheapest of its up to three
// neighbours one step back along the path. The path is traced back from the cheapest end. The
// strides let the same loops serve vertical and horizontal cuts. The caller offsets path so that
// each step stores an absolute image column (vertical cut) or row (horizontal cut). Returns the
// summed error along the path.
int32_t TSeamCutter::MinimumCut(const TBitmap1S32& errors, TBitmap1S32& cumulative, const TRect& rect, bool vertical,
                                int32_t* path) {
  // (i, j): i runs along the path (rows of a vertical cut), j across it.
  const ptrdiff_t eRow = errors.stride / ptrdiff_t(sizeof(int32_t));
  const ptrdiff_t cRow = cumulative.stride / ptrdiff_t(sizeof(int32_t));
  const ptrdiff_t eAlong = vertical ? eRow : 1, eAcross = vertical ? 1 : eRow;
  const ptrdiff_t cAlong = vertical ? cRow : 1, cAcross = vertical ? 1 : cRow;
  const int32_t n = vertical ? rect.Height() : rect.Width();
  const int32_t k = vertical ? rect.Width() : rect.Height();
  const int32_t acrossStart = vertical ? rect.left : rect.top;
  const int32_t* e0 = errors.Row(rect.top) + rect.left;
  int32_t* c0 = cumulative.Row(rect.top) + rect.left;
  // Empty rectangles cost 0 and leave path untouched, so the caller's default positions stay.
  if (n <= 0 || k <= 0) return 0;

  // A rectangle one pixel across or one step long gets a straight seam through its middle, j = k /
  // 2 (column 1 of 3, for example), without any search.
  if (k <= 1 || n <= 1) {
    const int32_t j = k / 2;
    int32_t cost = 0;
    for (int32_t i = 0; i < n; ++i) {
      cost += e0[i * eAlong + j * eAcross];
      path[i] = acrossStart + j;
    }
    return cost;
  }

  for (int32_t j = 0; j < k; ++j) c0[j * cAcross] = e0[j * eAcross];
  for (int32_t i = 1; i < n; ++i) {
    const int32_t* above = c0 + (i - 1) * cAlong;
    const int32_t* e = e0 + i * eAlong;
    int32_t* c = c0 + i * cAlong;
    // The first and last positions across have only two predecessors; the k <= 1 case above
    // guarantees both exist.
    c[0] = e[0] + std::min(above[0], above[cAcross]);
    for (int32_t j = 1; j < k - 1; ++j) {
      const ptrdiff_t cj = j * cAcross;
      c[cj] = e[j * eAcross] + std::min(std::min(above[cj - cAcross], above[cj]), above[cj + cAcross]);
    }
    const ptrdiff_t last = (k - 1) * cAcross;
    c[last] = e[(k - 1) * eAcross] + std::min(above[last - cAcross], above[last]);
  }

  const int32_t* lastRow = c0 + (n - 1) * cAlong;
  int32_t j = 0;
  // The strict comparison picks the lowest-index end among equal costs.
  for (int32_t x = 1; x < k; ++x)
    if (lastRow[x * cAcross] < lastRow[j * cAcross]) j = x;
  const int32_t cost = lastRow[j * cAcross];

  for (int32_t i = n - 1; i > 0; --i) {
    path[i] = acrossStart + j;
    const int32_t* above = c0 + (i - 1) * cAlong;
    const int32_t centre = above[j * cAcross];
    const int32_t left = j > 0 ? above[(j - 1) * cAcross] : INT32_MAX;
    const int32_t right = j < k - 1 ? above[(j + 1) * cAcross] : INT32_MAX;
    // Ties step toward lower j: left wins when it is not above centre or right, and right only
    // when strictly cheaper than both. Example: predecessors 5, 3, 3 keep j, while 3, 3, 5 move to
    // j - 1.
    if (j > 0 && left <= centre && left <= right)
      --j;
    else if (j < k - 1 && right < centre && right < left)
      ++j;
  }
  path[0] = acrossStart + j;
  return cost;
}

// Moves a side box from cell-relative to target-image coordinates and clips it to the image.
TRect TSeamCutter::sideBoxInImage(int32_t side) const {
  const TRect& r = target->sideBoxes[side].rect;
  const TRect moved = {r.left + offsetX, r.top + offsetY, r.right + offsetX, r.bottom + offsetY};
  return Intersect(moved, {0, 0, targetWidth, targetHeight});
}

void TSeamCutter::computeErrors(const TBitmap3& newImage, TPoint newCell) {
  const TBitmap3& oldImage = *target->image;
  // Shift maps target-image coordinates to newImage so that the target's cell lands on newCell.
  // Example: patchLeft 5 and newCell.x 20 read new column x + 15. A non-positive maximum keeps
  // scale 1, and unsupported sample types leave their errors at 0.
  const TPoint shift = {newCell.x - offsetX, newCell.y - offsetY};
  const double maxValue = oldImage.GetMaxValueExact();
  const float scale = maxValue > 0 ? float(255.0 / maxValue) : 1.0f;
  const TRect bounds = {0, 0, targetWidth, targetHeight};
  for (const TTargetSegment& segment : target->segments) {
    const TRect& o = segment.offsetRect;
    const TRect rect = Intersect({o.left + offsetX, o.top + offsetY, o.right + offsetX, o.bottom + offsetY}, bounds);
    if (rect.IsEmpty()) continue;
    switch (oldImage.GetSampleType()) {
      case kSampleU8: SegmentErrors<uint8_t>(oldImage, newImage, errors, rect, shift, scale); break;
      case kSampleS16: SegmentErrors<int16_t>(oldImage, newImage, errors, rect, shift, scale); break;
      case kSampleFloat: SegmentErrors<float>(oldImage, newImage, errors, rect, shift, scale); break;
      default: break;
    }
  }
}

bool TSeamCutter::cut(const TPatchTarget& t, const TBitmap3& newImage, TPoint newCell, TBitmap1Float* w) {
  target = &t;
  weights = w;
  // The sample types must match, since SegmentErrors casts both images to the target's type.
  if (!t.image || !w || newImage.GetSampleType() != t.image->GetSampleType()) return false;
  targetWidth = t.image->GetWidth();
  targetHeight = t.image->GetHeight();
  offsetX = t.patchLeft;
  offsetY = t.patchTop;
  cellWidth = t.CellWidth();
  cellHeight = t.CellHeight();
  // The whole target image, placed so its cell meets newCell, must lie inside newImage. Example: a
  // 13-wide target with patchLeft 5 and an 8-wide cell needs newCell.x >= 5 and newCell.x + 8 <=
  // newImage width.
  if (newCell.x - offsetX < 0 || newCell.y - offsetY < 0 ||
      newCell.x - offsetX + targetWidth > newImage.GetWidth() ||
      newCell.y - offsetY + targetHeight > newImage.GetHeight())
    return false;

  const double maxValue = t.image->GetMaxValueExact();
  // ErrorScale turns a summed path error into a per-pixel mean relative to the largest pixel
  // error. For maximum 255 it is 3 * 255 * 255 = kMaxPixelError, so pathMeanCost runs from 0 to 1.
  errorScale = float((maxValue < 255.0 ? 765.0 : 3.0) * maxValue * maxValue);

  if (!errors.CreateReuse(targetWidth, targetHeight, 0) || !cumulative.CreateReuse(targetWidth, targetHeight, 0))
    return false;
  try {
    // Paths are indexed by image row (left, right) or column (top, bottom) across the whole
    // target, so a partial cut writes only its own span.
    paths[kSideLeft].resize(size_t(targetHeight));
    paths[kSideRight].resize(size_t(targetHeight));
    paths[kSideTop].resize(size_t(targetWidth));
    paths[kSideBottom].resize(size_t(targetWidth));
  } catch (...) {
    return false;
  }
  // Box pixels that no segment covers then count as free instead of holding stale values.
  errors.Fill(0);
  computeErrors(newImage, newCell);

  // Defaults put each seam just outside the image on its far side: -1 for left and top, the image
  // width or height for right and bottom. Any row or column no cut reaches then treats every pixel
  // as inside the seam when weights are built.
  std::fill(paths[kSideLeft].begin(), paths[kSideLeft].end(), -1);
  std::fill(paths[kSideTop].begin(), paths[kSideTop].end(), -1);
  std::fill(paths[kSideRight].begin(), paths[kSideRight].end(), targetWidth);
  std::fill(paths[kSideBottom].begin(), paths[kSideBottom].end(), targetHeight);

  float meanSum = 0;
  int32_t sides = 0;
  for (int32_t side = 0; side < 4; ++side) {
    pathCost[side] = 0;
    pathMeanCost[side] = 0;
    const TSideBox& box = t.sideBoxes[side];
    if (box.empty) continue;
    const TRect r = sideBoxInImage(side);
    const bool vertical = side == kSideLeft || side == kSideRight;
    int32_t* path = paths[side].data();
    int64_t cost = 0;
    int32_t length = 0;
    // A present side strip gets one cut through the whole box, corners included, so its seam runs
    // continuously past the cell.
    if (box.pure) {
      if (!r.IsEmpty()) {
        cost = MinimumCut(errors, cumulative, r, vertical, path + (vertical ? r.top : r.left));
        length = vertical ? r.Height() : r.Width();
      }
    } else {
      // Only corner pieces: one cut before the cell and one after it.
      TRect parts[2] = {r, r};
      // Split at the cell's span along the path. Example: a left box over rows 0 to 13 with the
      // cell at rows 3 to 11 gives parts of rows 0 to 3 and 11 to 13.
      if (vertical) {
        parts[0].bottom = std::min(r.bottom, offsetY);
        parts[1].top = std::max(r.top, offsetY + cellHeight);
      } else {
        parts[0].right = std::min(r.right, offsetX);
        parts[1].left = std::max(r.left, offsetX + cellWidth);
      }
      for (const TRect& part : parts) {
        if (part.IsEmpty()) continue;
        cost += MinimumCut(errors, cumulative, part, vertical, path + (vertical ? part.top : part.left));
        length += vertical ? part.Height() : part.Width();
      }
    }
    // The sum is kept in 64 bits and clamped into pathCost. The mean divides by the cut length, so
    // a side whose parts are all empty still counts toward meanCost, with 0.
    pathCost[side] = int32_t(std::min<int64_t>(cost, INT32_MAX));
    pathMeanCost[side] = length > 0 ? float(double(cost) / (double(length) * errorScale)) : 0.0f;
    meanSum += pathMeanCost[side];
    ++sides;
  }
  meanCost = sides > 0 ? meanSum / float(sides) : 0.0f;
  return true;
}

// Only a present side strip is weighted here, and only over the cell's rows (left, right) or
// columns (top, bottom); corner rows are left to cornerWeights. The seam pixel gets seamWeight,
// the far side from the cell 0 and the cell side 1. Example: a left path at 2 in a 5-wide strip
// gives 0, 0, sw, 1, 1.
void TSeamCutter::sideWeights(int32_t side) {
  const TSideBox& box = target->sideBoxes[side];
  if (box.empty || !box.pure) return;
  const float sw = seamWeight;
  const int32_t* path = paths[side].data();
  TRect r = sideBoxInImage(side);
  if (side == kSideLeft || side == kSideRight) {
    r.top = std::max(r.top, offsetY);
    r.bottom = std::min(r.bottom, offsetY + cellHeight);
    const float before = side == kSideLeft ? 0.0f : 1.0f;
    const float after = 1.0f - before;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      float* row = weights->Row(y);
      const int32_t p = path[y];
      for (int32_t x = r.left; x < r.right; ++x) row[x] = x < p ? before : (x == p ? sw : after);
    }
  } else {
    r.left = std::max(r.left, offsetX);
    r.right = std::min(r.right, offsetX + cellWidth);
    const float before = side == kSideTop ? 0.0f : 1.0f;
    const float after = 1.0f - before;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      float* row = weights->Row(y);
      for (int32_t x = r.left; x < r.right; ++x) {
        const int32_t p = path[x];
        row[x] = y < p ? before : (y == p ? sw : after);
      }
    }
  }
}

// Weights the corner beside the cell where the vertical and horizontal side boxes overlap. A pixel
// is 1 only when it is inside both seams, seamWeight when it lies on one seam and not outside the
// other, else 0. Both boxes must be non-empty and overlap; their paths come from a whole-box cut
// or a corner-part cut.
void TSeamCutter::cornerWeights(int32_t vSide, int32_t hSide) {
  const TSideBox& vBox = target->sideBoxes[vSide];
  const TSideBox& hBox = target->sideBoxes[hSide];
  if (vBox.empty || hBox.empty) return;
  const TRect vr = sideBoxInImage(vSide);
  const TRect hr = sideBoxInImage(hSide);
  if (Intersect(vr, hr).IsEmpty()) return;

  const bool left = vSide == kSideLeft, top = hSide == kSideTop;
  // The corner spans the vertical box's columns and the horizontal box's rows, then is cut back to
  // the part beside the cell, e.g. for top-left to columns before offsetX and rows before offsetY.
  TRect corner = {vr.left, hr.top, vr.right, hr.bottom};
  if (left)
    corner.right = std::min(corner.right, offsetX);
  else
    corner.left = std::max(corner.left, offsetX + cellWidth);
  if (top)
    corner.bottom = std::min(corner.bottom, offsetY);
  else
    corner.top = std::max(corner.top, offsetY + cellHeight);

  const float sw = seamWeight;
  const int32_t* vPath = paths[vSide].data();
  const int32_t* hPath = paths[hSide].data();
  for (int32_t y = corner.top; y < corner.bottom; ++y) {
    float* row = weights->Row(y);
    const int32_t pv = vPath[y];
    for (int32_t x = corner.left; x < corner.right; ++x) {
      const int32_t ph = hPath[x];
      const bool vOn = x == pv, hOn = y == ph;
      const bool vInner = left ? x > pv : x < pv;
      const bool hInner = top ? y > ph : y < ph;
      const bool vOuter = !vInner && !vOn, hOuter = !hInner && !hOn;
      // Example, top-left, with the vertical seam at x = 2 and the horizontal seam at y = 1: pixel
      // (3, 2) is 1, (2, 2) on the vertical seam is sw, and (2, 0) is 0 because it lies above the
      // horizontal seam.
      row[x] = (vInner && hInner) ? 1.0f : (((vOn && !hOuter) || (hOn && !vOuter)) ? sw : 0.0f);
    }
  }
}

// Each pass copies the neighbour column (row) just outside the rectangle onto its first and
// last columns (rows), then shrinks the rectangle on the sides that had a neighbour.
void TSeamCutter::fillInwards(TRect rect, int32_t passes, bool horizontal, bool vertical) {
  const int32_t w = weights->width, h = weights->height;
  // Clipped to the weight image first. Sides on the image edge supply nothing and do not move.
  rect = Intersect(rect, {0, 0, w, h});
  for (int32_t pass = 0; pass < passes && !rect.IsEmpty(); ++pass) {
    const bool hasLeft = horizontal && rect.left > 0, hasRight = horizontal && rect.right < w;
    const bool hasTop = vertical && rect.top > 0, hasBottom = vertical && rect.bottom < h;
    if (hasLeft || hasRight) {
      for (int32_t y = rect.top; y < rect.bottom; ++y) {
        float* row = weights->Row(y);
        if (hasLeft) row[rect.left] = row[rect.left - 1];
        if (hasRight) row[rect.right - 1] = row[rect.right];
      }
    }
    if (hasTop) std::copy_n(weights->Row(rect.top - 1) + rect.left, rect.Width(), weights->Row(rect.top) + rect.left);
    if (hasBottom)
      std::copy_n(weights->Row(rect.bottom) + rect.left, rect.Width(), weights->Row(rect.bottom - 1) + rect.left);
    rect.left += hasLeft;
    rect.right -= hasRight;
    rect.top += hasTop;
    rect.bottom -= hasBottom;
  }
}

// Treats each corner beside the cell that the horizontal side's box (top for upper corners, bottom
// for lower) is empty at or does not fully contain. That corner, possibly grown into an adjacent
// strip, is filled inward from neighbouring weights for blendMargin passes. With both adjacent
// strips present only the corner is filled, and with one present it grows into the other strip.
// When neither is present, the branch chosen differs by corner.
void TSeamCutter::outerCorners(int32_t blendMargin) {
  if (blendMargin <= 0) return;
  const int32_t L = offsetX, T = offsetY, W = targetWidth, H = targetHeight;
  const int32_t xr = L + cellWidth, yb = T + cellHeight;
  // Growth is capped by the cell size, e.g. margin 9 on a 6-wide cell grows by 6.
  const int32_t mx = std::min(blendMargin, cellWidth), my = std::min(blendMargin, cellHeight);
  const bool leftP = target->sideBoxes[kSideLeft].pure, topP = target->sideBoxes[kSideTop].pure;
  const bool rightP = target->sideBoxes[kSideRight].pure, bottomP = target->sideBoxes[kSideBottom].pure;
  const TSideBox& topBox = target->sideBoxes[kSideTop];
  const TSideBox& bottomBox = target->sideBoxes[kSideBottom];
  auto treated = [&](const TSideBox& box, int32_t side, const TRect& corner) {
    return box.empty || !Contains(sideBoxInImage(side), corner);
  };

  if (L > 0 && T > 0) {
    TRect r = {0, 0, L, T};
    if (treated(topBox, kSideTop, r)) {
      if (leftP && topP) {
      } else if (leftP) {
        r.right += mx;
      } else {
        r.bottom += my;
      }
      fillInwards(r, blendMargin, true, true);
    }
  }
  if (xr < W && T > 0) {
    TRect r = {xr, 0, W, T};
    if (treated(topBox, kSideTop, r)) {
      if (!rightP)
        r.bottom += my;
      else if (!topP)
        r.left -= mx;
      fillInwards(r, blendMargin, true, true);
    }
  }
  if (L > 0 && yb < H) {
    TRect r = {0, yb, L, H};
    if (treated(bottomBox, kSideBottom, r)) {
      if (!bottomP)
        r.right += mx;
      else if (!leftP)
        r.top -= my;
      fillInwards(r, blendMargin, true, true);
    }
  }
  if (xr < W && yb < H) {
    TRect r = {xr, yb, W, H};
    if (treated(bottomBox, kSideBottom, r)) {
      if (rightP && bottomP) {
      } else if (rightP) {
        r.left -= mx;
      } else {
        r.top -= my;
      }
      fillInwards(r, blendMargin, true, true);
    }
  }
}

void TSeamCutter::shapeWeights(int32_t blendMargin) {
  // Requires a weight image of the size of the last cut's target; otherwise nothing is written.
  if (!target || !weights || weights->width != targetWidth || weights->height != targetHeight) return;
  const int32_t L = offsetX, T = offsetY, W = targetWidth, H = targetHeight;
  const int32_t xr = L + cellWidth, yb = T + cellHeight;

  // Sides and the corners between them alternate round the cell. Outer corners come after, so they
  // fill from the seam weights already written.
  sideWeights(kSideLeft);
  cornerWeights(kSideLeft, kSideTop);
  sideWeights(kSideTop);
  cornerWeights(kSideRight, kSideTop);
  sideWeights(kSideRight);
  cornerWeights(kSideRight, kSideBottom);
  sideWeights(kSideBottom);
  cornerWeights(kSideLeft, kSideBottom);

  outerCorners(blendMargin);

  const TSideBox* boxes = target->sideBoxes;
  // The cell and each side whose strip is missing, out to the image edge, are set to 1. This runs
  // after the corner passes, so it overrides them where they overlap.
  const TRect interior = {boxes[kSideLeft].pure ? L : 0, boxes[kSideTop].pure ? T : 0,
                          boxes[kSideRight].pure ? xr : W, boxes[kSideBottom].pure ? yb : H};
  weights->FillRect(Intersect(interior, {0, 0, W, H}), 1.0f);

  if (blendMargin > 0) {
    // For sides with only corner pieces, the strip beside the cell is filled across from its
    // neighbouring columns (left, right) or rows (top, bottom), for up to blendMargin passes.
    const TRect strips[4] = {{0, T, L, yb}, {L, 0, xr, T}, {xr, T, W, yb}, {L, yb, xr, H}};
    for (int32_t side = 0; side < 4; ++side) {
      if (boxes[side].empty || boxes[side].pure) continue;
      const bool vertical = side == kSideLeft || side == kSideRight;
      fillInwards(strips[side], blendMargin, !vertical, vertical);
    }
  }
}
