// Material sets through the command line: a seed with a 16-bit height field, the normal map
// computed from it and a roughness map, generated into aligned output maps; the coordinate map;
// the ways companion maps are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "MiniJson.h"
#include "core/image/MapImageFile.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"

namespace {

using clitest::RunCli;
using clitest::TCliOutcome;
using testsupport::TempDir;

constexpr int32_t kSeedSide = 256;
constexpr int32_t kCanvasSide = 512;
const std::string kCanvasSize = "512x512";
constexpr float kRelief = 24.0f;  // height units per pixel step in the normal computation

std::string Describe(const TCliOutcome& r) {
  return "exit " + std::to_string(r.exitCode) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

// Normal of height field h (fractions) at (x, y), edges repeated: +x right, +y up, as 0..1.
void NormalAt(const TBitmap3Float& h, int32_t x, int32_t y, float out[3]) {
  auto at = [&](int32_t px, int32_t py) {
    px = std::clamp(px, 0, h.width - 1);
    py = std::clamp(py, 0, h.height - 1);
    return h.Pixel(px, py)[0];
  };
  const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * kRelief;
  const float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * kRelief;
  const float nx = -dx, ny = dy, nz = 1.0f;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  out[0] = 0.5f + 0.5f * nx / length;
  out[1] = 0.5f + 0.5f * ny / length;
  out[2] = 0.5f + 0.5f * nz / length;
}

// The material set: a field of overlapping bumps as 16-bit height, its normal map (16-bit RGB),
// a roughness map (8-bit grey) and a colour picture lit from the upper left.
struct TMaterialFixture {
  TBitmap3Float height, normal, roughness;
  TBitmap3U8 colour;

  bool Build() {
    const int32_t n = kSeedSide;
    if (!height.Create(n, n) || !normal.Create(n, n) || !roughness.Create(n, n) || !colour.Create(n, n)) return false;
    std::vector<float> field(static_cast<size_t>(n) * n, 0.0f);
    uint32_t state = 12345;
    auto next = [&]() {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int32_t b = 0; b < 360; ++b) {
      const float cx = next() * n, cy = next() * n, r = 3.0f + 9.0f * next(), a = 0.3f + 0.7f * next();
      for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
          const float d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
          if (d2 < 4.0f) field[static_cast<size_t>(y) * n + x] += a * std::exp(-d2);
        }
    }
    float hi = 0;
    for (float v : field) hi = std::max(hi, v);
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) {
        // 16-bit samples, kept as the fractions a 16-bit file holds.
        const float v = std::round(field[static_cast<size_t>(y) * n + x] / hi * 65535.0f) / 65535.0f;
        float* p = height.Pixel(x, y);
        p[0] = p[1] = p[2] = v;
        float* r = roughness.Pixel(x, y);
        r[0] = r[1] = r[2] = std::round((1.0f - v) * (1.0f - v) * 255.0f) / 255.0f;
      }
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) {
        float* m = normal.Pixel(x, y);
        NormalAt(height, x, y, m);
        for (int c = 0; c < 3; ++c) m[c] = std::round(m[c] * 65535.0f) / 65535.0f;
        const float nx = 2 * m[0] - 1, ny = 2 * m[1] - 1, nz = 2 * m[2] - 1;
        const float light = std::max(0.0f, (-0.5f * nx + 0.5f * ny + 0.7f * nz) / 0.995f);
        const float v = height.Pixel(x, y)[0];
        uint8_t* c = colour.Pixel(x, y);
        c[0] = static_cast<uint8_t>(std::clamp(255.0f * light * (0.55f + 0.45f * v), 0.0f, 255.0f));
        c[1] = static_cast<uint8_t>(std::clamp(255.0f * light * (0.45f + 0.35f * v), 0.0f, 255.0f));
        c[2] = static_cast<uint8_t>(std::clamp(255.0f * light * 0.4f, 0.0f, 255.0f));
      }
    return true;
  }

  bool Save(const TempDir& dir) const {
    return colour.SaveA(dir.file("seed.png").c_str(), kFormatPng, 0) &&
           SaveMapImage(height, {1, 16}, kFormatPng, dir.file("seed-height.png").c_str()) &&
           SaveMapImage(normal, {3, 16}, kFormatPng, dir.file("seed-normal.png").c_str()) &&
           SaveMapImage(roughness, {1, 8}, kFormatPng, dir.file("seed-rough.png").c_str());
  }
};

