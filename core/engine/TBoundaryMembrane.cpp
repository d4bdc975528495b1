/*
 * Keeps the pixels around a rectangle while a paste changes them, then moves the rectangle's
 * inside so it still joins them. save() copies the ring within reach of the rectangle, plus the
 * one-pixel line outside each side, into strips, and sizes the running-sum buffers. apply() needs
 * a prior successful save() on a canvas of the same size and sample type. It measures each active
 * side's change against the saved line, corrects the inside bands from those sums and pastes the
 * ring back. restore() does only the last step.
 */
#include "core/engine/TBoundaryMembrane.h"

#include <algorithm>
#include <new>

#include "core/engine/TPatchTargetBuilder.h"  // kTilingHorizontal, kTilingVertical

namespace {

// Wraps into 0..size-1 even for negative v, for example Wrap(-1, 100) gives 99 and Wrap(100, 100)
// gives 0; size must be positive.
int32_t Wrap(int32_t v, int32_t size) {
  v %= size;
  return v < 0 ? v + size : v;
}

// Ring widths before and after the interval lo..hi of an axis of that size, and whether each
// side has anything beyond it. A wrapping axis shares its gap between the two sides, so that the
// ring never reaches back into the interval or covers a pixel twice.
void AxisReach(int32_t lo, int32_t hi, int32_t size, int32_t reach, bool wraps, int32_t* before, int32_t* after,
               bool* activeBefore, bool* activeAfter) {
  // With wrapping the ring may take only the pixels outside the interval. For example size 100, lo
  // 10, hi 90 and reach 15 give a gap of 20, so before = after = 10. A gap of 21 gives 11 and 10,
  // which together never exceed the gap.
  if (wraps) {
    const int32_t gap = size - (hi - lo);
    *activeBefore = *activeAfter = gap > 0;
    // Only a gap wider than both reaches together gives each side its full reach.
    if (gap <= 2 * reach) {
      *before = (gap + 1) / 2;
      *after = gap / 2;
    } else {
      *before = *after = reach;
    }
  } else {
    *activeBefore = lo > 0;
    *activeAfter = hi < size;
    *before = std::min(reach, lo);
    *after = std::min(reach, size - hi);
  }
}

}  // namespace

TBoundaryMembrane::TBoundaryMembrane() = default;
TBoundaryMembrane::~TBoundaryMembrane() = default;

// Left and right sides run along the rectangle's height, top and bottom along its width.
int32_t TBoundaryMembrane::sideLength(int side) const {
  return side == kLeft || side == kRight ? rect_.Height() : rect_.Width();
}

// right and bottom are exclusive, so they already lie outside; the result may be -1 or the canvas
// size and is wrapped by the caller.
TPoint TBoundaryMembrane::outsidePixel(int side, int32_t i) const {
  switch (side) {
    case kLeft: return {rect_.left - 1, rect_.top + i};
    case kTop: return {rect_.left + i, rect_.top - 1};
    case kRight: return {rect_.right, rect_.top + i};
    default: return {rect_.left + i, rect_.bottom};
  }
}

// used is cleared first, so an empty or failed area leaves no stale strip for restore to paste.
// The image is rebuilt only when the sample type changed. area may start at negative coordinates,
// which the wrapped copy resolves.
bool TBoundaryMembrane::saveStrip(TStrip& strip, const TBitmap3& canvas, const TRect& area) {
  strip.used = false;
  if (area.IsEmpty()) return true;
  if (!strip.image || strip.image->GetSampleType() != canvas.GetSampleType()) {
    strip.image = NewBitmap3(canvas.GetSampleType());
    if (!strip.image) return false;
  }
  if (!strip.image->CreateReuse(area.Width(), area.Height(), canvas.GetMaxValueExact())) return false;
  strip.image->CopyWrapped(canvas, area.TopLeft());
  strip.origin = area.TopLeft();
  strip.used = true;
  return true;
}

