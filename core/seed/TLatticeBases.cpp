/*
 * Picks two lattice vectors from autocorrelation peaks and measures how well they explain them.
 * Find scores each centre-to-peak vector against all pairwise peak offsets and returns the best
 * vector plus the best non-parallel, not too oblique partner. PeriodicityFactor counts the lattice
 * positions near the centre that a peak confirms. Walk follows a vector from peak to peak.
 * AxisVectors and BasesAngle turn a base pair into near-axis vectors and an angle.
 */
#include "core/seed/TLatticeBases.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// Orders by x first, then by the low 16 bits of y read as unsigned. This fixes the candidates'
// order, so the later stable sort breaks score ties the same way every time.
inline int32_t Packed(TPoint v) {
  return static_cast<int32_t>((static_cast<uint32_t>(v.x) << 16) | (static_cast<uint32_t>(v.y) & 0xFFFFu));
}

inline bool IsZero(float v) { return std::fabs(v) <= kFloatEpsilon; }

struct TCandidate {
  TPoint v;
  float score;
};

}  // namespace

TVectorBases TLatticeBases::Find(const std::vector<TLatticePeak>& peaks, TPoint centre) {
  TVectorBases result;
  const size_t n = peaks.size();
  // A negative score tells why no bases were found: -2 for fewer than three peaks, -1 when every
  // peak lies on the centre.
  if (n < 3) {
    result.score = -2;
    return result;
  }
  std::vector<TCandidate> candidates;
  for (const TLatticePeak& p : peaks) {
    const TPoint v{p.x - centre.x, p.y - centre.y};
    if (v.x == 0 && v.y == 0) continue;
    const bool known = std::any_of(candidates.begin(), candidates.end(), [&v](const TCandidate& c) {
      return (c.v.x == v.x && c.v.y == v.y) || (c.v.x == -v.x && c.v.y == -v.y);
    });
    if (!known) candidates.push_back({v, 0.0f});
  }
  if (candidates.empty()) {
    result.score = -1;
    return result;
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const TCandidate& a, const TCandidate& b) { return Packed(a.v) < Packed(b.v); });

  // Offsets between peaks, weighted by how close the pair lies in the list.
  struct TPair {
    int32_t dx, dy;
    float weight;
  };
  std::vector<TPair> pairs;
  pairs.reserve(n * (n - 1) / 2);
  const float fn = static_cast<float>(n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      pairs.push_back({peaks[j].x - peaks[i].x, peaks[j].y - peaks[i].y,
                       (fn - static_cast<float>(j - i) + 1.0f) / fn});
  // d is a squared distance. An exact match counts 2, a miss by (1,0) counts 1 and a miss by (1,1)
  // counts 0.5, so pair offsets equal or close to ±c raise the score.
  auto f = [](int32_t d) { return d == 0 ? 2.0f : 1.0f / static_cast<float>(d); };
  for (TCandidate& c : candidates) {
    float score = 0;
    for (const TPair& p : pairs) {
      const int32_t ax = p.dx - c.v.x, ay = p.dy - c.v.y, bx = p.dx + c.v.x, by = p.dy + c.v.y;
      score += p.weight * (f(ax * ax + ay * ay) + f(bx * bx + by * by));
    }
    c.score = score;
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TCandidate& a, const TCandidate& b) { return a.score < b.score; });

  // After the ascending sort the best candidate is last; among equal scores, the one later in
  // packed order wins.
  const TCandidate& first = candidates.back();
  result.base1 = first.v;
  result.base2 = {0, 0};
  result.score = first.score;
  const double len1 = std::hypot(static_cast<double>(first.v.x), static_cast<double>(first.v.y));
  // base2 is the highest-scoring remaining candidate that is not parallel to base1 and whose
  // cosine with it is at most kMaxBaseCosine. If none qualifies, base2 stays (0,0) and the score
  // is base1's alone.
  for (size_t k = candidates.size() - 1; k-- > 0;) {
    const TPoint v = candidates[k].v;
    if (static_cast<int64_t>(v.y) * first.v.x == static_cast<int64_t>(first.v.y) * v.x) continue;  // parallel
    const double dot = static_cast<double>(v.x) * first.v.x + static_cast<double>(v.y) * first.v.y;
    const double cosine = dot / (len1 * std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)));
    if (std::fabs(cosine) > kMaxBaseCosine) continue;
    result.base2 = v;
    result.score = first.score + candidates[k].score;
    break;
  }
  return result;
}