bool LoadMap(const std::string& path, TBitmap3Float* image, TMapFormat* format) {
  return LoadMapImage(path.c_str(), kImageFileLimit, image, format) == kLoadOk;
}

// Seed pixel (x, y) that output pixel (x, y) came from, and whether the pixel lies inside one
// pasted piece: every pixel within radius maps to the seed by the same mirror or rotation.
struct TCoordinates {
  TBitmap3Float map;

  void At(int32_t x, int32_t y, int32_t* sx, int32_t* sy) const {
    *sx = static_cast<int32_t>(map.Pixel(x, y)[1]);
    *sy = static_cast<int32_t>(map.Pixel(x, y)[2]);
  }
  // 0 when not inside one piece, else 1 + the variant (bit 1 x mirrored, bit 2 y mirrored).
  int32_t Piece(int32_t x, int32_t y, int32_t radius) const {
    if (x - radius < 0 || y - radius < 0 || x + radius >= map.width || y + radius >= map.height) return 0;
    int32_t sx, sy, rx, ry, dx, dy;
    At(x, y, &sx, &sy);
    At(x + 1, y, &rx, &ry);
    At(x, y + 1, &dx, &dy);
    const int32_t mx = rx - sx, my = dy - sy;
    if (std::abs(mx) != 1 || std::abs(my) != 1 || ry != sy || dx != sx) return 0;
    for (int32_t j = -radius; j <= radius; ++j)
      for (int32_t i = -radius; i <= radius; ++i) {
        int32_t px, py;
        At(x + i, y + j, &px, &py);
        if (px != sx + mx * i || py != sy + my * j) return 0;
      }
    return 1 + (mx < 0 ? 1 : 0) + (my < 0 ? 2 : 0);
  }
};

class MaterialSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fixture.Build());
    ASSERT_TRUE(fixture.Save(dir));
  }
  // The seed at its own size: a scale of exactly 100 percent comes out one pixel smaller (the
  // scaled size is the floor of a single-precision product just below the seed's size).
  TCliOutcome Generate(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {dir.file("seed.png"), "--map", "height=" + dir.file("seed-height.png"), "--map",
                                     "normal=" + dir.file("seed-normal.png"), "--map",
                                     "rough=" + dir.file("seed-rough.png"), "-s", kCanvasSize, "--scale", "100.001",
                                     "--no-light", "--pattern", "none", "--symmetry", "horizontal,vertical,both",
                                     "-r", "41", "-q", "-o", dir.file("out.png"), "--coords", dir.file("coords.tif")};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args);
  }

  TempDir dir;
  TMaterialFixture fixture;
};