bool TBoundaryMembrane::save(const TBitmap3& canvas, const TRect& rect, int32_t reachX, int32_t reachY,
                             uint32_t tiling) {
  // Cleared first, so any failure below leaves nothing that apply or restore would use.
  saved_ = false;
  const int32_t w = canvas.GetWidth(), h = canvas.GetHeight();
  if (!canvas.HasPixels() || rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > w || rect.bottom > h ||
      reachX < 0 || reachY < 0)
    return false;
  rect_ = rect;
  canvasWidth_ = w;
  canvasHeight_ = h;
  sampleType_ = canvas.GetSampleType();

  int32_t left, right, top, bottom;
  AxisReach(rect.left, rect.right, w, reachX, (tiling & kTilingHorizontal) != 0, &left, &right, &active_[kLeft],
            &active_[kRight]);
  AxisReach(rect.top, rect.bottom, h, reachY, (tiling & kTilingVertical) != 0, &top, &bottom, &active_[kTop],
            &active_[kBottom]);

  // The top and bottom strips span the corners while left and right cover only the rectangle's
  // rows, so the four strips never overlap.
  const TRect ring[4] = {
      {rect.left - left, rect.top, rect.left, rect.bottom},                         // left
      {rect.left - left, rect.top - top, rect.right + right, rect.top},             // top, with corners
      {rect.right, rect.top, rect.right + right, rect.bottom},                      // right
      {rect.left - left, rect.bottom, rect.right + right, rect.bottom + bottom}};  // bottom, with corners
  const TRect line[4] = {{rect.left - 1, rect.top, rect.left, rect.bottom},
                         {rect.left, rect.top - 1, rect.right, rect.top},
                         {rect.right, rect.top, rect.right + 1, rect.bottom},
                         {rect.left, rect.bottom, rect.right, rect.bottom + 1}};
  for (int side = 0; side < 4; ++side) {
    if (!saveStrip(strips_[side], canvas, ring[side])) return false;
    // An inactive side saves an empty line, which marks it unused.
    if (!saveStrip(lines_[side], canvas, active_[side] ? line[side] : TRect{})) return false;
    try {
      if (active_[side]) {
        // Entry 0 of each channel stays 0 and entry i + 1 holds the sum of the first i + 1 pixels,
        // so a range sum needs one subtraction.
        prefix_[side].resize(3 * (static_cast<size_t>(sideLength(side)) + 1));
        savedPrefix_[side].resize(prefix_[side].size());
      }
    } catch (const std::bad_alloc&) {
      // Running out of memory returns with saved_ still false.
      return false;
    }
  }
  saved_ = true;
  return true;
}

void TBoundaryMembrane::restore(TBitmap3& canvas) const {
  if (!saved_ || canvas.GetWidth() != canvasWidth_ || canvas.GetHeight() != canvasHeight_ ||
      canvas.GetSampleType() != sampleType_)
    return;
  // Only the ring is pasted back; the separate line copies serve measurement alone.
  for (const TStrip& strip : strips_)
    if (strip.used) canvas.PasteWrapped(strip.origin, *strip.image);
}

void TBoundaryMembrane::apply(TBitmap3& canvas, int32_t bandX, int32_t bandY) {
  if (!saved_ || canvas.GetWidth() != canvasWidth_ || canvas.GetHeight() != canvasHeight_ ||
      canvas.GetSampleType() != sampleType_)
    return;
  int32_t bands[4];
  for (int side = 0; side < 4; ++side) {
    const int32_t band = side == kLeft || side == kRight ? bandX : bandY;
    const int32_t extent = side == kLeft || side == kRight ? rect_.Width() : rect_.Height();
    // For example bandX 10 on a rectangle 12 wide gives 6, and a rectangle 1 wide gives max(1, 0)
    // = 1. An inactive side or a band of 0 or less gives 0.
    bands[side] = active_[side] && band > 0 ? std::max(1, std::min(band, extent / 2)) : 0;
  }
  // measure reads the current outside pixels, so it must run before restore puts the saved ones
  // back. correct then changes only the inside.
  if (bands[0] + bands[1] + bands[2] + bands[3] > 0) {
    switch (sampleType_) {
      case kSampleU8:
        measure<uint8_t>(canvas);
        correct<uint8_t>(canvas, bands);
        break;
      case kSampleS16:
        measure<int16_t>(canvas);
        correct<int16_t>(canvas, bands);
        break;
      case kSampleFloat:
        measure<float>(canvas);
        correct<float>(canvas, bands);
        break;
      // An unknown sample type is not corrected, but the ring is still restored.
      default: break;
    }
  }
  restore(canvas);
}