TPoint TLatticeBases::PerpendicularBase(TPoint b1, int32_t width, int32_t height) {
  const double len = std::hypot(static_cast<double>(b1.x), static_cast<double>(b1.y));
  if (len <= 0) return {0, 0};
  const int32_t ax = std::abs(b1.x), ay = std::abs(b1.y);
  double extent;
  if (ay < ax)
    extent = height;
  else if (ay > ax)
    extent = width;
  else
    extent = std::hypot(static_cast<double>(width), static_cast<double>(height));
  // Rotates b1 by 90 degrees and scales it to the image's extent across it. b1 = (10, 0) in a 640
  // x 480 image gives (0, 480); a vector with equal components uses the diagonal.
  return {static_cast<int32_t>(-b1.y * extent / len), static_cast<int32_t>(b1.x * extent / len)};
}

float TLatticeBases::PeriodicityFactor(TPoint b1, TPoint b2, const std::vector<TLatticePeak>& peaks, TPoint centre,
                                       float minValue) {
  if (peaks.size() < 3) return -2;
  int32_t possible = 0;
  for (int32_t i = -3; i <= 3; ++i)
    for (int32_t j = -3; j <= 3; ++j) {
      const int64_t x = centre.x + static_cast<int64_t>(i) * b1.x + static_cast<int64_t>(j) * b2.x;
      const int64_t y = centre.y + static_cast<int64_t>(i) * b1.y + static_cast<int64_t>(j) * b2.y;
      if (x >= 0 && x <= 2 * static_cast<int64_t>(centre.x) && y >= 0 && y <= 2 * static_cast<int64_t>(centre.y))
        ++possible;
    }
  if (possible < kMinPeriodicityCount) return 0;
  const int64_t det = static_cast<int64_t>(b1.x) * b2.y - static_cast<int64_t>(b1.y) * b2.x;
  if (det == 0) return -1;
  // Each lattice position of the window counts once, however many peaks lie near it.
  bool visited[7][7] = {};
  float visits = 0;
  for (const TLatticePeak& p : peaks) {
    const int64_t px = p.x - centre.x, py = p.y - centre.y;
    if ((px == 0 && py == 0) || p.value < minValue) continue;
    // Solves p = alpha b1 + beta b2 by Cramer's rule. With b1 = (10, 0) and b2 = (0, 10), offset
    // (20, -10) gives alpha 2 and beta -1. A peak is accepted when both values lie within 0.1 of
    // whole numbers.
    const float alpha = static_cast<float>(px * b2.y - py * b2.x) / static_cast<float>(det);
    const float beta = static_cast<float>(static_cast<int64_t>(b1.x) * py - static_cast<int64_t>(b1.y) * px) /
                       static_cast<float>(det);
    const float i = std::round(alpha), j = std::round(beta);
    if (std::fabs(alpha - i) > 0.1f || std::fabs(beta - j) > 0.1f) continue;
    if (std::fabs(i) > 3 || std::fabs(j) > 3) continue;
    bool& seen = visited[static_cast<int32_t>(i) + 3][static_cast<int32_t>(j) + 3];
    if (seen) continue;
    seen = true;
    visits += 1;
  }
  return visits / static_cast<float>(possible);
}