// Inside every piece the generated maps agree with each other and with the seed: the normal
// recomputed from the generated height is the generated normal, also in mirrored and rotated
// pieces (whose normals had their components negated); the 16-bit height holds the seed's
// 16-bit values; the colour is the seed pixel the coordinate map names.
TEST_F(MaterialSetTest, GeneratedMapsStayAlignedAtFullDepth) {
  const TCliOutcome r = Generate();
  ASSERT_EQ(r.exitCode, 0) << Describe(r);

  TBitmap3Float height, normal, rough;
  TMapFormat heightFormat, normalFormat, roughFormat;
  ASSERT_TRUE(LoadMap(dir.file("out-height.png"), &height, &heightFormat));
  ASSERT_TRUE(LoadMap(dir.file("out-normal.png"), &normal, &normalFormat));
  ASSERT_TRUE(LoadMap(dir.file("out-rough.png"), &rough, &roughFormat));
  EXPECT_EQ(heightFormat.bits, 16);
  EXPECT_EQ(heightFormat.channels, 1);
  EXPECT_EQ(normalFormat.bits, 16);
  EXPECT_EQ(normalFormat.channels, 3);
  EXPECT_EQ(roughFormat.bits, 8);
  EXPECT_EQ(roughFormat.channels, 1);
  TBitmap3U8 colour;
  ASSERT_EQ(colour.LoadA(dir.file("out.png").c_str()), kLoadOk);
  TCoordinates coordinates;
  TMapFormat coordinateFormat;
  ASSERT_TRUE(LoadMap(dir.file("coords.tif"), &coordinates.map, &coordinateFormat));
  EXPECT_EQ(coordinateFormat.bits, 32);
  ASSERT_EQ(height.width, kCanvasSide);
  ASSERT_EQ(coordinates.map.width, kCanvasSide);

  // A pixel counts as away from the seams when it and its neighbours within kReach lie in one
  // pasted piece (their coordinates step like the pixels) and their heights are the seed's
  // exactly: no blend touched them.
  constexpr int32_t kReach = 3;
  auto unblended = [&](int32_t x, int32_t y) {
    if (coordinates.Piece(x, y, kReach) == 0) return false;
    for (int32_t j = -kReach; j <= kReach; ++j)
      for (int32_t i = -kReach; i <= kReach; ++i) {
        int32_t sx, sy;
        coordinates.At(x + i, y + j, &sx, &sy);
        if (height.Pixel(x + i, y + j)[0] != fixture.height.Pixel(sx, sy)[0]) return false;
      }
    return true;
  };
  int64_t inside = 0, mirrored = 0, colourSame = 0, roughSame = 0, heightSame = 0;
  int32_t worstColour = 0;
  double worstNormal = 0;
  std::set<int32_t> heightValues;
  for (int32_t y = 0; y < kCanvasSide; ++y)
    for (int32_t x = 0; x < kCanvasSide; ++x) {
      heightValues.insert(static_cast<int32_t>(std::lround(height.Pixel(x, y)[0] * 65535.0f)));
      int32_t sx, sy;
      coordinates.At(x, y, &sx, &sy);
      if (height.Pixel(x, y)[0] == fixture.height.Pixel(sx, sy)[0]) ++heightSame;
      if (!unblended(x, y)) continue;
      ++inside;
      if (coordinates.Piece(x, y, 1) > 1) ++mirrored;
      if (rough.Pixel(x, y)[0] == fixture.roughness.Pixel(sx, sy)[0]) ++roughSame;
      const uint8_t* c = colour.Pixel(x, y);
      const uint8_t* s = fixture.colour.Pixel(sx, sy);
      if (c[0] == s[0] && c[1] == s[1] && c[2] == s[2]) ++colourSame;
      for (int k = 0; k < 3; ++k) worstColour = std::max(worstColour, std::abs(c[k] - s[k]));
      float recomputed[3];
      NormalAt(height, x, y, recomputed);
      for (int k = 0; k < 3; ++k)
        worstNormal = std::max(worstNormal, static_cast<double>(std::fabs(recomputed[k] - normal.Pixel(x, y)[k])));
    }
  // Blending reaches most pixels (its coarsest level spans a cell); the rest hold the seed's
  // 16-bit heights exactly.
  EXPECT_GT(heightSame, kCanvasSide * kCanvasSide / 50);
  ASSERT_GT(inside, kCanvasSide * kCanvasSide / 100) << "too few pixels away from seams to judge";
  EXPECT_GT(mirrored, inside / 20) << "the mirrored and rotated variants were hardly used";
  EXPECT_EQ(roughSame, inside);
  // The coordinate map names the seed pixel of the colour. The 8-bit colour blend truncates, so
  // a trace of blending too faint for the 16-bit height may still take a level off.
  EXPECT_GE(colourSame, inside * 98 / 100);
  EXPECT_LE(worstColour, 1);
  // The file's 16-bit rounding of both maps.
  EXPECT_LT(worstNormal, 3e-4);
  EXPECT_GT(heightValues.size(), 2000u) << "the height lost its 16-bit steps";
}

