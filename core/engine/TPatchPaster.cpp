/*
 * Pastes a seed rectangle into a canvas cell. Without segments the rectangle is pasted wrapped as
 * it is. Otherwise paste builds a work image of new content over the target's extent plus blend
 * margins, starts the blender's image pyramids on the pool and lets the cutter write seam weights.
 * It then blends per pixel (no margin) or multi-resolution, against old content that
 * prepareMarginImage extends with canvas ring pieces. writeBack copies the result through the
 * target's segments and the cell, and pastePlanes repeats this for each plane with the same
 * weights, pieces and offsets.
 */
#include "core/engine/TPatchPaster.h"

#include <algorithm>
#include <cstring>

#include "core/engine/TPatchTargetBuilder.h"  // kTilingHorizontal, kTilingVertical, FillUnknownParts
#include "core/image/NormalVectors.h"

namespace {

TRect Offset(const TRect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// dest = src read at origin, coordinates outside src clamped to its nearest edge pixel
// (outward edge replication). Both of the same sample type; src not empty.
void CopyClamped(TBitmap3& dest, const TBitmap3& src, TPoint origin) {
  const int32_t sw = src.GetWidth(), sh = src.GetHeight();
  const int32_t dw = dest.GetWidth(), dh = dest.GetHeight();
  const size_t pb = dest.PixelBytes();
  // Columns [0, x0) lie left of src and repeat its first pixel, [x0, x1) copy straight across, and
  // [x1, dw) repeat its last pixel. For example, sw 5, dw 8 and origin.x -2 give x0 2 and x1 7.
  const int32_t x0 = std::clamp(-origin.x, 0, dw);
  const int32_t x1 = std::clamp(sw - origin.x, x0, dw);
  for (int32_t y = 0; y < dh; ++y) {
    const uint8_t* in = src.RowPtr(std::clamp(origin.y + y, 0, sh - 1));
    const uint8_t* last = in + size_t(sw - 1) * pb;
    uint8_t* out = dest.RowPtr(y);
    for (int32_t x = 0; x < x0; ++x) std::memcpy(out + size_t(x) * pb, in, pb);
    if (x1 > x0) std::memcpy(out + size_t(x0) * pb, in + size_t(origin.x + x0) * pb, size_t(x1 - x0) * pb);
    for (int32_t x = x1; x < dw; ++x) std::memcpy(out + size_t(x) * pb, last, pb);
  }
}

}  // namespace

TPatchPaster::TPatchPaster(TEngineContext* ctx) : context(ctx), blender(ctx), cutter(ctx), planeBlender(ctx) {}

TPatchPaster::~TPatchPaster() = default;

void TPatchPaster::setCanvas(TBitmap3* canvas, TBitmap1U8* mask) {
  canvasImage = canvas;
  knownMask = mask;
  target = nullptr;
  seedImage = nullptr;
  planes.clear();
  if (!canvas) return;
  const TSampleType kind = canvas->GetSampleType();
  if (!work || work->GetSampleType() != kind) work = NewBitmap3(kind);
  if (!marginImage || marginImage->GetSampleType() != kind) marginImage = NewBitmap3(kind);
}

uint32_t TPatchPaster::BlendLevelsFor(uint32_t limit, int32_t cellWidth, int32_t cellHeight,
                                      const int32_t borders[4]) {
  // x is the smaller of half the shorter cell side and, taken per axis, the wider border. For
  // example, a 20 x 16 cell with borders {6, 0, 4, 10} gives min(8, 6, 10) = 6. The loop then
  // takes the largest count from limit down whose margin is below x.
  const int32_t x = std::min(std::min(cellWidth, cellHeight) / 2,
                             std::min(std::max(borders[0], borders[2]), std::max(borders[1], borders[3])));
  for (uint32_t k = limit; k >= 1; --k)
    if (BlendMarginFor(k) < x) return k;
  return 0;
}

bool TPatchPaster::paste(TPoint cell, const TBitmap3& seed, const TRect& source, const TPatchTarget& t,
                         const TBitmap3* const* seedPlaneList) {
  if (!canvasImage || seed.GetSampleType() != canvasImage->GetSampleType() || source.IsEmpty()) return false;
  if (!planes.empty() && !seedPlaneList) return false;
  seedPlanes = seedPlaneList;
  // Without segments there is nothing to blend against, so the source is pasted wrapped into the
  // canvas and into each plane.
  if (!t.HasSegments()) {
    canvasImage->PasteRectWrapped(cell, seed, source);
    for (size_t i = 0; i < planes.size(); ++i) planes[i].image->PasteRectWrapped(cell, *seedPlanes[i], source);
    return true;
  }
  if (!t.image || t.image->GetSampleType() != canvasImage->GetSampleType() || !work || !marginImage ||
      source.Width() != t.CellWidth() || source.Height() != t.CellHeight() || seed.GetWidth() <= 0 ||
      seed.GetHeight() <= 0)
    return false;

  cellPosition = cell;
  sourceRect = source;
  target = &t;
  seedImage = &seed;
  // The target's offsets can start below 0; offsetX and offsetY shift them so they start at 0 in
  // the target image.
  offsetX = -t.minOffsetX;
  offsetY = -t.minOffsetY;
  targetWidth = t.image->GetWidth();
  targetHeight = t.image->GetHeight();
  cellRect = {t.patchLeft, t.patchTop, t.patchRight, t.patchBottom};
  std::copy(t.borders, t.borders + 4, targetBorders);

  blendLevels = BlendLevelsFor(blendLevelLimit, cellRect.Width(), cellRect.Height(), targetBorders);
  blendMargin = BlendMarginFor(blendLevels);
  // Only sides whose side box is not empty get a margin; the other sides get 0.
  for (int32_t side = 0; side < 4; ++side) margins[side] = t.sideBoxes[side].empty ? 0 : blendMargin;

  // New content over the target's extent, enlarged by the margins.
  const double maxValue = canvasImage->GetMaxValueExact();
  if (!work->CreateReuse(targetWidth + margins[0] + margins[2], targetHeight + margins[1] + margins[3], maxValue))
    return false;
  // Work pixel x takes seed pixel x + source.left - offsetX - margins[0], and likewise for y. This
  // puts the target's offset origin, at (margins[0] + offsetX, margins[1] + offsetY), on source's
  // top-left, and replicates the seed's edges beyond it.
  CopyClamped(*work, seed, {source.left - offsetX - margins[0], source.top - offsetY - margins[1]});

  // The pyramids of the old and the new content do not depend on the weights: the pool builds
  // them while this thread cuts the seams.
  blendBegun = false;
  if (blendMargin > 0) {
    if (!prepareMarginImage()) return false;
    // A blend begun here must be ended by finishBlend or abandonBlend. 16-bit images continue
    // without one, since they fall back to a per-pixel blend.
    blendBegun = blender.beginBlend(*marginImage, *work, blendLevels) >= 0;
    if (!blendBegun && work->GetSampleType() != kSampleS16) return false;
  }
  bool cut = weights.CreateReuse(targetWidth, targetHeight, 1.0f);
  if (cut) {
    weights.Fill(0.0f);
    // The cutter gets the same origin in the work image that CopyClamped used, and it writes
    // target-sized weights, which give the new content's share.
    cut = cutter.cut(t, *work, {margins[0] + offsetX, margins[1] + offsetY}, &weights);
  }
  if (!cut) {
    blender.abandonBlend();
    return false;
  }
  cutter.shapeWeights(blendMargin);
  return blendMargin == 0 ? blendDirect() : blendMultiRes();
}

bool TPatchPaster::blendDirect() {
  const TBitmap3& old = *target->image;
  // Level 0 makes the blender do a plain per-pixel blend over the target-sized work image, old
  // image and weights.
  if (!blendWork(old, weights, 0)) return false;
  writeBack(*canvasImage, *work, false);
  return planes.empty() || pastePlanes(false);
}

void TPatchPaster::writeBack(TBitmap3& canvas, const TBitmap3& result, bool multiRes) {
  if (!multiRes) {
    for (const TTargetSegment& segment : target->segments)
      canvas.CopyRect(segment.canvasRect.TopLeft(), result, Offset(segment.offsetRect, offsetX, offsetY));
    canvas.PasteRectWrapped(cellPosition, result, cellRect);
    return;
  }
  // Margins first, so that the known pieces and the cell win wherever a small wrapping
  // canvas makes them overlap.
  const int32_t mx = margins[0], my = margins[1];
  const int32_t toImageX = offsetX + mx, toImageY = offsetY + my;
  // Only pieces whose old content was read from the canvas are written back; the others held
  // replicated target edges, not canvas pixels.
  for (int32_t i = 0; i < pieceCount; ++i) {
    const TMarginPiece& piece = pieces[i];
    if (piece.fromCanvas)
      canvas.PasteRectWrapped(Offset(piece.rect, cellPosition.x, cellPosition.y).TopLeft(), result,
                              Offset(piece.rect, toImageX, toImageY));
  }
  for (const TTargetSegment& segment : target->segments)
    canvas.CopyRect(segment.canvasRect.TopLeft(), result, Offset(segment.offsetRect, toImageX, toImageY));
  canvas.PasteRectWrapped(cellPosition, result, Offset(cellRect, mx, my));
}

bool TPatchPaster::buildPlaneTarget(const TBitmap3& canvasPlane) {
  if (!planeTarget.CreateReuse(targetWidth, targetHeight, canvasPlane.GetMaxValueExact())) return false;
  planeTarget.Fill(128, 128, 128);
  for (const TTargetSegment& segment : target->segments)
    planeTarget.CopyRect({segment.offsetRect.left + offsetX, segment.offsetRect.top + offsetY}, canvasPlane,
                         segment.canvasRect);
  FillUnknownParts(planeTarget, *target, std::max(cellRect.Width(), cellRect.Height()));
  return true;
}

void TPatchPaster::selectPlane(const TBitmap3& planeOld, const TBitmap1Float& w) {
  const size_t pb = planeWork.PixelBytes();
  for (int32_t y = 0; y < planeWork.height; ++y) {
    const float* m = w.Row(y);
    // kSelected planes are not mixed: a pixel keeps the old value where its weight is below 0.5
    // and the seed's value otherwise.
    for (int32_t x = 0; x < planeWork.width; ++x)
      if (m[x] < 0.5f) std::memcpy(planeWork.PixelPtr(x, y), planeOld.PixelPtr(x, y), pb);
  }
}

bool TPatchPaster::pastePlanes(bool multiRes) {
  const int32_t mx = multiRes ? margins[0] : 0, my = multiRes ? margins[1] : 0;
  const int32_t ew = targetWidth + mx + (multiRes ? margins[2] : 0);
  const int32_t eh = targetHeight + my + (multiRes ? margins[3] : 0);
  const TBitmap1Float& planeWeights = multiRes ? marginWeights : weights;
  for (size_t i = 0; i < planes.size(); ++i) {
    TBitmap3& canvasPlane = *planes[i].image;
    const TBitmap3* seedPlane = seedPlanes[i];
    if (!seedPlane || seedPlane->GetSampleType() != kSampleFloat || !buildPlaneTarget(canvasPlane)) return false;
    const double maxValue = canvasPlane.GetMaxValueExact();
    // Old content: over the margin ring as the colour's (edge replication, then the known pieces).
    const TBitmap3* old = &planeTarget;
    if (multiRes) {
      if (!planeMargin.CreateReuse(ew, eh, maxValue)) return false;
      CopyClamped(planeMargin, planeTarget, {-mx, -my});
      const int32_t toImageX = offsetX + mx, toImageY = offsetY + my;
      for (int32_t k = 0; k < pieceCount; ++k) {
        const TMarginPiece& piece = pieces[k];
        if (!piece.fromCanvas) continue;
        const TRect canvasRect = Offset(piece.rect, cellPosition.x, cellPosition.y);
        // The pieces and fromCanvas flags here are the ones prepareMarginImage decided for the
        // colour image, so the plane takes old content from the same places.
        planeMargin.CopyRectWrapped(Offset(piece.rect, toImageX, toImageY), canvasPlane, canvasRect.TopLeft());
      }
      old = &planeMargin;
    }
    if (!planeWork.CreateReuse(ew, eh, maxValue)) return false;
    CopyClamped(planeWork, *seedPlane, {sourceRect.left - offsetX - mx, sourceRect.top - offsetY - my});
    if (planes[i].kind == TPlaneKind::kSelected) {
      selectPlane(*old, planeWeights);
    } else {
      // Output and new content are both planeWork. If the multi-resolution blend fails, a
      // per-pixel blend takes its place, so such a failure never fails the paste.
      if (planeBlender.blend(planeWork, *old, planeWork, planeWeights, multiRes ? blendLevels : 0) < 0)
        planeWork.BlendClamped(*old, planeWork, planeWeights);
      if (planes[i].kind == TPlaneKind::kNormal) RenormaliseNormals(planeWork, planeWork.Bounds());
    }
    writeBack(canvasPlane, planeWork, multiRes);
  }
  return true;
}

bool TPatchPaster::blendWork(const TBitmap3& old, const TBitmap1Float& workWeights, uint32_t levels) {
  if (blender.blend(*work, old, *work, workWeights, levels) >= 0) return true;
  // The blender's pyramid steps take 8-bit and float images: 16-bit ones blend per pixel. A
  // blend of those fitting images fails only when memory runs out.
  if (work->GetSampleType() != kSampleS16) return false;
  work->BlendClamped(old, *work, workWeights);
  return true;
}

bool TPatchPaster::pieceKnown(const TRect& r) const {
  if (!knownOnly) return true;
  if (!knownMask || r.IsEmpty()) return false;
  const int32_t cw = canvasImage->GetWidth(), ch = canvasImage->GetHeight();
  if (knownMask->width != cw || knownMask->height != ch || r.Width() > cw || r.Height() > ch) return false;
  // A piece may reach past the canvas only along an axis that tiles, and IsUniformWrapped then
  // reads it wrapped.
  if ((r.left < 0 || r.right > cw) && !(tiling & kTilingHorizontal)) return false;
  if ((r.top < 0 || r.bottom > ch) && !(tiling & kTilingVertical)) return false;
  return knownMask->IsUniformWrapped(r, 255);
}

// The ring parts beside each added neighbour region: the strip beyond a side region, and the
// two strips and the corner square beyond a corner region. Returns the number of pieces.
int32_t TPatchPaster::collectMarginPieces() {
  const int32_t w = cellRect.Width(), h = cellRect.Height();
  const int32_t L = targetBorders[0], T = targetBorders[1], R = targetBorders[2], B = targetBorders[3];
  // Bands along each axis: low margin, low zone, cell, high zone, high margin.
  const int32_t xs[6] = {-L - margins[0], -L, 0, w, w + R, w + R + margins[2]};
  const int32_t ys[6] = {-T - margins[1], -T, 0, h, h + B, h + B + margins[3]};
  // Neighbour flag index -> zone band (x, y).
  static const int32_t kZones[8][2] = {{1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}};
  pieceCount = 0;
  auto add = [&](int32_t bx, int32_t by) {
    const TRect r = {xs[bx], ys[by], xs[bx + 1], ys[by + 1]};
    if (!r.IsEmpty()) pieces[pieceCount++] = {r, false};
  };
  for (int32_t flag = 0; flag < 8; ++flag) {
    if (!target->neighbours[flag]) continue;
    const int32_t zx = kZones[flag][0], zy = kZones[flag][1];
    if (xs[zx + 1] <= xs[zx] || ys[zy + 1] <= ys[zy]) continue;  // the region holds nothing
    // These pick the margin band beyond a zone: band 0 lies beyond low zone 1, and band 4 beyond
    // high zone 3.
    const int32_t mx = zx == 1 ? 0 : 4, my = zy == 1 ? 0 : 4;
    // For example, w 20, L 6 and margins[0] 5 make xs start -11, -6, 0, 20. A left region then
    // yields one piece from -11 to -6 over the cell's rows, while a corner region yields its two
    // strips and the corner square.
    if (zx == 2) {
      add(zx, my);
    } else if (zy == 2) {
      add(mx, zy);
    } else {
      add(zx, my);
      add(mx, zy);
      add(mx, my);
    }
  }
  return pieceCount;
}

bool TPatchPaster::prepareMarginImage() {
  const int32_t ew = work->GetWidth(), eh = work->GetHeight();
  const int32_t mx = margins[0], my = margins[1];
  if (!marginImage->CreateReuse(ew, eh, canvasImage->GetMaxValueExact())) return false;
  // Old content: the target with its edges replicated outwards, then the ring pieces whose
  // canvas pixels are all known.
  CopyClamped(*marginImage, *target->image, {-mx, -my});
  collectMarginPieces();
  const int32_t toImageX = offsetX + mx, toImageY = offsetY + my;
  for (int32_t i = 0; i < pieceCount; ++i) {
    TMarginPiece& piece = pieces[i];
    const TRect canvasRect = Offset(piece.rect, cellPosition.x, cellPosition.y);
    // writeBack and pastePlanes rely on this flag, so this must run before them; pieces that are
    // not known keep the replicated target edges.
    piece.fromCanvas = pieceKnown(canvasRect);
    if (piece.fromCanvas)
      marginImage->CopyRectWrapped(Offset(piece.rect, toImageX, toImageY), *canvasImage, canvasRect.TopLeft());
  }
  return true;
}

bool TPatchPaster::blendMultiRes() {
  const int32_t ew = work->GetWidth(), eh = work->GetHeight();
  const int32_t mx = margins[0], my = margins[1];
  if (!marginWeights.CreateReuse(ew, eh, 1.0f)) {
    blender.abandonBlend();
    return false;
  }
  // 0 on the margin ring, the weights inside it.
  const int32_t innerRight = mx + weights.width, innerBottom = my + weights.height;
  // The four fills cover the top band, the bottom band, and the left and right strips between
  // them. For example, mx 5 with 30 weight columns gives a right strip from 35 to ew.
  marginWeights.FillRect({0, 0, ew, my}, 0.0f);
  marginWeights.FillRect({0, innerBottom, ew, eh}, 0.0f);
  marginWeights.FillRect({0, my, mx, innerBottom}, 0.0f);
  marginWeights.FillRect({innerRight, my, ew, innerBottom}, 0.0f);
  marginWeights.CopyRect({mx, my}, weights, weights.Bounds());
  // When no blend was begun, or finishBlend failed, only 16-bit images carry on, using a per-pixel
  // blend against marginImage.
  if (!(blendBegun && blender.finishBlend(*work, marginWeights) >= 0)) {
    // The blender's pyramid steps take 8-bit and float images: 16-bit ones blend per pixel. A
    // blend of those fitting images fails only when memory runs out.
    if (work->GetSampleType() != kSampleS16) return false;
    work->BlendClamped(*marginImage, *work, marginWeights);
  }

  writeBack(*canvasImage, *work, true);
  return planes.empty() || pastePlanes(true);
}
