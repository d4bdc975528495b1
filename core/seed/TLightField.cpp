/*
 * Estimates a smooth multiplicative brightness field in an RGB image and divides it back out.
 * Estimate sums luminance and gradient magnitude over a grid of blocks and fits a six-term
 * quadratic in coordinates normalised to -1..1 to the log block means by least squares. It then
 * measures how strongly the blocks' log contrast follows the fitted surface, which sets the
 * strength. The coefficients and the image size stay in the object, so Remove must come after
 * Estimate on an image of the same size; otherwise Remove only copies its input.
 */
#include "core/seed/TLightField.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Constant, u, v, u², uv, v²; Terms, the normal equations and the six-element coef_ all use this
// order.
constexpr int32_t kTerms = 6;
constexpr int32_t kMinBlockSide = 4;   // pixels
constexpr int32_t kMinBlocksPerSide = 3;

// Weights are 16.16 fixed point and the added 32768 rounds to nearest, so a white pixel gives (255
// * 65535 + 32768) >> 16 = 255.
inline int32_t Luma(const uint8_t* p) { return (19595 * p[0] + 38469 * p[1] + 7471 * p[2] + 32768) >> 16; }

// Blocks along a side of length n when the longer side has kBlocks of them.
int32_t BlocksAlong(int32_t n, int32_t longer) {
  // Example: 640x480 gives 16 blocks across and round(16 * 480 / 640) = 12 down. 20x10 gives
  // min(16, 5) = 5 and min(8, 2) = 2, and Estimate then rejects that 10-block grid.
  const int32_t wanted = std::max<int32_t>(1, static_cast<int32_t>(std::lround(
                                                  static_cast<double>(TLightField::kBlocks) * n / longer)));
  // Each block is kept at least kMinBlockSide pixels; a side under 4 pixels yields 0 blocks.
  return std::min(wanted, n / kMinBlockSide);
}

void Terms(double u, double v, double t[kTerms]) {
  t[0] = 1;
  t[1] = u;
  t[2] = v;
  t[3] = u * u;
  t[4] = u * v;
  t[5] = v * v;
}

