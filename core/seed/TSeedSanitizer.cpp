#include "core/seed/TSeedSanitizer.h"

#include <cmath>

namespace {

bool FixScale(float& scale) {
  if (std::isfinite(scale) && scale >= TSeedSanitizer::kMinRestoredScale &&
      scale <= TSeedSanitizer::kMaxRestoredScale)
    return false;
  scale = 100.0f;
  return true;
}

bool FixCoordinate(int32_t& v, int32_t limit) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint32_t clamped = u > static_cast<uint32_t>(limit) ? static_cast<uint32_t>(limit) : u;
  if (clamped == u) return false;
  v = static_cast<int32_t>(clamped);
  return true;
}

// left, top, right, bottom
bool FixCell(float& left, float& top, float& right, float& bottom) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
    left = top = right = bottom = 0;
    return true;
  }
  bool changed = false;
  if (right < left) {
    right = left;
    changed = true;
  }
  if (bottom < top) {
    bottom = top;
    changed = true;
  }
  return changed;
}

}  // namespace

bool TSeedSanitizer::Sanitize(TSeedSettings& s, int32_t sourceWidth, int32_t sourceHeight) {
  const int32_t w = sourceWidth > 0 ? sourceWidth : 0, h = sourceHeight > 0 ? sourceHeight : 0;
  bool changed = FixScale(s.hScale);
  changed |= FixScale(s.vScale);
  for (TPoint* quad : {s.quad, s.autoQuad})
    for (int32_t i = 0; i < 4; ++i) {
      changed |= FixCoordinate(quad[i].x, w);
      changed |= FixCoordinate(quad[i].y, h);
    }
  changed |= FixCell(s.repeatLeft, s.repeatTop, s.repeatRight, s.repeatBottom);
  changed |= FixCell(s.detectedRepeat[0], s.detectedRepeat[1], s.detectedRepeat[2], s.detectedRepeat[3]);
  const uint32_t known = kFlipVertical | kFlipHorizontal | kFlipBoth;
  if (s.flipMask & ~known) {
    s.flipMask &= known;
    changed = true;
  }
  return changed;
}
