// The plug-in inside GIMP without a window, as scripts and `gimp -i -b` call it.
#include <gtest/gtest.h>

#include <cmath>

#include "gimp/exchange/TGimpRun.h"
#include "gimphost/GimpProcess.h"
#include "gimphost/TiffPixels.h"

namespace {

using gimptest::BatchSucceeded;
using gimptest::Quote;
using gimptest::TGimpHome;
using gimptest::TGimpResult;
using gimptest::TTiffPixels;

// Every script passes the same random seed, so both runs of a case can be compared byte for byte.
constexpr int kRandomSeed = 77;
constexpr int32_t kImageWidth = 320, kImageHeight = 240;
// Cases with this precision skip the precision conversion in CaseScript.
constexpr int kLoadedPrecision = 150;  // 8-bit perceptual, as a JPEG file loads

// One layer to generate into: its image's mode and precision, the layer, the selection.
struct TCase {
  const char* name;
  int precision;  // the host's precision code
  bool gray;
  bool alpha;
  // A second layer, a part of the first moved to (layerX, layerY), of layerW x layerH; 0: the
  // background layer itself.
  int layerX, layerY, layerW, layerH;
  // True selects an ellipse inside the selection's box instead of a rectangle.
  bool ellipse;
  int selX, selY, selW, selH;  // in image coordinates
};

// The codes 250 and 600 give 16-bit and 32-bit float samples, as checked below. The layer-offsets
// selection only partly overlaps its 160 x 120 layer.
const TCase kCases[] = {
    {"rgb8", kLoadedPrecision, false, false, 0, 0, 0, 0, false, 40, 30, 160, 120},
    {"rgb16", 250, false, false, 0, 0, 0, 0, false, 120, 60, 128, 96},
    {"float-linear-alpha", 600, false, true, 0, 0, 0, 0, false, 20, 100, 200, 96},
    {"gray8", kLoadedPrecision, true, false, 0, 0, 0, 0, false, 150, 40, 96, 160},
    {"ellipse", kLoadedPrecision, false, false, 0, 0, 0, 0, true, 60, 40, 180, 140},
    {"layer-offsets", kLoadedPrecision, false, false, 100, 80, 160, 120, false, 60, 60, 160, 100},
};

// Builds one Script-Fu let* that loads, scales and converts the image and picks the drawable d. It
// then selects, saves d before, runs the plug-in non-interactively, saves d after and deletes the
// image, so no image stays open for the next command.
std::string CaseScript(const TCase& c, const std::string& image, const std::string& seed, const std::string& before,
                       const std::string& after) {
  std::string s = "(let* ((img (car (gimp-file-load 1 " + Quote(image) + " " + Quote(image) + ")))"
                  " (d (car (gimp-image-get-active-drawable img))))"
                  " (gimp-image-scale img " + std::to_string(kImageWidth) + " " + std::to_string(kImageHeight) + ")";
  if (c.gray) s += " (gimp-image-convert-grayscale img)";
  if (c.precision != kLoadedPrecision) s += " (gimp-image-convert-precision img " + std::to_string(c.precision) + ")";
  if (c.alpha) s += " (gimp-layer-add-alpha d)";
  if (c.layerW > 0) {
    // Negative resize offsets put layer pixel (0,0) on image pixel (layerX, layerY), as Place
    // assumes. set! makes the copy the drawable used from here on.
    s += " (let ((l (car (gimp-layer-copy d FALSE)))) (gimp-image-insert-layer img l 0 -1)"
         " (gimp-layer-resize l " + std::to_string(c.layerW) + " " + std::to_string(c.layerH) + " -" +
         std::to_string(c.layerX) + " -" + std::to_string(c.layerY) + ") (set! d l))";
  }
  // Operation 2 replaces any earlier selection.
  s += std::string(c.ellipse ? " (gimp-image-select-ellipse img 2 " : " (gimp-image-select-rectangle img 2 ") +
       std::to_string(c.selX) + " " + std::to_string(c.selY) + " " + std::to_string(c.selW) + " " +
       std::to_string(c.selH) + ")";
  // Only d is saved, so the TIFF has the layer's own size, which Load checks.
  s += " (file-tiff-save 1 img d " + Quote(before) + " \"b\" 0)";
  // The arguments are run mode 1 (non-interactive), the seed path, tiling 3 (both directions), the
  // random seed and empty options.
  s += " (plug-in-tessaran 1 img d " + Quote(seed) + " 3 " + std::to_string(kRandomSeed) + " \"\")";
  s += " (file-tiff-save 1 img d " + Quote(after) + " \"a\" 0)";
  s += " (gimp-image-delete img))";
  return s;
}

// Where a pixel of the layer lies against the selection: surely inside, surely outside, or on the
// edge that the selection's antialiasing blends.
enum class TPlace { kInside, kOutside, kEdge };

TPlace Place(const TCase& c, int32_t layerX, int32_t layerY) {
  // Tests the pixel's centre, moved by the layer's offset into image coordinates.
  const double x = layerX + c.layerX + 0.5, y = layerY + c.layerY + 0.5;
  if (!c.ellipse) {
    // Integer edges and half-pixel centres leave no edge pixels: with selX 40 and selW 160, pixel
    // 40 (40.5) and pixel 199 (199.5) are inside and pixel 200 is outside.
    const bool in = x > c.selX && x < c.selX + c.selW && y > c.selY && y < c.selY + c.selH;
    return in ? TPlace::kInside : TPlace::kOutside;
  }
  // Normalised so that r = 1 on the ellipse. In the ellipse case, centre (150,110) with half-axes
  // 90 and 70, pixel (235,110) gives dx = 85.5 / 90 = 0.95, which is an edge pixel and is not
  // checked.
  const double dx = (x - c.selX - c.selW / 2.0) / (c.selW / 2.0), dy = (y - c.selY - c.selH / 2.0) / (c.selH / 2.0);
  const double r = std::sqrt(dx * dx + dy * dy);
  return r < 0.9 ? TPlace::kInside : (r > 1.1 ? TPlace::kOutside : TPlace::kEdge);
}

TEST(GimpBatch, EveryPrecisionAndModeKeepsTheUntouchedPixelsAndRepeatsWithTheSameSeed) {
  REQUIRE_TEXTURE(image, "bricks1.jpg");
  REQUIRE_TEXTURE(seed, "stone.jpg");
  TGimpHome home;
  std::vector<std::string> commands;
  for (const TCase& c : kCases) {
    const std::string base = home.File(c.name);
    commands.push_back(CaseScript(c, image, seed, base + "-before.tif", base + "-after.tif"));
    // The second run starts again from a freshly loaded file; only its after file is compared.
    commands.push_back(CaseScript(c, image, seed, base + "-before2.tif", base + "-again.tif"));
  }
  const TGimpResult result = home.Run(commands);
  // Every command must report success.
  ASSERT_TRUE(BatchSucceeded(result, static_cast<int>(commands.size())));

  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string base = home.File(c.name);
    const int32_t width = c.layerW > 0 ? c.layerW : kImageWidth, height = c.layerW > 0 ? c.layerH : kImageHeight;
    TTiffPixels before, after, again;
    ASSERT_TRUE(before.Load(base + "-before.tif", width, height));
    ASSERT_TRUE(after.Load(base + "-after.tif", width, height));
    ASSERT_TRUE(again.Load(base + "-again.tif", width, height));
    // The layer keeps its mode and alpha: 1 grey or 3 colour samples, plus one for alpha.
    EXPECT_EQ(after.samplesPerPixel, (c.gray ? 1 : 3) + (c.alpha ? 1 : 0));
    EXPECT_EQ(after.bitsPerSample, c.precision == 600 ? 32 : (c.precision == 250 ? 16 : 8));
    EXPECT_TRUE(after.bytes == again.bytes) << "the same random seed gave other pixels";
    int64_t inside = 0, changed = 0, outsideChanged = 0;
    for (int32_t y = 0; y < after.height; ++y) {
      for (int32_t x = 0; x < after.width; ++x) {
        const bool same = before.SamePixel(after, x, y);
        switch (Place(c, x, y)) {
          case TPlace::kInside:
            ++inside;
            changed += same ? 0 : 1;
            break;
          case TPlace::kOutside: outsideChanged += same ? 0 : 1; break;
          case TPlace::kEdge: break;
        }
      }
    }
    EXPECT_EQ(outsideChanged, 0);
    // More than 1000 inside pixels keeps the 80% ratio meaningful; for rgb8 that is 160 * 120 =
    // 19200 inside and more than 15360 changed.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(changed, inside * 8 / 10) << changed << " of " << inside << " pixels inside changed";
  }
}