void TLatticeBases::AxisVectors(TPoint b1, TPoint b2, TPoint* horizontal, TPoint* vertical) {
  // The candidates are b1, b2 and six short sums of them. Horizontal is the one with the smallest
  // |y|, and vertical the one with the smallest |x| among the rest; the earliest wins ties.
  const TPoint v[8] = {b1,
                       b2,
                       {b1.x + b2.x, b1.y + b2.y},
                       {b1.x - b2.x, b1.y - b2.y},
                       {b2.x + 2 * b1.x, b2.y + 2 * b1.y},
                       {b1.x + 2 * b2.x, b1.y + 2 * b2.y},
                       {b1.x - 2 * b2.x, b1.y - 2 * b2.y},
                       {b2.x - 2 * b1.x, b2.y - 2 * b1.y}};
  int32_t h = 0;
  for (int32_t i = 1; i < 8; ++i)
    if (std::abs(v[i].y) < std::abs(v[h].y)) h = i;
  int32_t vert = -1;
  for (int32_t i = 0; i < 8; ++i) {
    if (i == h) continue;
    if (vert < 0 || std::abs(v[i].x) < std::abs(v[vert].x)) vert = i;
  }
  *horizontal = v[h];
  *vertical = v[vert];
}

TPeakWalk TLatticeBases::Walk(TPoint vector, const std::vector<TLatticePeak>& peaks, TPoint centre, int32_t width,
                              int32_t height) {
  TPeakWalk walk;
  if (vector.x == 0 && vector.y == 0) return walk;
  const int32_t t = kWalkTolerance;
  // A peak is within reach when its squared distance from the expected position is below 2 t
  // squared.
  const int64_t reach = 2 * t * t;
  auto inside = [&](TPoint p) {
    const int64_t x = static_cast<int64_t>(p.x) + vector.x, y = static_cast<int64_t>(p.y) + vector.y;
    return x >= -t && x < width + t && y >= -t && y < height + t;
  };
  // The most isolated peak within reach of the expected position.
  auto near = [&](int64_t ex, int64_t ey, TPoint* found) {
    for (size_t k = peaks.size(); k-- > 0;) {
      const int64_t dx = peaks[k].x - ex, dy = peaks[k].y - ey;
      if (dx * dx + dy * dy < reach) {
        *found = {peaks[k].x, peaks[k].y};
        return true;
      }
    }
    return false;
  };
  // Both directions add direction times each hop, so hops against the vector still count along it,
  // and sum / steps is the mean step.
  for (int32_t direction = 1; direction >= -1; direction -= 2) {
    TPoint cur = centre;
    // Every step lands on a different peak, so a walk ends within the peak count.
    for (size_t guard = 0; guard < peaks.size() && inside(cur); ++guard) {
      TPoint found;
      if (!near(static_cast<int64_t>(cur.x) + direction * vector.x, static_cast<int64_t>(cur.y) + direction * vector.y,
                &found))
        break;
      if (found == cur) break;
      walk.sum.x += direction * (found.x - cur.x);
      walk.sum.y += direction * (found.y - cur.y);
      ++walk.steps;
      cur = found;
    }
  }
  return walk;
}

float TLatticeBases::BasesAngle(float hx, float hy, float vx, float vy) {
  float x = hx, y = hy;
  // Unless h lies exactly along the x axis, whichever of h and v rates lower is used. The rating
  // is the smaller absolute component over the larger.
  if (!(!IsZero(hx) && IsZero(hy))) {
    auto rating = [](float a, float b) {
      const float lo = std::min(std::fabs(a), std::fabs(b)), hi = std::max(std::fabs(a), std::fabs(b));
      return IsZero(lo) ? FLT_MAX : lo / hi;
    };
    if (rating(vx, vy) < rating(hx, hy)) {
      x = vx;
      y = vy;
    }
  }
  if (IsZero(std::fabs(x))) return 90.0f;
  if (IsZero(std::fabs(y))) return 0.0f;
  float angle = -std::atan(y / x) * 57.29578f;
  while (angle > 90.0f) angle -= 180.0f;
  while (angle < -90.0f) angle += 180.0f;
  // A mostly vertical vector is measured from the y axis instead: (1, 10) gives -84.3 degrees,
  // which becomes 5.7.
  if (std::fabs(x) < std::fabs(y)) angle = angle <= 0.0f ? angle + 90.0f : angle - 90.0f;
  return angle;
}
