/*
 * Turns a detected pattern lattice into axis-aligned periods. FromVectors brings the lattice
 * vectors to working-image pixels, rotates them, rounds them to integer bases and hands them to
 * Repeatable. Repeatable tries nearby bases for a smaller repeat rectangle, each measured by
 * LatticeRepeat. FromVectors then scales the chosen size back to image pixels.
 */
#include "core/seed/TRepeatSize.h"

#include <cmath>
#include <cstdlib>

#include "core/seed/TPatternDetector.h"

namespace {

uint64_t Gcd(uint64_t a, uint64_t b) {
  while (b) {
    const uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

uint64_t Lcm(uint64_t a, uint64_t b) { return a == 0 || b == 0 ? 0 : a / Gcd(a, b) * b; }

uint32_t Saturate(uint64_t v) { return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); }

uint64_t Abs(int32_t v) { return static_cast<uint64_t>(std::llabs(v)); }

int32_t Sign(int32_t v) { return v < 0 ? -1 : 1; }

uint64_t Area(const TRepeatable& r) { return static_cast<uint64_t>(r.width) * r.height; }

// max - min over 0, a, b, a + b.
int64_t Extent(int32_t a, int32_t b) {
  const int64_t v[4] = {0, a, b, static_cast<int64_t>(a) + b};
  int64_t lo = v[0], hi = v[0];
  for (int64_t x : v) {
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  return hi - lo;
}

// True when that box is at least the repeat size in both directions; bases (30,0) and (0,20) give
// a 30x20 box and a 30x20 repeat, so they pass.
bool SafeHull(const TRepeatable& r) {
  return Extent(r.base1.x, r.base2.x) >= r.width && Extent(r.base1.y, r.base2.y) >= r.height;
}

TRepeatable Make(TPoint b1, TPoint b2) {
  TRepeatable r;
  r.base1 = b1;
  r.base2 = b2;
  TRepeatSize::LatticeRepeat(b1, b2, &r.width, &r.height);
  return r;
}

}  // namespace

void TRepeatSize::LatticeRepeat(TPoint b1, TPoint b2, uint32_t* width, uint32_t* height) {
  const uint64_t x1 = Abs(b1.x), y1 = Abs(b1.y), x2 = Abs(b2.x), y2 = Abs(b2.y);
  uint64_t w, h;
  // A horizontal base repeats across after its own length. Otherwise the lcm of the vertical
  // components is the least height both bases reach, and l/y1 steps of b1 plus l/y2 steps of b2
  // give the width. Example: b1=(10,3) and b2=(4,12) give lcm 12 and a width of 4*10+1*4=44. Down,
  // lcm(10,4)=20 gives 5*12+2*3=66.
  if (y1 == 0) {
    w = x1;
  } else if (y2 == 0) {
    w = x2;
  } else {
    const uint64_t l = Lcm(y1, y2);
    w = l / y1 * x1 + l / y2 * x2;
  }
  if (x1 == 0) {
    h = y1;
  } else if (x2 == 0) {
    h = y2;
  } else {
    const uint64_t l = Lcm(x1, x2);
    h = l / x2 * y2 + l / x1 * y1;
  }
  *width = Saturate(w);
  *height = Saturate(h);
}

TRepeatable TRepeatSize::Repeatable(TPoint b1, TPoint b2) {
  const TRepeatable first = Make(b1, b2);
  if (SafeHull(first)) return first;
  const double len1 = std::hypot(static_cast<double>(b1.x), static_cast<double>(b1.y));
  const double len2 = std::hypot(static_cast<double>(b2.x), static_cast<double>(b2.y));
  // Bases of 8 pixels or shorter keep their first repeat even when the box does not cover it.
  if (len1 <= 8 || len2 <= 8) return first;

  TRepeatable best = first;
  // A candidate replaces best only with a strictly smaller area, so among equal areas the earliest
  // stays.
  auto consider = [&best](TPoint c1, TPoint c2) {
    const TRepeatable r = Make(c1, c2);
    if (Area(r) < Area(best)) best = r;
  };
  // Snapping can shrink the repeat a great deal: b1=(40,1) and b2=(2,30) repeat every 1202x601,
  // while the axis-snapped (40,0) and (0,30) repeat every 40x30.
  const int32_t x1 = b1.x, y1 = b1.y, x2 = b2.x, y2 = b2.y;
  const int32_t ax1 = std::abs(x1), ay1 = std::abs(y1), ax2 = std::abs(x2), ay2 = std::abs(y2);

  // Nearly axis-aligned bases snapped to the axes.
  if (ay1 <= 2 && ax2 <= 2)
    consider({x1, 0}, {0, y2});
  else if (ax1 <= 2 && ay2 <= 2)
    consider({0, y1}, {x2, 0});
  // Components that differ by one or two made equal.
  auto near = [](int32_t a, int32_t b) {
    const int32_t d = std::abs(a - b);
    return d > 0 && d <= 2;
  };
  if (near(ax1, ax2)) {
    // Integer halving rounds the common magnitude down: 17 and 19 give 18, while 17 and 18 give
    // 17.
    const int32_t s = (ax1 + ax2) / 2;
    consider({Sign(x1) * s, y1}, {Sign(x2) * s, y2});
  }
  if (near(ay1, ay2)) {
    const int32_t s = (ay1 + ay2) / 2;
    consider({x1, Sign(y1) * s}, {x2, Sign(y2) * s});
  }
  if (near(ax1, ay2)) {
    const int32_t s = (ax1 + ay2) / 2;
    consider({Sign(x1) * s, y1}, {x2, Sign(y2) * s});
  }
  if (near(ay1, ax2)) {
    const int32_t s = (ay1 + ax2) / 2;
    consider({x1, Sign(y1) * s}, {Sign(x2) * s, y2});
  }
  // One small component among large ones set to 0.
  const int32_t mags[4] = {ax1, ay1, ax2, ay2};
  // A component of 1 or 2 is zeroed only when the other three all exceed 2.
  for (int32_t k = 0; k < 4; ++k) {
    if (mags[k] == 0 || mags[k] > 2) continue;
    bool othersLarge = true;
    for (int32_t o = 0; o < 4; ++o)
      if (o != k && mags[o] <= 2) othersLarge = false;
    if (!othersLarge) continue;
    int32_t c[4] = {x1, y1, x2, y2};
    c[k] = 0;
    consider({c[0], c[1]}, {c[2], c[3]});
  }
  if (SafeHull(best)) return best;

  // Every base component nudged by one pixel.
  for (int32_t dy1 = -1; dy1 <= 1; ++dy1)
    for (int32_t dx1 = -1; dx1 <= 1; ++dx1)
      for (int32_t dy2 = -1; dy2 <= 1; ++dy2)
        for (int32_t dx2 = -1; dx2 <= 1; ++dx2) {
          if (dy1 == 0 && dx1 == 0 && dy2 == 0 && dx2 == 0) continue;
          const TPoint c1{x1 + dx1, y1 + dy1}, c2{x2 + dx2, y2 + dy2};
          // Skips pairs that would put both bases on the axes in either order, so nudges never
          // yield an axis-aligned lattice; only snapping above does.
          if ((c1.x == 0 && c2.y == 0) || (c1.y == 0 && c2.x == 0)) continue;
          consider(c1, c2);
        }
  // A search result that hardly beats the first is not worth the changed bases.
  const uint32_t bestArea = best.width * best.height;
  // Best must beat first shrunk by 4 on each side: a 44x66 first needs a best area under
  // 40*62=2480.
  const uint32_t firstShrunk = (first.height - 4) * (first.width - 4);
  if (bestArea >= firstShrunk) return first;
  return best;
}

void TRepeatSize::FromVectors(float hx, float hy, float vx, float vy, float angle, int32_t width, int32_t height,
                              float* periodW, float* periodH) {
  int32_t ww = 0, wh = 0;
  TPatternDetector::WorkingSize(width, height, &ww, &wh);
  // Detection measured on the working image, so the vectors are brought to it: a 2048x1536 image
  // works at 512x384, a factor of 0.25.
  const float sx = width > 0 ? static_cast<float>(ww) / static_cast<float>(width) : 1.0f;
  const float sy = height > 0 ? static_cast<float>(wh) / static_cast<float>(height) : 1.0f;
  hx *= sx;
  vx *= sx;
  hy *= sy;
  vy *= sy;
  if (std::fabs(angle) > kFloatEpsilon) {
    const float a = angle * 0.0055555557f * static_cast<float>(M_PI);
    const float c = std::cos(a), s = std::sin(a);
    const float rhx = hx * c + hy * s, rhy = hy * c - hx * s;
    const float rvx = vx * c + vy * s, rvy = vy * c - vx * s;
    hx = rhx;
    hy = rhy;
    vx = rvx;
    vy = rvy;
  }
  auto round = [](float v) {
    const double r = std::round(static_cast<double>(v));
    return static_cast<int32_t>(r > INT32_MAX ? INT32_MAX : (r < -INT32_MAX ? -INT32_MAX : r));
  };
  const TRepeatable r = Repeatable({round(hx), round(hy)}, {round(vx), round(vy)});
  float pw = static_cast<float>(r.width), ph = static_cast<float>(r.height);
  // An exactly horizontal (vertical) base keeps the sub-pixel length of the vector.
  if (r.base1.y == 0 && r.base1.x != 0) pw = hx / static_cast<float>(r.base1.x) * pw;
  if (r.base2.x == 0 && r.base2.y != 0) ph = vy / static_cast<float>(r.base2.y) * ph;
  pw = pw * static_cast<float>(width) / static_cast<float>(ww > 0 ? ww : 1);
  ph = ph * static_cast<float>(height) / static_cast<float>(wh > 0 ? wh : 1);
  *periodW = pw >= 1.0f ? pw : 1.0f;
  *periodH = ph >= 1.0f ? ph : 1.0f;
}
