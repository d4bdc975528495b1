#include "core/seed/TLightField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include "core/seed/SeedImages.h"
#include "core/seed/TSeedEqualizer.h"
#include "support/TestSupport.h"

namespace {

// Soft coloured blobs on a white background: brightness whose large-scale variation is the
// content itself.
std::unique_ptr<TBitmap3U8> BlobsOnWhite(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  struct TBlob {
    double x, y, radius;
    int32_t colour[3];
  };
  std::vector<TBlob> blobs(10 + rng() % 6);
  const int32_t colours[4][3] = {{230, 110, 160}, {200, 120, 220}, {120, 150, 230}, {240, 160, 120}};
  for (TBlob& b : blobs) {
    b.x = rng() % w;
    b.y = rng() % h;
    b.radius = 8 + rng() % 24;
    const int32_t* c = colours[rng() % 4];
    std::copy(c, c + 3, b.colour);
  }
  auto img = std::make_unique<TBitmap3U8>();
  if (!img->Create(w, h)) return nullptr;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      double rgb[3] = {248, 247, 245};
      for (const TBlob& b : blobs) {
        const double d2 = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
        const double a = 0.9 * std::exp(-d2 / (2 * b.radius * b.radius));
        for (int32_t k = 0; k < 3; ++k) rgb[k] = rgb[k] * (1 - a) + b.colour[k] * a;
      }
      const int32_t grain = static_cast<int32_t>(rng() % 5) - 2;
      uint8_t* p = img->Pixel(x, y);
      for (int32_t k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(rgb[k]) + grain, 0, 255));
    }
  return img;
}

// in multiplied by gain(x, y) (x, y in 0..1).
std::unique_ptr<TBitmap3U8> Lit(const TBitmap3U8& in, const std::function<double(double, double)>& gain) {
  auto img = std::make_unique<TBitmap3U8>();
  if (!img->Create(in.width, in.height)) return nullptr;
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x) {
      const double g = gain((x + 0.5) / in.width, (y + 0.5) / in.height);
      for (int32_t k = 0; k < 3; ++k)
        img->Pixel(x, y)[k] = static_cast<uint8_t>(std::min(255.0, in.Pixel(x, y)[k] * g + 0.5));
    }
  return img;
}

// Mean green of the cells of a 4 x 4 grid, each over the image's mean.
std::vector<double> RegionShares(const TBitmap3U8& img) {
  std::vector<double> sums(16, 0.0);
  double total = 0;
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      const double v = img.Pixel(x, y)[1];
      sums[(4 * y / img.height) * 4 + 4 * x / img.width] += v;
      total += v;
    }
  for (double& s : sums) s = s * 16 / total;
  return sums;
}

// The largest difference of two images' region shares: how far one's lighting is from the
// other's.
double LightingDistance(const TBitmap3U8& a, const TBitmap3U8& b) {
  const std::vector<double> sa = RegionShares(a), sb = RegionShares(b);
  double largest = 0;
  for (size_t i = 0; i < sa.size(); ++i) largest = std::max(largest, std::fabs(sa[i] - sb[i]));
  return largest;
}

double MeanAbsoluteDifference(const TBitmap3U8& a, const TBitmap3U8& b) {
  double sum = 0;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t i = 0; i < 3 * a.width; ++i) sum += std::abs(a.Row(y)[i] - b.Row(y)[i]);
  return sum / (3.0 * a.width * a.height);
}

}  // namespace

// Large-scale content is no lighting: blobs on white come out of "Light" as they went in.
TEST(TLightField, BlobsOnWhiteAreLeftAlone) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    auto in = BlobsOnWhite(320, 240, seed);
    ASSERT_TRUE(in);
    TSeedEqualizer eq;
    TBitmap3U8 out;
    ASSERT_TRUE(eq.Equalize(out, *in, true, false));
    EXPECT_LT(eq.lastLight().follows, TLightField::kNoLighting);
    EXPECT_EQ(eq.lastLight().strength, 0.0f);
    EXPECT_LT(MeanAbsoluteDifference(out, *in), 0.5);
  }
}

// Lighting laid over a photograph (a ramp, a vignette, a shadow across a corner) is found and
// removed: the regions' brightness goes back to the photograph's own, and the fine texture
// stays.
TEST(TLightField, LightingOverAPhotographIsRemoved) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  auto photo = seedimages::Photo(path);
  ASSERT_TRUE(photo);
  TBitmap3U8 small;
  ASSERT_TRUE(small.ResizeTo(384, 288, *photo));
  struct TCase {
    const char* label;
    std::function<double(double, double)> gain;
  } cases[] = {
      {"ramp", [](double x, double) { return 0.5 + 0.5 * x; }},
      {"vignette", [](double x, double y) { return 1.0 - 0.9 * ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5)); }},
      {"diagonal shade", [](double x, double y) { return 0.6 + 0.4 * std::min(1.0, x + y); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto lit = Lit(small, c.gain);
    ASSERT_TRUE(lit);
    ASSERT_GT(LightingDistance(*lit, small), 0.1);
    TSeedEqualizer eq;
    TBitmap3U8 out;
    ASSERT_TRUE(eq.Equalize(out, *lit, true, false));
    EXPECT_EQ(eq.lastLight().strength, 1.0f) << eq.lastLight().follows;
    EXPECT_GT(eq.lastLight().spread, 0.3f);
    EXPECT_LT(LightingDistance(out, small), 0.06);
  }
}

// Noise alone is explained by no surface; a plain gradient entirely.
TEST(TLightField, ExplainedShare) {
  std::mt19937 rng(3);
  auto noise = seedimages::Grey(200, 160, [&](int32_t, int32_t) { return 60 + static_cast<int32_t>(rng() % 120); });
  auto ramp = seedimages::Grey(200, 160, [](int32_t x, int32_t y) { return 60 + x / 2 + y / 4; });
  TLightField field;
  EXPECT_LT(field.Estimate(*noise).explained, 0.2f);
  const TLightEstimate e = field.Estimate(*ramp);
  EXPECT_GT(e.explained, 0.95f);
  EXPECT_EQ(e.strength, 0.0f);  // a ramp without texture: nothing follows it
  EXPECT_NEAR(e.spread, 1.9, 0.3);  // 3 : 1 between the outermost block centres, less the fit
  EXPECT_FLOAT_EQ(TLightField::StrengthFor(TLightField::kNoLighting), 0.0f);
  EXPECT_FLOAT_EQ(TLightField::StrengthFor(TLightField::kAllLighting), 1.0f);
}