// Solves a x = b (kTerms unknowns) by elimination with partial pivoting; false when singular.
bool Solve(double a[kTerms][kTerms], double b[kTerms], double x[kTerms]) {
  for (int32_t c = 0; c < kTerms; ++c) {
    int32_t pivot = c;
    for (int32_t r = c + 1; r < kTerms; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // No usable pivot left in this column: the system has no unique solution and the caller keeps
    // a zero surface.
    if (std::fabs(a[pivot][c]) < 1e-12) return false;
    if (pivot != c) {
      // Earlier columns of both rows are already zero, so swapping the whole rows keeps the
      // triangle intact.
      for (int32_t k = 0; k < kTerms; ++k) std::swap(a[c][k], a[pivot][k]);
      std::swap(b[c], b[pivot]);
    }
    for (int32_t r = c + 1; r < kTerms; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int32_t k = c; k < kTerms; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  // Back substitution over the upper triangle left by elimination.
  for (int32_t c = kTerms - 1; c >= 0; --c) {
    double s = b[c];
    for (int32_t k = c + 1; k < kTerms; ++k) s -= a[c][k] * x[k];
    x[c] = s / a[c][c];
  }
  return true;
}

}  // namespace

float TLightField::StrengthFor(float follows) {
  // Example: follows 0.45 gives (0.45 - 0.2) / 0.5 = 0.5; follows 0.1 clamps to 0 and 0.9 to 1.
  const float s = (follows - kNoLighting) / (kAllLighting - kNoLighting);
  return std::min(std::max(s, 0.0f), 1.0f);
}

TLightEstimate TLightField::Estimate(const TBitmap3U8& image) {
  TLightEstimate e;
  // Cleared before any early return, so a rejected image leaves a zero surface for Remove.
  std::fill(coef_, coef_ + kTerms, 0.0);
  width_ = image.width;
  height_ = image.height;
  if (!image.HasPixels() || width_ <= 0 || height_ <= 0) return e;
  const int32_t longer = std::max(width_, height_);
  const int32_t nx = BlocksAlong(width_, longer), ny = BlocksAlong(height_, longer);
  // At least four blocks per unknown and three along the longer side; 640x480 gives 16 x 12 = 192
  // blocks.
  if (nx < 1 || ny < 1 || nx * ny < 4 * kTerms || std::max(nx, ny) < kMinBlocksPerSide) return e;

  // Block sums of the luminance and of its gradient (absolute differences to the right and
  // below), row by row.
  std::vector<double> sums(static_cast<size_t>(nx) * ny, 0.0), edges(sums.size(), 0.0);
  // Block column is floor(x * nx / width); with width 640 and nx 16, x 39 falls in block 0 and x
  // 40 in block 1.
  std::vector<int32_t> blockOfX(static_cast<size_t>(width_));
  for (int32_t x = 0; x < width_; ++x) blockOfX[x] = static_cast<int32_t>(static_cast<int64_t>(x) * nx / width_);
  std::vector<int32_t> luma(static_cast<size_t>(width_)), below(static_cast<size_t>(width_));
  auto lumaRow = [&](int32_t y, std::vector<int32_t>& out) {
    const uint8_t* p = image.Row(y);
    for (int32_t x = 0; x < width_; ++x, p += 3) out[x] = Luma(p);
  };
  // Two row buffers: luma is the current row and below the next one, so each row is converted
  // once.
  lumaRow(0, luma);
  for (int32_t y = 0; y < height_; ++y) {
    const bool last = y + 1 == height_;
    if (!last) lumaRow(y + 1, below);
    const int32_t by = static_cast<int32_t>(static_cast<int64_t>(y) * ny / height_);
    double* row = sums.data() + static_cast<size_t>(by) * nx;
    double* edgeRow = edges.data() + static_cast<size_t>(by) * nx;
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t b = blockOfX[x];
      row[b] += luma[x];
      // The last column has no right neighbour and the last row no lower one; those pixels add
      // less edge.
      int32_t e = x + 1 < width_ ? std::abs(luma[x + 1] - luma[x]) : 0;
      if (!last) e += std::abs(below[x] - luma[x]);
      edgeRow[b] += e;
    }
    luma.swap(below);
  }

  double a[kTerms][kTerms] = {}, b[kTerms] = {};
  std::vector<double> logs(sums.size()), contrasts(sums.size()), us(sums.size()), vs(sums.size());
  double mean = 0;
  for (int32_t j = 0; j < ny; ++j) {
    // ceil(j * height / ny) is the first row y with floor(y * ny / height) == j, so count matches
    // exactly the pixels summed above.
    const int32_t y0 = static_cast<int32_t>((static_cast<int64_t>(j) * height_ + ny - 1) / ny);
    const int32_t y1 = static_cast<int32_t>((static_cast<int64_t>(j + 1) * height_ + ny - 1) / ny);
    for (int32_t i = 0; i < nx; ++i) {
      const int32_t x0 = static_cast<int32_t>((static_cast<int64_t>(i) * width_ + nx - 1) / nx);
      const int32_t x1 = static_cast<int32_t>((static_cast<int64_t>(i + 1) * width_ + nx - 1) / nx);
      const size_t n = static_cast<size_t>(j) * nx + i;
      const double count = static_cast<double>(x1 - x0) * (y1 - y0);
      // Adding 1 before the log keeps a black block at 0 instead of minus infinity.
      logs[n] = std::log(sums[n] / std::max(count, 1.0) + 1.0);
      contrasts[n] = std::log(edges[n] / std::max(count, 1.0) + 1.0);
      // Block centre mapped to -1..1: x0 0, x1 40, width 640 gives 40 / 640 - 1 = -0.9375.
      us[n] = (x0 + x1) / static_cast<double>(width_) - 1.0;
      vs[n] = (y0 + y1) / static_cast<double>(height_) - 1.0;
      mean += logs[n];
      double t[kTerms];
      Terms(us[n], vs[n], t);
      // Normal equations: a accumulates t tᵀ and b accumulates t times the log mean.
      for (int32_t r = 0; r < kTerms; ++r) {
        b[r] += t[r] * logs[n];
        for (int32_t c = 0; c < kTerms; ++c) a[r][c] += t[r] * t[c];
      }
    }
  }
  const double blocks = static_cast<double>(logs.size());
  mean /= blocks;
  double x[kTerms] = {};
  if (!Solve(a, b, x)) return e;

  std::vector<double> surface(logs.size());
  double total = 0, residual = 0, lowest = 1e300, highest = -1e300, surfaceMean = 0, contrastMean = 0;
  for (size_t n = 0; n < logs.size(); ++n) {
    double t[kTerms];
    Terms(us[n], vs[n], t);
    double f = 0;
    for (int32_t k = 0; k < kTerms; ++k) f += x[k] * t[k];
    surface[n] = f;
    surfaceMean += f;
    contrastMean += contrasts[n];
    total += (logs[n] - mean) * (logs[n] - mean);
    residual += (logs[n] - f) * (logs[n] - f);
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
  }
  // A flat image (below a hundredth of a grey level's worth of variation) has no lighting.
  if (total < blocks * 1e-8) return e;
  surfaceMean /= blocks;
  contrastMean /= blocks;
  double covariance = 0, variance = 0;
  for (size_t n = 0; n < logs.size(); ++n) {
    covariance += (contrasts[n] - contrastMean) * (surface[n] - surfaceMean);
    variance += (surface[n] - surfaceMean) * (surface[n] - surfaceMean);
  }
  if (variance < blocks * 1e-8) return e;
  // Adjusted for the surface's own freedom: noise alone explains little.
  const double explained = 1.0 - (residual / (blocks - kTerms)) / (total / (blocks - 1));
  // Coefficients are kept only once every check has passed.
  std::copy(x, x + kTerms, coef_);
  e.explained = static_cast<float>(std::min(std::max(explained, 0.0), 1.0));
  // Ratio of the brightest to the darkest fitted (mean + 1), minus one; a log range of ln 2 gives
  // 1.
  e.spread = static_cast<float>(std::exp(highest - lowest) - 1.0);
  // Regression slope of log contrast on the surface: 1 means contrast scales exactly with
  // brightness.
  e.follows = static_cast<float>(covariance / variance);
  e.strength = StrengthFor(e.follows);
  return e;
}

bool TLightField::Remove(TBitmap3U8& out, const TBitmap3U8& in, const TLightEstimate& estimate) const {
  if (!in.HasPixels() || in.width <= 0 || in.height <= 0) return false;
  if (&out != &in && !out.CreateReuse(in.width, in.height, in.maxValue)) return false;
  const int32_t w = in.width, h = in.height;
  const double s = estimate.strength;
  // Also catches a NaN strength; a size other than the estimated one means the stored surface does
  // not fit, so the input passes through.
  if (!(s > 0) || w != width_ || h != height_) {
    if (&out != &in) out.CopyFrom(in);
    return true;
  }
  // Gains exp(-s f) per pixel, from the surface's row polynomial in u; then scaled so that the
  // mean luminance stays.
  std::vector<float> gains(static_cast<size_t>(w) * h);
  double lumaSum = 0, gainedSum = 0;
  for (int32_t y = 0; y < h; ++y) {
    // Pixel centres use the same -1..1 mapping as the block centres in Estimate.
    const double v = (2.0 * y + 1.0) / h - 1.0;
    // For a fixed v the surface collapses to c0 + c1 u + c2 u², evaluated below in nested form.
    const double c0 = coef_[0] + coef_[2] * v + coef_[5] * v * v, c1 = coef_[1] + coef_[4] * v, c2 = coef_[3];
    float* g = gains.data() + static_cast<size_t>(y) * w;
    const uint8_t* p = in.Row(y);
    for (int32_t x = 0; x < w; ++x, p += 3) {
      const double u = (2.0 * x + 1.0) / w - 1.0;
      g[x] = static_cast<float>(std::exp(-s * (c0 + (c1 + c2 * u) * u)));
      const int32_t l = Luma(p);
      lumaSum += l;
      gainedSum += l * static_cast<double>(g[x]);
    }
  }
  // Example: lumaSum 100 and gainedSum 80 give scale 1.25; an all-black image keeps scale 1.
  const float scale = gainedSum > 0 ? static_cast<float>(lumaSum / gainedSum) : 1.0f;
  for (int32_t y = 0; y < h; ++y) {
    const float* g = gains.data() + static_cast<size_t>(y) * w;
    const uint8_t* p = in.Row(y);
    uint8_t* d = out.Row(y);
    for (int32_t x = 0; x < w; ++x, p += 3, d += 3) {
      const float k = g[x] * scale;
      for (int32_t c = 0; c < 3; ++c) {
        // Gains are positive, so only the top needs clamping; adding 0.5 before truncation rounds.
        const float value = static_cast<float>(p[c]) * k + 0.5f;
        d[c] = static_cast<uint8_t>(value >= 255.0f ? 255 : static_cast<int32_t>(value));
      }
    }
  }
  return true;
}