// Running sums, per side and channel, of saved minus current just outside the side.
template <typename T>
void TBoundaryMembrane::measure(const TBitmap3& canvas) {
  for (int side = 0; side < 4; ++side) {
    if (!active_[side]) continue;
    const int32_t n = sideLength(side);
    const bool vertical = side == kLeft || side == kRight;
    const TBitmap3& line = *lines_[side].image;
    double* sum = prefix_[side].data();
    double* savedSum = savedPrefix_[side].data();
    // Entry 0 of both sums is zero for every channel.
    sum[0] = sum[1] = sum[2] = 0;
    savedSum[0] = savedSum[1] = savedSum[2] = 0;
    for (int32_t i = 0; i < n; ++i) {
      const TPoint p = outsidePixel(side, i);
      // An outside pixel can lie beyond a wrapping canvas edge, so both coordinates are wrapped
      // before reading.
      const T* now = reinterpret_cast<const T*>(canvas.PixelPtr(Wrap(p.x, canvasWidth_), Wrap(p.y, canvasHeight_)));
      // A vertical side's saved line is one column high, any other one row wide.
      const T* was = reinterpret_cast<const T*>(vertical ? line.PixelPtr(0, i) : line.PixelPtr(i, 0));
      for (int c = 0; c < 3; ++c) {
        // Each entry adds one more pixel's difference to the previous sum.
        sum[3 * (i + 1) + c] = sum[3 * i + c] + (static_cast<double>(was[c]) - static_cast<double>(now[c]));
        savedSum[3 * (i + 1) + c] = savedSum[3 * i + c] + static_cast<double>(was[c]);
      }
    }
  }
}

