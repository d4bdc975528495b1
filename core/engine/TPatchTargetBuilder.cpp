/*
 * Builds a cell's patch target from the canvas. Each side strip is tried first, then each corner
 * next to an accepted side. A strip counts only when every pixel is known; it is split where it
 * crosses a canvas edge, wrapped when the canvas tiles, and kept whole or not at all. Wrapped far
 * pieces that leave a side incomplete are trimmed. The surviving pieces fix the target's bounding
 * box, borders and cell position, and their pixels are copied into a grey image of the canvas's
 * sample type. They are also grouped into match rectangles and side boxes, and the gaps are filled
 * by peeling copies of their surroundings inward.
 */
#include "core/engine/TPatchTargetBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/image/TBitmap3T.h"

namespace {

// Pairs a region's direction code, stored in each of its segments, with the neighbours index set
// when the region is accepted. The two numberings differ: the top-left corner is code 3 but flag
// 1.
struct TRegionKind {
  int32_t code;  // direction code of the region
  int32_t flag;  // neighbour flag index
};

TRect Offset(const TRect& r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Grows box to the union of itself and r. Box must already hold a real rectangle, so callers seed
// it with the first piece or with the cell.
void Widen(TRect& box, const TRect& r) {
  box.left = std::min(box.left, r.left);
  box.top = std::min(box.top, r.top);
  box.right = std::max(box.right, r.right);
  box.bottom = std::max(box.bottom, r.bottom);
}

// Cuts [lo, hi) at 0 and at size; returns the number of intervals.
int32_t CutInterval(int32_t lo, int32_t hi, int32_t size, int32_t cuts[4]) {
  // Cuts holds n + 1 boundaries, so piece i is [cuts[i], cuts[i + 1]), and at most three pieces
  // arise. Example: lo = -3, hi = 5, size = 10 gives -3, 0, 5 and n = 2.
  int32_t n = 0;
  cuts[n++] = lo;
  if (lo < 0 && hi > 0) cuts[n++] = 0;
  if (lo < size && hi > size) cuts[n++] = size;
  cuts[n] = hi;
  return n;
}

// Moves an interval lying wholly outside [0, size) into it when the axis wraps; false when it
// cannot be used.
bool WrapInterval(int32_t& lo, int32_t& hi, int32_t size, bool wraps) {
  // Pieces arrive already cut at 0 and size, so a piece lies either inside or wholly outside; one
  // wholly outside is shifted by one canvas size, e.g. [-3, 0) with size 10 becomes [7, 10). The
  // final test rejects what still does not fit, such as [-15, -12), which only reaches [-5, -2).
  if (lo < 0 || hi > size) {
    if (!wraps) return false;
    const int32_t shift = lo < 0 ? size : -size;
    lo += shift;
    hi += shift;
  }
  return lo >= 0 && hi <= size;
}

bool AllKnown(const TBitmap1U8* mask, const TRect& r) {
  // A null mask, an empty rectangle, or one leaving the mask counts as unknown, so such a piece
  // makes the whole region fail.
  if (!mask || r.IsEmpty() || r.left < 0 || r.top < 0 || r.right > mask->width || r.bottom > mask->height) return false;
  return mask->IsUniform(r, 255);
}

// Adds the region (offsets relative to the cell at (x, y)) when all its pieces are known.
bool AddRegion(TPatchTarget& target, const TTargetCanvas& canvas, int32_t x, int32_t y, const TRect& offsets,
               const TRegionKind& kind) {
  // An empty offset rectangle, such as an extension cut to zero, adds nothing and leaves the
  // neighbour flag clear.
  if (offsets.IsEmpty()) return false;
  const TRect rect = Offset(offsets, x, y);
  int32_t xs[4], ys[4];
  const int32_t nx = CutInterval(rect.left, rect.right, canvas.width, xs);
  const int32_t ny = CutInterval(rect.top, rect.bottom, canvas.height, ys);
  const bool wrapX = (canvas.tiling & kTilingHorizontal) != 0;
  const bool wrapY = (canvas.tiling & kTilingVertical) != 0;
  // Remembered so that a failing piece removes every piece this call has already pushed, keeping a
  // region all or nothing.
  const size_t first = target.segments.size();
  for (int32_t j = 0; j < ny; ++j) {
    for (int32_t i = 0; i < nx; ++i) {
      TTargetSegment seg;
      // The offset rectangle keeps the unwrapped position relative to the cell; the canvas
      // rectangle set below holds where the pixels really are after wrapping.
      seg.offsetRect = {xs[i] - x, ys[j] - y, xs[i + 1] - x, ys[j + 1] - y};
      TRect moved{xs[i], ys[j], xs[i + 1], ys[j + 1]};
      if (!WrapInterval(moved.left, moved.right, canvas.width, wrapX) ||
          !WrapInterval(moved.top, moved.bottom, canvas.height, wrapY) || !AllKnown(canvas.knownMask, moved)) {
        target.segments.resize(first);
        return false;
      }
      seg.canvasRect = moved;
      seg.area = moved.Width() * moved.Height();
      seg.code = kind.code;
      target.segments.push_back(seg);
    }
  }
  // The flag is set here and stays set even if TrimSegments later drops some of this region's
  // pieces.
  target.neighbours[kind.flag] = true;
  return true;
}

// Removes far pieces that do not span the whole outer box along their side (wrapped pieces of
// an incomplete side).
void TrimSegments(TPatchTarget& target, int32_t w, int32_t h) {
  // G, mt, l and hb end as the innermost extent reached past each cell edge: the largest negative
  // left, the smallest right beyond w, and so on. Outer is the union of all pieces with the cell.
  // When the two boxes agree, no piece reaches further than another on any side, and nothing is
  // trimmed.
  std::vector<TTargetSegment>& segs = target.segments;
  if (segs.empty()) return;
  int32_t g = 0, mt = 0, l = w, hb = h;
  bool anyLeft = false, anyTop = false, anyRight = false, anyBottom = false;
  TRect outer{0, 0, w, h};
  for (const TTargetSegment& s : segs) {
    const TRect& o = s.offsetRect;
    if (o.left < 0) g = anyLeft ? std::max(g, o.left) : o.left, anyLeft = true;
    if (o.top < 0) mt = anyTop ? std::max(mt, o.top) : o.top, anyTop = true;
    if (o.right > w) l = anyRight ? std::min(l, o.right) : o.right, anyRight = true;
    if (o.bottom > h) hb = anyBottom ? std::min(hb, o.bottom) : o.bottom, anyBottom = true;
    Widen(outer, o);
  }
  if (outer == TRect{g, mt, l, hb}) return;
  // Far pieces are those reaching past the innermost extent. Their lengths along each side are
  // summed, and a corner piece can count toward two sides.
  int64_t lenLeft = 0, lenRight = 0, lenTop = 0, lenBottom = 0;
  for (const TTargetSegment& s : segs) {
    const TRect& o = s.offsetRect;
    if (!(o.left < g || o.top < mt || o.right > l || o.bottom > hb)) continue;
    if (o.right <= g)
      lenLeft += o.Height();
    else if (o.left >= l)
      lenRight += o.Height();
    if (o.bottom <= mt)
      lenTop += o.Width();
    else if (o.top >= hb)
      lenBottom += o.Width();
  }
  // A side is trimmed when its far pieces exist but do not cover the outer box's full span.
  // Example on a horizontally tiling canvas: an 8 x 8 cell at x = 2 with left extension 5 and top
  // extension 3 splits the left strip at canvas x 0 into offsets [-5, -2) and [-2, 0). The far
  // piece is 8 tall; without the top-left corner the outer height is 11, so it goes. With the
  // corner's far piece (3 tall) the sum is 11 and all pieces stay.
  const bool trimLeft = lenLeft != 0 && lenLeft != outer.Height();
  const bool trimRight = lenRight != 0 && lenRight != outer.Height();
  const bool trimTop = lenTop != 0 && lenTop != outer.Width();
  const bool trimBottom = lenBottom != 0 && lenBottom != outer.Width();
  if (!(trimLeft || trimRight || trimTop || trimBottom)) return;
  // Drops every far piece on a trimmed side, including the far parts of corner pieces there.
  segs.erase(std::remove_if(segs.begin(), segs.end(),
                            [&](const TTargetSegment& s) {
                              const TRect& o = s.offsetRect;
                              return (trimLeft && o.right <= g) || (trimRight && o.left >= l) ||
                                     (trimTop && o.bottom <= mt) || (trimBottom && o.top >= hb);
                            }),
             segs.end());
}

// ---- Filling the unknown parts ------------------------------------------------------------

template <typename T>
void MeanPixel(TBitmap3T<T>& img, int32_t x, int32_t y, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx,
               int32_t cy) {
  // Sets (x, y) to the channel-wise mean of the three given pixels. Integer samples are summed in
  // 32 bits and divided with truncation, so 10, 11, 11 gives 10.
  const T* a = img.Pixel(ax, ay);
  const T* b = img.Pixel(bx, by);
  const T* c = img.Pixel(cx, cy);
  T* out = img.Pixel(x, y);
  for (int32_t ch = 0; ch < 3; ++ch) {
    if constexpr (std::is_floating_point_v<T>)
      out[ch] = (a[ch] + b[ch] + c[ch]) / 3;
    else
      out[ch] = static_cast<T>((static_cast<int32_t>(a[ch]) + b[ch] + c[ch]) / 3);
  }
}

// Peels r from the outside in. Each pass copies the column or row just outside r onto r's first
// and last columns or rows. When filling both ways, each corner pixel gets the mean of its three
// outer neighbours. R then shrinks on the sides that had a neighbour. An image edge supplies
// nothing, so a side lying on it is never copied from or moved. Filling stops when no side can
// move, r is empty, or the passes run out.
template <typename T>
void FillRegion(TBitmap3T<T>& img, TRect r, bool horizontal, bool vertical, int32_t passes) {
  const size_t px = img.PixelBytes();
  const int32_t W = img.width, H = img.height;
  for (int32_t pass = 0; pass < passes && !r.IsEmpty(); ++pass) {
    const bool hasLeft = r.left > 0, hasRight = r.right < W, hasTop = r.top > 0, hasBottom = r.bottom < H;
    bool moved = false;
    if (horizontal) {
      for (int32_t y = r.top; y < r.bottom; ++y) {
        // With width 1 the left and right copies hit the same column, so the right neighbour wins.
        // Both sides then move and r becomes empty.
        if (hasLeft) std::memcpy(img.PixelPtr(r.left, y), img.PixelPtr(r.left - 1, y), px);
        if (hasRight) std::memcpy(img.PixelPtr(r.right - 1, y), img.PixelPtr(r.right, y), px);
      }
    }
    if (vertical) {
      const size_t rowBytes = px * static_cast<size_t>(r.Width());
      // When both directions are filled, this row copy overwrites the corner pixels set by the
      // column copies, and the mean step below then replaces them.
      if (hasTop) std::memcpy(img.PixelPtr(r.left, r.top), img.PixelPtr(r.left, r.top - 1), rowBytes);
      if (hasBottom) std::memcpy(img.PixelPtr(r.left, r.bottom - 1), img.PixelPtr(r.left, r.bottom), rowBytes);
    }
    if (horizontal && vertical) {
      const int32_t x0 = r.left, x1 = r.right - 1, y0 = r.top, y1 = r.bottom - 1;
      if (hasLeft && hasTop) MeanPixel(img, x0, y0, x0 - 1, y0, x0, y0 - 1, x0 - 1, y0 - 1);
      if (hasRight && hasTop) MeanPixel(img, x1, y0, x1 + 1, y0, x1, y0 - 1, x1 + 1, y0 - 1);
      if (hasLeft && hasBottom) MeanPixel(img, x0, y1, x0 - 1, y1, x0, y1 + 1, x0 - 1, y1 + 1);
      if (hasRight && hasBottom) MeanPixel(img, x1, y1, x1 + 1, y1, x1, y1 + 1, x1 + 1, y1 + 1);
    }
    if (horizontal) {
      if (hasLeft) ++r.left, moved = true;
      if (hasRight) --r.right, moved = true;
    }
    if (vertical) {
      if (hasTop) ++r.top, moved = true;
      if (hasBottom) --r.bottom, moved = true;
    }
    if (!moved) break;
  }
}

template <typename T>
void FillUnknownTyped(TBitmap3T<T>& img, const TPatchTarget& t, int32_t passes) {
  const int32_t W = img.width, H = img.height;
  const int32_t L = t.borders[0], T0 = t.borders[1], R = t.borders[2], B = t.borders[3];
  // Neighbours indices 0, 2, 4 and 6 are the side strips; the corner flags used below are 1, 3, 7
  // and 5.
  const bool left = t.neighbours[0], top = t.neighbours[2], right = t.neighbours[4], bottom = t.neighbours[6];
  struct TCorner {
    TRect rect;
    int32_t flag;
    bool horizontalSide, verticalSide;  // the adjacent side strips
  };
  // Corner rectangles come from the borders even when the corner itself is unknown, since a strip
  // or another corner can make a border non-zero. A corner with neither adjacent strip known is
  // filled both ways. A corner with one known strip is filled only across from it; for example,
  // top-left with the left strip known copies rows upward from that strip.
  const TCorner corners[4] = {{{0, 0, L, T0}, 1, left, top},
                              {{W - R, 0, W, T0}, 3, right, top},
                              {{0, H - B, L, H}, 7, left, bottom},
                              {{W - R, H - B, W, H}, 5, right, bottom}};
  for (const TCorner& c : corners) {
    if (t.neighbours[c.flag] || c.rect.IsEmpty()) continue;
    if (c.horizontalSide && c.verticalSide) continue;  // both sides known: left grey
    FillRegion(img, c.rect, !c.horizontalSide, !c.verticalSide, passes);
  }
  // The centre is the cell widened to the image edge on each side whose strip is unknown. Missing
  // strips are thus filled together with the cell, from every open direction, after the corners.
  const TRect centre{left ? L : 0, top ? T0 : 0, right ? W - R : W, bottom ? H - B : H};
  if (!centre.IsEmpty()) FillRegion(img, centre, true, true, passes);
}

}  // namespace

// Sample types other than these three leave the image unchanged.
void FillUnknownParts(TBitmap3& image, const TPatchTarget& target, int32_t passes) {
  switch (image.GetSampleType()) {
    case kSampleU8: FillUnknownTyped(static_cast<TBitmap3T<uint8_t>&>(image), target, passes); break;
    case kSampleS16: FillUnknownTyped(static_cast<TBitmap3T<int16_t>&>(image), target, passes); break;
    case kSampleFloat: FillUnknownTyped(static_cast<TBitmap3T<float>&>(image), target, passes); break;
    default: break;
  }
}

bool BuildPatchTarget(TPatchTarget& target, const TTargetCanvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h,
                      int32_t bx, int32_t by) {
  // Segments, match rectangles, side boxes, flags and offsets are reset first, so nothing of an
  // earlier cell survives a rebuild.
  if (!canvas.image) return false;
  target.segments.clear();
  target.matchRects.clear();
  for (TSideBox& box : target.sideBoxes) box = TSideBox();
  std::fill(std::begin(target.neighbours), std::end(target.neighbours), false);
  target.pixelCount = 0;
  target.minOffsetX = 0;
  target.minOffsetY = 0;
  target.maxOffsetX = w;
  target.maxOffsetY = h;

  // Extensions, cut at the generated rectangle where it spans a canvas axis that does not wrap.
  int32_t extLeft = bx, extRight = bx, extTop = by, extBottom = by;
  // When the generated rectangle spans the whole width of a canvas that does not wrap, an
  // extension may not reach past that rectangle. Example: x = 2, rect.left = 0 and bx = 5 give
  // extLeft 2; a cell on the edge gets 0, so that side is skipped.
  if (canvas.rect.Width() == canvas.width && !(canvas.tiling & kTilingHorizontal)) {
    extLeft = std::min(extLeft, std::max(0, x - canvas.rect.left));
    extRight = std::min(extRight, std::max(0, canvas.rect.right - (x + w)));
  }
  if (canvas.rect.Height() == canvas.height && !(canvas.tiling & kTilingVertical)) {
    extTop = std::min(extTop, std::max(0, y - canvas.rect.top));
    extBottom = std::min(extBottom, std::max(0, canvas.rect.bottom - (y + h)));
  }

  try {
    // Sides come first, and each corner is tried only when one of its two sides was accepted, so
    // an isolated known corner is ignored. In each pair the first number is the segment code, the
    // second the neighbours index.
    const bool hasTop = AddRegion(target, canvas, x, y, {0, -extTop, w, 0}, {2, 2});
    const bool hasLeft = AddRegion(target, canvas, x, y, {-extLeft, 0, 0, h}, {1, 0});
    const bool hasRight = AddRegion(target, canvas, x, y, {w, 0, w + extRight, h}, {4, 4});
    const bool hasBottom = AddRegion(target, canvas, x, y, {0, h, w, h + extBottom}, {8, 6});
    if (hasTop || hasLeft) AddRegion(target, canvas, x, y, {-extLeft, -extTop, 0, 0}, {3, 1});
    if (hasBottom || hasLeft) AddRegion(target, canvas, x, y, {-extLeft, h, 0, h + extBottom}, {9, 7});
    if (hasTop || hasRight) AddRegion(target, canvas, x, y, {w, -extTop, w + extRight, 0}, {6, 3});
    if (hasBottom || hasRight) AddRegion(target, canvas, x, y, {w, h, w + extRight, h + extBottom}, {12, 5});
  } catch (const std::bad_alloc&) {
    return false;
  }

  TrimSegments(target, w, h);

  // The bounding box starts as the cell, so the cell always lies inside the target image. Borders
  // are how far pieces reach past each cell edge, and patchLeft and patchTop place the cell in the
  // image. Example: pieces reaching 5 left and 3 up of an 8 x 8 cell give box {-5, -3, 8, 8}, a 13
  // x 11 image and the cell at (5, 3).
  TRect box{0, 0, w, h};
  for (const TTargetSegment& s : target.segments) {
    target.pixelCount += s.area;
    Widen(box, s.offsetRect);
  }
  target.minOffsetX = box.left;
  target.minOffsetY = box.top;
  target.maxOffsetX = box.right;
  target.maxOffsetY = box.bottom;
  target.borders[0] = -box.left;
  target.borders[1] = -box.top;
  target.borders[2] = box.right - w;
  target.borders[3] = box.bottom - h;
  target.patchLeft = -box.left;
  target.patchTop = -box.top;
  target.patchRight = -box.left + w;
  target.patchBottom = -box.top + h;

  const TSampleType type = canvas.image->GetSampleType();
  // The image is replaced only when it is missing or has another sample type; otherwise
  // CreateReuse resizes it with the canvas's maximum value.
  if (!target.image || target.image->GetSampleType() != type) target.image = NewBitmap3(type);
  if (!target.image ||
      !target.image->CreateReuse(box.Width(), box.Height(), canvas.image->GetMaxValueExact()))
    return false;
  TBitmap3& image = *target.image;
  // Grey 128 remains wherever neither a piece nor the later filling writes, such as a corner
  // between two known strips.
  image.Fill(128, 128, 128);

  // Copy the pieces and gather the match groups (top, left, right, bottom) and side boxes.
  TRect groups[4];
  bool groupUsed[4] = {false, false, false, false};
  static constexpr int32_t kSideCodes[4] = {1, 2, 4, 8};
  for (const TTargetSegment& s : target.segments) {
    const TRect& o = s.offsetRect;
    image.CopyRect({o.left - box.left, o.top - box.top}, *canvas.image, s.canvasRect);
    // Pieces are grouped by position. Anything wholly above the cell, corners included, goes to
    // group 0 (top), and anything wholly below to group 3 (bottom). Of the rest, a piece wholly
    // left goes to group 1 and all others to group 2 (right); match rectangles come out in that
    // order.
    const int32_t group = o.bottom <= 0 ? 0 : o.top >= h ? 3 : o.right <= 0 ? 1 : 2;
    if (groupUsed[group])
      Widen(groups[group], o);
    else
      groups[group] = o, groupUsed[group] = true;
    for (int32_t side = 0; side < 4; ++side) {
      TSideBox& sb = target.sideBoxes[side];
      // A corner's code holds two side bits, so it widens both adjacent side boxes. Pure is set
      // only by a piece whose code is exactly that side's.
      if (s.code & kSideCodes[side]) {
        if (sb.empty)
          sb.rect = o, sb.empty = false;
        else
          Widen(sb.rect, o);
      }
      if (s.code == kSideCodes[side]) sb.pure = true;
    }
  }
  try {
    for (int32_t g = 0; g < 4; ++g)
      if (groupUsed[g] && !groups[g].IsEmpty()) target.matchRects.push_back(Offset(groups[g], -box.left, -box.top));
  } catch (const std::bad_alloc&) {
    return false;
  }

  // Each pass peels one pixel from every open side, so these passes reach up to 2 * max(w, h)
  // pixels across a region.
  FillUnknownParts(image, target, std::max(w, h));
  return true;
}