// A coordinate map in 16-bit PNG holds the same integers as the float one.
TEST_F(MaterialSetTest, SixteenBitCoordinatesMatchTheFloatOnes) {
  ASSERT_EQ(Generate().exitCode, 0);
  TBitmap3Float floats, integers;
  TMapFormat format;
  ASSERT_TRUE(LoadMap(dir.file("coords.tif"), &floats, &format));
  const TCliOutcome r = Generate({"--coords", dir.file("coords.png")});
  // --coords twice is refused like every other option given twice.
  EXPECT_EQ(r.exitCode, 2) << Describe(r);
  std::vector<std::string> args = {dir.file("seed.png"), "--map", "height=" + dir.file("seed-height.png"), "--map",
                                   "normal=" + dir.file("seed-normal.png"), "--map", "rough=" + dir.file("seed-rough.png"),
                                   "-s", kCanvasSize, "--scale", "100.001", "--no-light", "--pattern", "none", "--symmetry",
                                   "horizontal,vertical,both", "-r", "41", "-q", "-o", dir.file("out2.png"), "--coords",
                                   dir.file("coords.png")};
  ASSERT_EQ(RunCli(args).exitCode, 0);
  ASSERT_TRUE(LoadMap(dir.file("coords.png"), &integers, &format));
  EXPECT_EQ(format.bits, 16);
  EXPECT_EQ(testsupport::ReadFile(dir.file("out.png")), testsupport::ReadFile(dir.file("out2.png")));
  for (int32_t y = 0; y < kCanvasSide; ++y)
    for (int32_t x = 0; x < kCanvasSide; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(std::lround(integers.Pixel(x, y)[c] * 65535.0f), std::lround(floats.Pixel(x, y)[c])) << x << "," << y;
}

TEST_F(MaterialSetTest, AnalyzeListsTheCompanions) {
  const TCliOutcome r = RunCli({dir.file("seed.png"), "--map", "height=" + dir.file("seed-height.png"), "--map",
                                "normal=" + dir.file("seed-normal.png"), "--analyze", "-s", kCanvasSize});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  clitest::TJson json;
  ASSERT_TRUE(clitest::ParseJson(r.out, &json)) << r.out;
  ASSERT_TRUE(json.Has("companions"));
  const clitest::TJson& companions = json["companions"];
  ASSERT_EQ(companions.items.size(), 2u);
  EXPECT_EQ(companions[0]["role"].text, "height");
  EXPECT_EQ(companions[0]["bits"].number, 16);
  EXPECT_EQ(companions[0]["channels"].number, 1);
  EXPECT_EQ(companions[1]["role"].text, "normal");
  EXPECT_EQ(companions[1]["channels"].number, 3);
  EXPECT_EQ(companions[1]["bits"].number, 16);
}

// Maps that do not fit are usage errors naming the file; an unreadable one is an input error;
// either way nothing is written.
TEST_F(MaterialSetTest, RefusedMapsNameTheFileAndWriteNothing) {
  TBitmap3Float small;
  ASSERT_TRUE(small.Create(64, kSeedSide));
  ASSERT_TRUE(SaveMapImage(small, {1, 8}, kFormatPng, dir.file("small.png").c_str()));
  ASSERT_TRUE(testsupport::WriteFile(dir.file("broken.png"), "no picture here\n"));
  const std::string seed = dir.file("seed.png"), height = "height=" + dir.file("seed-height.png");
  struct TCase {
    const char* label;
    std::vector<std::string> args;
    int code;
    std::string names;
  };
  const std::vector<TCase> cases = {
      {"size differs", {seed, "--map", "height=" + dir.file("small.png")}, 2, "small.png"},
      {"role repeats", {seed, "--map", height, "--map", "height=" + dir.file("seed-rough.png")}, 2, "seed-rough.png"},
      {"map before any seed", {"--map", height, seed}, 2, "--map"},
      {"role with a slash", {seed, "--map", "a/b=" + dir.file("seed-rough.png")}, 2, "seed-rough.png"},
      {"second seed lacks a role", {seed, "--map", height, seed}, 2, "height"},
      {"unreadable map", {seed, "--map", "height=" + dir.file("broken.png")}, 3, "broken.png"},
      {"missing map", {seed, "--map", "height=" + dir.file("none.png")}, 3, "none.png"},
      {"map named as the output", {seed, "--map", "height=" + dir.file("out-height.png")}, 2, "out-height.png"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = c.args;
    for (const char* a : {"-o", "", "-s", "64x64", "-q", "--coords", ""}) args.push_back(a);
    args[args.size() - 6] = dir.file("out.png");
    args.back() = dir.file("coords.png");
    if (std::string(c.label) == "map named as the output") {
      ASSERT_TRUE(SaveMapImage(fixture.height, {1, 16}, kFormatPng, dir.file("out-height.png").c_str()));
    }
    const TCliOutcome r = RunCli(args);
    EXPECT_EQ(r.exitCode, c.code) << Describe(r);
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::PathExists(dir.file("out.png")));
    EXPECT_FALSE(testsupport::PathExists(dir.file("coords.png")));
    EXPECT_FALSE(testsupport::PathExists(dir.file("out-rough.png")));
  }
}

}  // namespace