template <typename T>
void TBoundaryMembrane::correct(TBitmap3& canvas, const int32_t bands[4]) {
  // For an integer T, 0.5 converts to 0, which turns on the rounding in add.
  constexpr bool kInteger = static_cast<T>(0.5) == 0;
  const int32_t w = rect_.Width(), h = rect_.Height();
  const int32_t lengths[4] = {h, w, h, w};
  float inverseBand[4];
  // A side without a band gets 0, so it never divides by zero.
  for (int side = 0; side < 4; ++side) inverseBand[side] = bands[side] > 0 ? 1.0f / static_cast<float>(bands[side]) : 0;

  // A side's change averaged over 2d + 1 positions along it around position at, faded with depth
  // d as (1 - d / band)^2, and the saved outside values averaged over the same positions. Returns
  // the fade factor.
  auto extension = [&](int side, int32_t d, int32_t at, float out[3], float outside[3]) {
    // The window is clipped to the side. For example d 3 at 1 on a side of 10 gives positions
    // 0..4, so count is 5.
    const int32_t lo = std::max(0, at - d), hi = std::min(lengths[side] - 1, at + d);
    const double* sum = prefix_[side].data();
    const double* savedSum = savedPrefix_[side].data();
    // d 0 gives falloff 1, so the first row takes the full change; d = band / 2 gives 0.25.
    const float fade = 1.0f - static_cast<float>(d) * inverseBand[side];
    const float falloff = fade * fade;
    const float count = static_cast<float>(hi - lo + 1);
    const float scale = falloff / count;
    for (int c = 0; c < 3; ++c) {
      // The difference of two prefix entries is the sum over lo..hi.
      out[c] = scale * static_cast<float>(sum[3 * (hi + 1) + c] - sum[3 * lo + c]);
      outside[c] = static_cast<float>(savedSum[3 * (hi + 1) + c] - savedSum[3 * lo + c]) / count;
    }
    return falloff;
  };
  // Moves px towards the outside value by the share of change that points there: the pixel ends on
  // the way from its generated value to the outside value, never beyond either.
  auto add = [&](T* px, const float change[3], const float outside[3]) {
    // share is the projection of change onto way, the step from the pixel to the outside colour.
    // For example px 100, outside 140 and change 10 in one channel give along 400, length 1600 and
    // share 0.25, so px becomes 110.
    float along = 0, length = 0;
    float way[3];
    for (int c = 0; c < 3; ++c) {
      way[c] = outside[c] - static_cast<float>(px[c]);
      along += change[c] * way[c];
      length += way[c] * way[c];
    }
    // A change pointing away from the outside colour, or a pixel already equal to it, leaves the
    // pixel untouched.
    if (along <= 0.0f || length <= 0.0f) return;
    // Capping share at 1 keeps the result between the pixel's value and the outside colour, so no
    // range clamp is needed.
    const float share = std::min(along / length, 1.0f);
    for (int c = 0; c < 3; ++c) {
      const float v = static_cast<float>(px[c]) + share * way[c];
      px[c] = kInteger ? static_cast<T>(v + 0.5f) : static_cast<T>(v);
    }
  };

  // Where the bands of two sides meet: their extensions mixed with weights that vanish at each
  // band's end and grow without bound towards its side, so that every side is met exactly.
  auto mixed = [&](T* px, int32_t dx, int32_t dy) {
    const int32_t depth[4] = {dx, dy, w - 1 - dx, h - 1 - dy};
    bool exact = false;
    // On the first row of a side with a band, only the sides at depth 0 count, with equal weights.
    for (int side = 0; side < 4; ++side) exact |= depth[side] == 0 && bands[side] > 0;
    float acc[3] = {0, 0, 0}, accOutside[3] = {0, 0, 0}, part[3], partOutside[3];
    float weightSum = 0;
    for (int side = 0; side < 4; ++side) {
      const int32_t d = depth[side];
      if (d >= bands[side] || (exact && d != 0)) continue;
      const float falloff = extension(side, d, side == kLeft || side == kRight ? dy : dx, part, partOutside);
      // With band 4, d 1 gives weight 0.5625 and d 2 gives 0.25 / 4 = 0.0625, so the nearer side
      // dominates.
      const float weight = exact ? 1.0f : falloff / static_cast<float>(d * d);
      for (int c = 0; c < 3; ++c) {
        acc[c] += weight * part[c];
        accOutside[c] += weight * partOutside[c];
      }
      weightSum += weight;
    }
    // No band reaches this pixel, so it stays as generated.
    if (weightSum <= 0) return;
    for (int c = 0; c < 3; ++c) {
      acc[c] /= weightSum;
      accOutside[c] /= weightSum;
    }
    add(px, acc, accOutside);
  };

  const int32_t leftEnd = bands[kLeft];
  // For example w 10 with left band 3 and right band 4 gives leftEnd 3 and rightStart 6; the max
  // keeps rightStart from falling below leftEnd.
  const int32_t rightStart = std::max(leftEnd, w - bands[kRight]);
  const bool sidesMeet = w - bands[kRight] < leftEnd;  // a rectangle one pixel wide
  float change[3], outside[3];
  for (int32_t dy = 0; dy < h; ++dy) {
    T* row = reinterpret_cast<T*>(canvas.PixelPtr(rect_.left, rect_.top + dy));
    const bool inTop = dy < bands[kTop], inBottom = h - 1 - dy < bands[kBottom];
    // Each band is at most half the size except when clamped up to 1, so a row lies in both
    // vertical bands only in a rectangle one pixel tall.
    if ((inTop && inBottom) || sidesMeet) {
      for (int32_t dx = 0; dx < w; ++dx) mixed(row + 3 * dx, dx, dy);
    } else if (!inTop && !inBottom) {
      for (int32_t dx = 0; dx < leftEnd; ++dx) {
        extension(kLeft, dx, dy, change, outside);
        add(row + 3 * dx, change, outside);
      }
      for (int32_t dx = rightStart; dx < w; ++dx) {
        extension(kRight, w - 1 - dx, dy, change, outside);
        add(row + 3 * dx, change, outside);
      }
    } else {
      // In a top or bottom band row, the corner stretches mix sides and the middle uses that side
      // alone.
      const int side = inTop ? kTop : kBottom;
      const int32_t d = inTop ? dy : h - 1 - dy;
      for (int32_t dx = 0; dx < leftEnd; ++dx) mixed(row + 3 * dx, dx, dy);
      for (int32_t dx = leftEnd; dx < rightStart; ++dx) {
        extension(side, d, dx, change, outside);
        add(row + 3 * dx, change, outside);
      }
      for (int32_t dx = rightStart; dx < w; ++dx) mixed(row + 3 * dx, dx, dy);
    }
  }
}