TEST(GimpBatch, WhatCannotBeGeneratedFailsWithTheMessageAndLeavesTheImage) {
  REQUIRE_TEXTURE(image, "bricks1.jpg");
  REQUIRE_TEXTURE(seed, "stone.jpg");
  TGimpHome home;
  const std::string missing = home.File("no such seed.jpg");
  struct TFailure {
    const char* name;
    const char* prepare;  // Script-Fu on img after the load
    int runMode;
    std::string seed;
    std::string message;  // a line of it
  };
  // Run mode 1 is non-interactive; 0 asks for the dialog, which a run without an interface cannot
  // show.
  const TFailure failures[] = {
      {"indexed", "(gimp-image-convert-indexed img 0 0 16 FALSE FALSE \"\")", 1, seed,
       "Tessaran cannot generate into an indexed image."},
      {"missing-seed", "(gimp-image-select-rectangle img 2 10 10 64 64)", 1, missing,
       "Could not load seed image '" + missing + "': No such file or directory"},
      {"too-small", "(gimp-image-select-rectangle img 2 10 10 31 200)", 1, seed,
       "Tessaran can only generate image areas with a size of at least 32x32 pixels."},
      // The dialog asked for where there is no display.
      {"no-display", "(gimp-image-select-rectangle img 2 10 10 64 64)", 0, seed, TGimpRun::kNoDisplayText},
  };
  // The case's image is found as the first in GIMP's image list, because each case's last command
  // deletes its image.
  const std::string current = "(img (vector-ref (cadr (gimp-image-list)) 0)) (d (car (gimp-image-get-active-drawable img)))";
  std::vector<std::string> commands;
  for (const TFailure& f : failures) {
    const std::string base = home.File(f.name);
    commands.push_back("(let* ((img (car (gimp-file-load 1 " + Quote(image) + " " + Quote(image) +
                       "))) (d (car (gimp-image-get-active-drawable img)))) (gimp-image-scale img 160 120) " +
                       f.prepare + " (file-tiff-save 1 img d " + Quote(base + "-before.tif") + " \"b\" 0))");
    // A failing plug-in call does not stop the batch, so the next command still saves the image.
    commands.push_back("(let* (" + current + ") (plug-in-tessaran " + std::to_string(f.runMode) + " img d " +
                       Quote(f.seed) + " 3 5 \"\"))");
    commands.push_back("(let* (" + current + ") (file-tiff-save 1 img d " + Quote(base + "-after.tif") +
                       " \"a\" 0) (gimp-image-delete img))");
  }
  const TGimpResult result = home.Run(commands);
  ASSERT_FALSE(result.timedOut);
  // GIMP reports each failed call on its error stream, and still exits 0.
  EXPECT_EQ(result.exitCode, 0);
  // Four plug-in calls fail, and the two save commands of each case succeed.
  EXPECT_EQ(result.Failed(), 4) << result.err;
  EXPECT_EQ(result.Succeeded(), 8) << result.err;
  EXPECT_FALSE(BatchSucceeded(result, static_cast<int>(commands.size())));
  for (const TFailure& f : failures) {
    SCOPED_TRACE(f.name);
    EXPECT_NE(result.err.find(f.message), std::string::npos) << result.err;
    TTiffPixels before, after;
    ASSERT_TRUE(before.Load(home.File(std::string(f.name) + "-before.tif"), 160, 120));
    ASSERT_TRUE(after.Load(home.File(std::string(f.name) + "-after.tif"), 160, 120));
    // A failed call leaves the layer byte for byte as it was.
    EXPECT_TRUE(before.bytes == after.bytes);
  }
}

}  // namespace
