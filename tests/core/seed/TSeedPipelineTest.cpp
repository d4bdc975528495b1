/*
 * Exercises the seed pipeline on a 256 x 256 canvas: adding seeds from files, pixel blocks and
 * restored settings, and the chain that turns each source image into straightened, equalised and
 * scaled images. The tests check where new seeds land in the set, when a detected skew moves the
 * quad, how repeat cells are carried into straight pixels and scales snapped to the canvas, and
 * how edits to light, scale, quad, mask and cell rebuild the images. Bad, missing or oversized
 * input is refused and leaves the set as it was.
 */
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSanitizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/seed/SeedImages.h"
#include "core/seed/SeedMaskFromImage.h"
#include "core/seed/TScaleSnapper.h"
#include "core/seed/TSeedStraightener.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

// Each char becomes one wchar_t of the same value, which keeps the plain ASCII paths used here
// intact.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Only the 3 bytes per pixel of each row are compared, so padding between rows never counts;
// images of different sizes never match.
bool SamePixels(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y)
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), static_cast<size_t>(a.width) * 3) != 0) return false;
  return true;
}

// A deep copy taken before an edit, so the old pixels can still be compared after the pipeline
// rewrites or replaces the seed's image.
std::unique_ptr<TBitmap3U8> CopyOf(const TBitmap3U8& image) {
  auto copy = std::make_unique<TBitmap3U8>();
  EXPECT_TRUE(copy->Create(image.width, image.height));
  copy->CopyFrom(image);
  return copy;
}

// Packed RGB rows of a small gradient, rows stride bytes apart (padding filled with junk).
std::vector<uint8_t> PixelBlock(int32_t w, int32_t h, int32_t stride) {
  // Every byte starts as 0xEE, so the padding past w * 3 in each row is junk a copy must skip;
  // channels wrap at 256, for instance x = 39 gives 273 for the first channel, stored as 17.
  std::vector<uint8_t> block(static_cast<size_t>(stride) * h, 0xEE);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &block[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>(x + y);
    }
  return block;
}

class SeedPipelineTest : public ::testing::Test {
protected:
  // Every test starts on a 256 x 256 canvas; the reference sizes and snapped scales computed below
  // depend on it.
  SeedPipelineTest() { pipeline_.SetCanvasSize(256, 256); }

  // A seed that does not come from a file, for filling the set.
  void AddMemorySeed() {
    // 40 x 30 pixels with rows 120 bytes apart, exactly 3 bytes per pixel with no padding; the
    // seed added has no file behind it.
    const std::vector<uint8_t> block = PixelBlock(40, 30, 120);
    ASSERT_TRUE(pipeline_.AddFromPixels(block.data(), 40, 30, 120, true, -1, TSeedPipeline::DefaultSettings()).Ok());
  }

  // A seed holding only a prepared-to-be source image with the identity quad, straightened.
  static TSeed StraightSeed(std::unique_ptr<TBitmap3U8> image) {
    TSeed seed;
    seed.sourceImage = std::move(image);
    // The identity quad makes the straight image cover the whole source, so Prepare can run with
    // no file loading or detection.
    seed.SetIdentityQuad();
    EXPECT_TRUE(TSeedStraightener::Straighten(seed));
    return seed;
  }

  // Declared before pipeline_, which is built on it, so the set exists when the pipeline is
  // constructed.
  TSeedSet seeds_;
  TSeedPipeline pipeline_{seeds_};
  TempDir dir_;
};

TEST_F(SeedPipelineTest, FilesGoAfterTheSelectionInOrderAndAnUnreadableOneIsSkipped) {
  REQUIRE_TEXTURE(first, "quilt_t9.png");
  REQUIRE_TEXTURE(third, "quilt_t5.png");
  // A file named as a JPEG whose content cannot be decoded, so loading fails after the file is
  // found.
  const std::string broken = dir_.file("broken.jpg");
  ASSERT_TRUE(testsupport::WriteFile(broken, std::string("\xFF\xD8\xFF\xE0 not really a jpeg")));
  // The unreadable file sits between the two good ones, so the batch must carry on past it and
  // keep the good ones in their order.
  const std::vector<std::wstring> paths = {Wide(first), Wide(broken), Wide(third)};

  struct Case {
    int32_t existing, selected, firstIndex;
  } cases[] = {
      {2, 0, 1},   // after the selected seed, before the seed that followed it
      {2, 1, 2},   // after the last seed
      {2, -1, 0},  // no selection: at the front
      {0, -1, 0},  // empty set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "existing " << c.existing << " selected " << c.selected);
    // Each case starts from a set holding only memory seeds, so exactly the two seeds added here
    // have a file, as the loop below checks.
    pipeline_.RemoveAll();
    for (int32_t i = 0; i < c.existing; ++i) AddMemorySeed();

    // firstIndex is where the first good file went: one past the selection, or 0 with no
    // selection; with 2 seeds and seed 0 selected it is 1, and the failed file takes no slot, so
    // the good files sit side by side.
    const TSeedBatchResult batch = pipeline_.AddFiles(paths, c.selected, nullptr);
    EXPECT_EQ(batch.firstIndex, c.firstIndex);
    EXPECT_EQ(batch.added, 2);
    ASSERT_EQ(batch.failures.size(), 1u);
    EXPECT_EQ(batch.failures[0].path, Wide(broken));
    EXPECT_EQ(batch.failures[0].result.status, TSeedStatus::kLoadFailed);
    // The failed decode is reported through a negative load code.
    EXPECT_LT(batch.failures[0].result.loadCode, 0);

    ASSERT_EQ(seeds_.Count(), static_cast<size_t>(c.existing + 2));
    EXPECT_EQ(seeds_[c.firstIndex].fileName, Wide(first));
    EXPECT_EQ(seeds_[c.firstIndex + 1].fileName, Wide(third));
    for (size_t i = 0; i < seeds_.Count(); ++i) {
      // Only the two slots starting at firstIndex hold file seeds; the memory seeds have moved
      // around them.
      const bool added = static_cast<int32_t>(i) == c.firstIndex || static_cast<int32_t>(i) == c.firstIndex + 1;
      EXPECT_EQ(seeds_[i].HasFile(), added) << i;
    }
  }
}

TEST_F(SeedPipelineTest, AddedPhotographHasTheWholeChainPrepared) {
  REQUIRE_TEXTURE(path, "quilt_t8.png");
  // With true the quad, cell and scales come from the analysis, as the checks below on autoQuad
  // and detectedRepeat show.
  const TSeedResult r = pipeline_.AddFromFile(Wide(path), true, -1, TSeedPipeline::DefaultSettings());
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(r.index, 0);
  const TSeed& seed = seeds_[0];
  // A successful add leaves every stage built: source, straightened, equalised and scaled.
  ASSERT_TRUE(seed.sourceImage && seed.straightImage && seed.equalImage && seed.scaledImage);
  // Nothing edited the quad, so the applied one is still the automatic one.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(seed.autoQuad[i], seed.quad[i]);
  // Equalising keeps the straightened size; only scaling changes it.
  EXPECT_EQ(seed.equalImage->width, seed.straightImage->width);
  EXPECT_EQ(seed.equalImage->height, seed.straightImage->height);

  uint32_t rw = 0, rh = 0;
  // The expected scaled size is recomputed the way the pipeline gets it: fit to the canvas first,
  // then apply the percent scales.
  TScaleSnapper::ReferenceSize(seed.equalImage->width, seed.equalImage->height, 256, 256, &rw, &rh);
  int32_t w = 0, h = 0;
  TScaleSnapper::ScaledSize(rw, rh, seed.hScale, seed.vScale, &w, &h);
  EXPECT_EQ(seed.scaledImage->width, w);
  EXPECT_EQ(seed.scaledImage->height, h);

  // detectedRepeat holds the analysis' cell in the order left, top, right, bottom.
  ASSERT_GT(seed.PeriodX(), 0.0f);  // a clearly repeating weave
  const float detected[4] = {seed.repeatLeft, seed.repeatTop, seed.repeatRight, seed.repeatBottom};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(seed.detectedRepeat[i], detected[i]);
  // Adding alone does not count the auto-show dialogs as shown.
  EXPECT_FALSE(seed.gridShown);
  EXPECT_FALSE(seed.straightenShown);
}

TEST_F(SeedPipelineTest, SkewBeyondTheSearchRangeKeepsTheIdentityQuad) {
  REQUIRE_TEXTURE(path, "quilt_t1.png");
  struct Case {
    float angle;
    bool identity;
  } cases[] = {{13.0f, true}, {-13.0f, true}, {NAN, true}, {0.0f, true}, {12.0f, false}, {-5.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    TSeed seed;
    seed.sourceImage = seedimages::Photo(path);
    ASSERT_TRUE(seed.sourceImage);
    // false means no pattern was found, so only the angle is applied.
    ASSERT_TRUE(pipeline_.ApplyDetection(seed, false, c.angle));
    EXPECT_EQ(seed.IsIdentityQuad(), c.identity);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(seed.autoQuad[i], seed.quad[i]);
    ASSERT_TRUE(seed.straightImage);
    if (c.identity) {
      // With the identity quad the straight image must be the source pixel for pixel, not a
      // resampled copy.
      EXPECT_TRUE(SamePixels(*seed.straightImage, *seed.sourceImage));
    }
  }
}

// The automatic quad follows only a skew that rests on straight structure. Stochastic
// photographs, where the line search is unsure and the lattice is no pattern, keep the identity
// quad and their pixels, though the angle found is still reported; a rotated brick wall is
// still straightened.
TEST_F(SeedPipelineTest, OnlyAConfidentSkewStraightensTheSeed) {
  struct Case {
    const char* name;
    float rotation;  // applied to the photograph first (the middle 640 x 640 kept)
    bool straightened;
  } cases[] = {{"stone.jpg", 0, false},
               {"quilt_t3.png", 0, false},
               {"quilt_t10.png", 0, false},
               {"bricks1.jpg", -4.0f, true},
               {"bricks1.jpg", 3.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " rotated " + std::to_string(c.rotation));
    REQUIRE_TEXTURE(path, c.name);
    auto photo = seedimages::Photo(path);
    ASSERT_TRUE(photo);
    TSeed seed;
    if (c.rotation != 0) {
      TBitmap3U8 rotated;
      // Only the middle 640 x 640 of the rotated photograph is kept, starting 192 pixels right of
      // and below its top left corner.
      ASSERT_TRUE(rotated.RotateBilinear(c.rotation, *photo));
      seed.sourceImage = std::make_unique<TBitmap3U8>();
      ASSERT_TRUE(seed.sourceImage->Create(640, 640));
      seed.sourceImage->CopyRect({0, 0}, rotated, MakeRect(192, 192, 640, 640));
    } else {
      seed.sourceImage = std::move(photo);
    }
    float angle = 0;
    // Analyse both detects and applies: it reports the angle found and sets the quad, autoQuad and
    // straight image together.
    ASSERT_TRUE(pipeline_.Analyse(seed, &angle));
    EXPECT_EQ(seed.IsIdentityQuad(), !c.straightened);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(seed.autoQuad[i], seed.quad[i]);
    ASSERT_TRUE(seed.straightImage);
    if (c.straightened) {
      // A rotated brick wall reports the rotation it was given, within half a degree.
      EXPECT_NEAR(angle, c.rotation, 0.5f);
    } else {
      EXPECT_TRUE(SamePixels(*seed.straightImage, *seed.sourceImage));
      EXPECT_GT(std::fabs(angle), 1.0f) << "the angle found is still reported";
    }
  }
}

TEST_F(SeedPipelineTest, DetectedCellMovesIntoStraightPixelsAndTheScalesFitTheCanvas) {
  REQUIRE_TEXTURE(path, "quilt_t1.png");  // 192 x 192
  TSeed seed;
  seed.sourceImage = seedimages::Photo(path);
  ASSERT_TRUE(seed.sourceImage);
  seed.repeatLeft = 10;
  seed.repeatTop = 20;
  seed.repeatRight = 40;   // period 30 in source pixels
  seed.repeatBottom = 44;  // period 24
  // The cell is given in source pixels; straightening at 6 degrees changes the image size, so the
  // cell must be moved into straight pixels.
  ASSERT_TRUE(pipeline_.ApplyDetection(seed, true, 6.0f));
  // Each axis scales by straight size over source size; a straight width of 200, for instance,
  // turns left 10 into 10 x 200 / 192, about 10.42.
  const float sx = static_cast<float>(seed.straightImage->width) / 192.0f;
  const float sy = static_cast<float>(seed.straightImage->height) / 192.0f;
  EXPECT_FLOAT_EQ(seed.repeatLeft, 10 * sx);
  EXPECT_FLOAT_EQ(seed.repeatRight, 40 * sx);
  EXPECT_FLOAT_EQ(seed.repeatTop, 20 * sy);
  EXPECT_FLOAT_EQ(seed.repeatBottom, 44 * sy);
  EXPECT_EQ(seed.detectedRepeat[2], seed.repeatRight);
  EXPECT_EQ(seed.detectedRepeat[3], seed.repeatBottom);

  // A whole number of repeats fits across the 256 x 256 canvas at the chosen scales.
  uint32_t rw = 0, rh = 0;
  TScaleSnapper::ReferenceSize(seed.straightImage->width, seed.straightImage->height, 256, 256, &rw, &rh);
  // The period in straight pixels, taken to the reference size and then times the percent scale,
  // is the period on the canvas; 256 over it must be a whole number of repeats.
  const float pw = seed.PeriodX() * rw / seed.straightImage->width * seed.hScale * 0.01f;
  const float ph = seed.PeriodY() * rh / seed.straightImage->height * seed.vScale * 0.01f;
  EXPECT_NEAR(256.0f / pw, std::round(256.0f / pw), 1e-3f);
  EXPECT_NEAR(256.0f / ph, std::round(256.0f / ph), 1e-3f);
  // Snapping really changed the horizontal scale rather than leaving it at 100 %.
  EXPECT_NE(seed.hScale, 100.0f);

  // No pattern: the cell is emptied whatever detection left in it.
  ASSERT_TRUE(pipeline_.ApplyDetection(seed, false, 0.0f));
  EXPECT_EQ(seed.PeriodX(), 0.0f);
  EXPECT_EQ(seed.detectedRepeat[2], 0.0f);
}

TEST_F(SeedPipelineTest, ScaledSizeFollowsTheSinglePrecisionPercent) {
  struct Case {
    float hScale, vScale;
    int32_t w, h;
  } cases[] = {
      {100, 100, 999, 999},  // 1000 x 0.0099999998 x 100 falls just short of 1000
      {50, 200, 499, 1999},
      {0.05f, 100, 1, 999},  // 0.5 pixel rounds down to 0 and becomes 1
      {0, 0, 1, 1},
  };
  pipeline_.SetCanvasSize(1000, 1000);
  // A 1000 x 1000 image straightened with the identity quad on a 1000 x 1000 canvas, so the
  // reference size is 1000 x 1000 and only the percent scales decide the output size.
  TSeed seed = StraightSeed(seedimages::Grey(1000, 1000, [](int32_t x, int32_t y) { return (x ^ y) & 255; }));
  // Light equalisation off so Prepare only scales and the cases depend on the size arithmetic
  // alone.
  seed.yBalance = false;
  for (const Case& c : cases) {
    seed.hScale = c.hScale;
    seed.vScale = c.vScale;
    // Each case sets both scales and prepares again, replacing the previous scaled image.
    ASSERT_EQ(pipeline_.Prepare(seed), TSeedStatus::kOk);
    EXPECT_EQ(seed.scaledImage->width, c.w) << c.hScale;
    EXPECT_EQ(seed.scaledImage->height, c.h) << c.vScale;
  }
}

TEST_F(SeedPipelineTest, ChangingLightRebuildsEqualAndScaledImagesAtTheSameSize) {
  REQUIRE_TEXTURE(path, "water.jpg");
  TSeedSettings settings = TSeedPipeline::DefaultSettings();
  // Snapping off so the default scales stay and the scaled size depends only on the seed and the
  // canvas.
  settings.scaleSnap = false;
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(path), true, -1, settings).Ok());
  TSeed& seed = seeds_[0];
  ASSERT_TRUE(seed.yBalance);
  // Copies taken before the edit, because ApplySettings rebuilds the seed's images.
  const auto equalised = CopyOf(*seed.equalImage);
  const auto scaledBefore = CopyOf(*seed.scaledImage);
  ASSERT_FALSE(SamePixels(*equalised, *seed.straightImage));  // the light switch did something

  // Only the settings part of the seed is copied; the images stay in seeds_[0].
  TSeedSettings edited = seed;
  edited.yBalance = false;
  const TSeedResult r = pipeline_.ApplySettings(0, edited);
  ASSERT_TRUE(r.Ok());
  // rescalePending is clear, so the scaled image was rebuilt at once and not left for later.
  EXPECT_FALSE(seed.rescalePending);
  // With light equalisation off the equal image is the straight image unchanged.
  EXPECT_TRUE(SamePixels(*seed.equalImage, *seed.straightImage));
  ASSERT_EQ(seed.scaledImage->width, scaledBefore->width);
  ASSERT_EQ(seed.scaledImage->height, scaledBefore->height);
  EXPECT_FALSE(SamePixels(*seed.scaledImage, *scaledBefore));
  TBitmap3U8 expected;
  // The scaled image must equal a resize of the straight pixels to the old size, showing it was
  // rebuilt from the new equal image at an unchanged size.
  ASSERT_TRUE(expected.ResizeTo(scaledBefore->width, scaledBefore->height, *seed.straightImage));
  EXPECT_TRUE(SamePixels(*seed.scaledImage, expected));

  // And back: the equalised images return.
  edited.yBalance = true;
  ASSERT_TRUE(pipeline_.ApplySettings(0, edited).Ok());
  // Switching back gives the first equalisation bit for bit, so equalising the same straight image
  // is repeatable.
  EXPECT_TRUE(SamePixels(*seed.equalImage, *equalised));
  EXPECT_TRUE(SamePixels(*seed.scaledImage, *scaledBefore));
}

TEST_F(SeedPipelineTest, MaskFollowsTheScaledSize) {
  TSeed seed = StraightSeed(seedimages::Tiles(200, 100, 20, 20));
  seed.yBalance = false;
  seed.scaleSnap = false;
  ASSERT_EQ(pipeline_.Prepare(seed), TSeedStatus::kOk);
  // A fully masked seed: every pixel excluded.
  seed.mask = std::make_unique<TBitmap1U8>();
  ASSERT_TRUE(seed.mask->Create(seed.scaledImage->width, seed.scaledImage->height, 255));
  seed.mask->Fill(255);
  // Scales down, up and back to 100 %; each Prepare must bring the mask to the new scaled size.
  for (float scale : {60.0f, 237.0f, 100.0f}) {
    seed.hScale = seed.vScale = scale;
    ASSERT_EQ(pipeline_.Prepare(seed), TSeedStatus::kOk) << scale;
    ASSERT_EQ(seed.mask->width, seed.scaledImage->width);
    ASSERT_EQ(seed.mask->height, seed.scaledImage->height);
    // A mask that is all 255 stays all 255 through any resize, so this checks the size and that no
    // value was lost.
    EXPECT_TRUE(seed.mask->IsUniform(seed.mask->Bounds(), 255)) << scale;
  }
}

TEST_F(SeedPipelineTest, ScaleAndMaskGivenWithTheSeedEqualTheEditsAppliedAfterwards) {
  REQUIRE_TEXTURE(path, "bricks1.jpg");
  TBitmap3U8 picture;  // left third black: excluded
  ASSERT_TRUE(picture.Create(90, 60));
  picture.FillRect({0, 0, 90, 60}, 255, 255, 255);
  picture.FillRect({0, 0, 30, 60}, 0, 0, 0);
  TBitmap3U8 white;
  ASSERT_TRUE(white.Create(8, 8));
  // An all-white picture, which excludes nothing.
  white.FillRect({0, 0, 8, 8}, 255, 255, 255);

  // The edits one after the other, each preparing the seed again.
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(path), true, -1, TSeedPipeline::DefaultSettings()).Ok());
  // Stepwise path: scales 70 and 130 with lock and snapping off, then the mask built from the
  // picture at the new scaled size, then one more Prepare.
  TSeedSettings edited = seeds_[0];
  edited.hScale = 70;
  edited.vScale = 130;
  edited.scaleLocked = false;
  edited.scaleSnap = false;
  ASSERT_TRUE(pipeline_.ApplySettings(0, edited).Ok());
  ASSERT_TRUE(SeedMaskFromImage(seeds_[0], picture, &seeds_[0].mask));
  ASSERT_EQ(pipeline_.Prepare(seeds_[0]), TSeedStatus::kOk);

  // Everything at once.
  TSeedAddition addition;
  addition.settings = TSeedPipeline::DefaultSettings();
  // scaleGiven makes the add use hScale and vScale; the checks below show it also turns snapping
  // off and locks the scales only when they are equal.
  addition.scaleGiven = true;
  addition.hScale = 70;
  addition.vScale = 130;
  addition.maskPicture = &picture;
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(path), -1, addition).Ok());
  // Third seed: the white picture with equal scales of 80.
  addition.maskPicture = &white;
  addition.hScale = addition.vScale = 80;
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(path), -1, addition).Ok());

  const TSeed& stepwise = seeds_[0];
  const TSeed& once = seeds_[1];
  EXPECT_EQ(once.hScale, 70);
  EXPECT_EQ(once.vScale, 130);
  EXPECT_FALSE(once.scaleSnap);
  EXPECT_FALSE(once.scaleLocked);
  // Same source and same scales give the same scaled pixels by either path.
  EXPECT_TRUE(SamePixels(*once.scaledImage, *stepwise.scaledImage));
  ASSERT_TRUE(once.mask && stepwise.mask);
  ASSERT_EQ(once.mask->width, once.scaledImage->width);
  ASSERT_EQ(once.mask->height, once.scaledImage->height);
  int32_t excluded = 0;
  for (int32_t y = 0; y < once.mask->height; ++y) {
    // The masks must match byte for byte; a mask value of 0 counts as excluded.
    ASSERT_EQ(0, std::memcmp(once.mask->Row(y), stepwise.mask->Row(y), static_cast<size_t>(once.mask->width)));
    for (int32_t x = 0; x < once.mask->width; ++x) excluded += once.mask->At(x, y) == 0;
  }
  const double share = static_cast<double>(excluded) / (once.mask->width * once.mask->height);
  // The black left 30 of the picture's 90 columns map to about a third of the scaled mask, within
  // 5 points.
  EXPECT_NEAR(share, 1.0 / 3.0, 0.05);
  // An all-white picture excludes nothing: no mask at all; equal scales lock.
  EXPECT_FALSE(seeds_[2].mask);
  EXPECT_TRUE(seeds_[2].scaleLocked);
}

TEST_F(SeedPipelineTest, PixelBlocksAreCopiedRowByRowOrRefused) {
  const std::vector<uint8_t> block = PixelBlock(7, 5, 25);  // 4 bytes of padding per row
  const TSeedResult r = pipeline_.AddFromPixels(block.data(), 7, 5, 25, true, -1, TSeedPipeline::DefaultSettings());
  ASSERT_TRUE(r.Ok());
  const TSeed& seed = seeds_[0];
  // Seeds from pixels carry this marker name instead of a path, and HasFile is false for them.
  EXPECT_EQ(seed.fileName, L"*MemoryBitmap*");
  EXPECT_FALSE(seed.HasFile());
  ASSERT_EQ(seed.sourceImage->width, 7);
  ASSERT_EQ(seed.sourceImage->height, 5);
  // Only the 21 pixel bytes (7 x 3) of each 25-byte row are compared; the 4 padding bytes must not
  // have reached the pixels.
  for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(std::memcmp(seed.sourceImage->RowPtr(y), &block[y * 25], 21), 0) << y;

  const uint8_t one[3] = {10, 200, 30};
  // Given index 0 the new seed lands at index 0, and a 1 x 1 block stays 1 x 1 through every
  // stage.
  const TSeedResult single = pipeline_.AddFromPixels(one, 1, 1, 3, true, 0, TSeedPipeline::DefaultSettings());
  ASSERT_TRUE(single.Ok());
  EXPECT_EQ(single.index, 0);
  EXPECT_EQ(seeds_[0].scaledImage->width, 1);
  EXPECT_EQ(seeds_[0].scaledImage->height, 1);

  struct Bad {
    const uint8_t* pixels;
    int32_t w, h, stride;
  } bad[] = {{nullptr, 7, 5, 25}, {block.data(), 0, 5, 25}, {block.data(), 7, -1, 25}, {block.data(), 7, 5, 20}};
  for (const Bad& b : bad) {
    const TSeedResult fail = pipeline_.AddFromPixels(b.pixels, b.w, b.h, b.stride, true, -1,
                                                     TSeedPipeline::DefaultSettings());
    EXPECT_EQ(fail.status, TSeedStatus::kBadPixels) << b.w << "x" << b.h << " stride " << b.stride;
  }
  // Refused blocks add nothing: the set still holds the two good seeds.
  EXPECT_EQ(seeds_.Count(), 2u);
}

TEST_F(SeedPipelineTest, RestoredSettingsReplaceTheAnalysisAndGarbageFallsBack) {
  REQUIRE_TEXTURE(path, "quilt_t6.png");  // 128 x 128
  // Defaults with snapping off, so restored scales are not moved by snapping, then the case's
  // change on top.
  auto with = [](auto change) {
    TSeedSettings s = TSeedPipeline::DefaultSettings();
    s.scaleSnap = false;
    change(s);
    return s;
  };
  // What the analysis gives this photograph: restored values that cannot describe it fall back
  // to these.
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(path), true, 0, with([](TSeedSettings&) {})).Ok());
  // Only the settings of the analysed seed are copied, into a fresh TSeed with no images.
  const TSeed automatic = [&] {
    TSeed a;
    static_cast<TSeedSettings&>(a) = seeds_[0];
    return a;
  }();
  // Points into automatic, which lives until the end of the test.
  const TPoint* autoQuad = automatic.quad;
  struct Case {
    const char* name;
    TSeedSettings settings;
    float hScale, vScale;  // NAN: the automatic scales
    TPoint quad[4];        // all zero: the automatic quad
    bool identity;
  };
  const Case cases[] = {
      {"stored values", with([](TSeedSettings& s) {
         s.hScale = 70;
         s.vScale = 150;
         const TPoint q[4] = {{10, 0}, {120, 8}, {0, 128}, {128, 110}};
         std::copy(q, q + 4, s.quad);
       }),
       70, 150, {{10, 0}, {120, 8}, {0, 128}, {128, 110}}, false},
      {"far corners", with([](TSeedSettings& s) {
         // A corner of -1 resolves to the image's far side, 128 here, so this quad becomes the
         // identity quad.
         const TPoint q[4] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
         std::copy(q, q + 4, s.quad);
       }),
       100, 100, {{0, 0}, {128, 0}, {0, 128}, {128, 128}}, true},
      {"garbage", with([](TSeedSettings& s) {
         // Every field here is out of range: scales and quad fall back to the analysis' values,
         // and flipMask loses every bit above the three low ones.
         s.hScale = NAN;
         s.vScale = 1e30f;
         const TPoint q[4] = {{-5, 0}, {2000000000, 0}, {0, 999999}, {-1, -1}};
         std::copy(q, q + 4, s.quad);
         s.repeatLeft = INFINITY;
         s.repeatRight = 10;
         s.flipMask = 0xFF;
       }),
       NAN, NAN, {}, false},
      {"collapsed quad", with([](TSeedSettings& s) {
         // All four corners on one point enclose nothing, so the automatic quad is used with
         // scales of 100.
         for (TPoint& p : s.quad) p = {64, 64};
       }),
       100, 100, {}, false},
      {"huge repeat cell", with([](TSeedSettings& s) {
         // A cell far larger than the image cannot be kept as it is; the checks below require the
         // cell kept to fit the straight image.
         s.repeatLeft = -16777216;
         s.repeatRight = 16777216;
         s.repeatTop = -16777216;
         s.repeatBottom = 16777216;
       }),
       100, 100, {{0, 0}, {128, 0}, {0, 128}, {128, 128}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pipeline_.RemoveAll();
    // With false the given settings are used wherever they are valid.
    const TSeedResult r = pipeline_.AddFromFile(Wide(path), false, 0, c.settings);
    ASSERT_TRUE(r.Ok());
    const TSeed& seed = seeds_[0];
    EXPECT_EQ(seed.hScale, std::isnan(c.hScale) ? automatic.hScale : c.hScale);
    EXPECT_EQ(seed.vScale, std::isnan(c.vScale) ? automatic.vScale : c.vScale);
    // Corner 0 alone can be {0, 0} in a stored quad, as in far corners, so corner 3 is checked too
    // before taking the quad as the automatic one.
    const bool automaticQuad = c.quad[0] == TPoint{} && c.quad[3] == TPoint{};
    for (int32_t i = 0; i < 4; ++i) {
      const TPoint expected = automaticQuad ? autoQuad[i] : c.quad[i];
      EXPECT_EQ(seed.quad[i], expected) << i;
      EXPECT_EQ(seed.autoQuad[i], expected) << i;
    }
    if (!automaticQuad) {
      EXPECT_EQ(seed.IsIdentityQuad(), c.identity);
    }
    // Only the three low flip bits may remain; the 0xFF of the garbage case must be cut down to
    // them.
    EXPECT_EQ(seed.flipMask & ~7u, 0u);
    // The cell is the stored one or the analysis', and fits the straightened image.
    EXPECT_TRUE(TSeedSanitizer::CellFits(seed, seed.straightImage->width, seed.straightImage->height));
    ASSERT_TRUE(seed.scaledImage && seed.scaledImage->HasPixels());
    // No restored value shrinks the seed to a sliver.
    EXPECT_GE(seed.straightImage->width, 64);
    EXPECT_GE(seed.straightImage->height, 64);
    EXPECT_GE(seed.scaledImage->width, 32);
    EXPECT_GE(seed.scaledImage->height, 32);
  }
}

TEST_F(SeedPipelineTest, RestoredCellIsKeptAndClearsTheGridRequest) {
  REQUIRE_TEXTURE(path, "grass_grey.png");  // no pattern: detection asks for a grid
  struct Case {
    float cell[4];
    bool needsGrid;
  } cases[] = {
      {{4, 6, 36, 30}, false},  // both periods
      {{4, 6, 36, 6}, true},    // width only: the analysis result stays
      {{0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell[2]);
    pipeline_.RemoveAll();
    TSeedSettings s = TSeedPipeline::DefaultSettings();
    s.repeatLeft = c.cell[0];
    s.repeatTop = c.cell[1];
    s.repeatRight = c.cell[2];
    s.repeatBottom = c.cell[3];
    // Both dialogs are marked shown in the restored settings; adding must clear both again.
    s.gridShown = s.straightenShown = true;
    ASSERT_TRUE(pipeline_.AddFromFile(Wide(path), false, -1, s).Ok());
    const TSeed& seed = seeds_[0];
    // A restored cell with both periods clears the grid request; with only one period the
    // analysis' request stays.
    EXPECT_EQ(seed.needsGridPattern, c.needsGrid);
    const float cell[4] = {seed.repeatLeft, seed.repeatTop, seed.repeatRight, seed.repeatBottom};
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(cell[i], c.cell[i]);
      // detectedRepeat takes the restored cell as well, not the analysis' one.
      EXPECT_EQ(seed.detectedRepeat[i], c.cell[i]);
    }
    EXPECT_FALSE(seed.gridShown);
    EXPECT_FALSE(seed.straightenShown);
  }
}

TEST_F(SeedPipelineTest, FailedAddsLeaveTheSetUnchanged) {
  AddMemorySeed();
  const TSeedResult missing =
      pipeline_.AddFromFile(Wide(dir_.file("absent.png")), true, -1, TSeedPipeline::DefaultSettings());
  // A missing file fails before the set is touched: no index, and the one seed is still alone.
  EXPECT_EQ(missing.status, TSeedStatus::kLoadFailed);
  EXPECT_EQ(missing.index, -1);
  EXPECT_EQ(seeds_.Count(), 1u);
}

TEST_F(SeedPipelineTest, ScaleBeyondTheBudgetIsRefusedAndRecovers) {
  AddMemorySeed();
  TSeedSettings edited = seeds_[0];
  edited.scaleSnap = false;
  edited.hScale = 1e10f;  // a width no image row can hold
  // The scale that asks for too wide an image is refused as over the budget.
  EXPECT_EQ(pipeline_.ApplySettings(0, edited).status, TSeedStatus::kOverBudget);
  edited.hScale = 100;
  // A normal scale afterwards prepares as usual, so the refusal left the seed usable.
  ASSERT_TRUE(pipeline_.ApplySettings(0, edited).Ok());
  EXPECT_GT(seeds_[0].scaledImage->width, 1);
}

TEST_F(SeedPipelineTest, RefreshWithoutASeedIsRefused) {
  // -1, slot 0 of an empty set and a far index all name no seed.
  for (int32_t index : {-1, 0, 5}) EXPECT_EQ(pipeline_.Refresh(index).status, TSeedStatus::kNoSeed) << index;
  TSeed unprepared;
  // A default TSeed has no source image to prepare.
  EXPECT_EQ(pipeline_.Prepare(unprepared), TSeedStatus::kNoSeed);
}

TEST_F(SeedPipelineTest, RemovingSelectsTheNextOrTheNewLastSeed) {
  struct Case {
    int32_t count, index, selected;
  } cases[] = {{3, 0, 0}, {3, 1, 1}, {3, 2, 1}, {1, 0, -1}, {2, 5, 5}};
  // Removing seed 0 of three selects the new seed 0, the middle one selects the seed that moved
  // into its place, the last selects the new last, the only seed leaves no selection (-1), and an
  // index past the end removes nothing and comes back unchanged.
  for (const Case& c : cases) {
    pipeline_.RemoveAll();
    ASSERT_TRUE(seeds_.Empty());
    for (int32_t i = 0; i < c.count; ++i) AddMemorySeed();
    EXPECT_EQ(pipeline_.Remove(c.index), c.selected) << c.count << " " << c.index;
    // The count shrinks only when the index lay inside the set.
    EXPECT_EQ(static_cast<int32_t>(seeds_.Count()), c.index < c.count ? c.count - 1 : c.count);
  }
}

}  // namespace

// Seeds beyond the size limit are refused before their pixels are decoded or copied.
TEST_F(SeedPipelineTest, SeedsBeyondTheSizeLimitAreRefused) {
  // A single row of 40000 pixels, enough for every width below.
  const std::vector<uint8_t> row(3 * 40000, 7);
  struct Case {
    int32_t w, h;
  } cases[] = {{8193, 8192}, {32769, 2}, {2, 40000}};
  // Too many pixels in all (8193 x 8192), too wide a side (32769) and too tall a side (40000),
  // against the 67108864-pixel and 32768-per-side limits the size message names.
  for (const Case& c : cases) {
    // Only the first row exists: the check comes before any copy.
    const TSeedResult r = pipeline_.AddFromPixels(row.data(), c.w, c.h, 0x7fffffff, true, -1,
                                                  TSeedPipeline::DefaultSettings());
    EXPECT_EQ(r.status, TSeedStatus::kTooLarge) << c.w << "x" << c.h;
  }
  // A file declaring 16384 x 16384 pixels in a few bytes.
  std::string bmp = "BM";
  auto put32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put32(54 + 16);
  put32(0);
  put32(54);
  put32(40);
  put32(16384);
  put32(16384);
  bmp += std::string("\x01\x00\x18\x00", 4);
  for (int i = 0; i < 6; ++i) put32(0);
  bmp += std::string(16, '\0');
  const std::string path = dir_.file("bomb.bmp");
  ASSERT_TRUE(testsupport::WriteFile(path, bmp));
  // Refused as too large from its declared size alone, so the set stays empty.
  EXPECT_EQ(pipeline_.AddFromFile(Wide(path), true, -1, TSeedPipeline::DefaultSettings()).status,
            TSeedStatus::kTooLarge);
  EXPECT_EQ(seeds_.Count(), 0u);
}

namespace {

// Packed RGB rows of noise: no pattern for the detector to find.
std::vector<uint8_t> NoiseBlock(int32_t w, int32_t h, uint32_t seed) {
  // Rows are packed with no padding, so the stride is w * 3.
  std::vector<uint8_t> block(static_cast<size_t>(w) * h * 3);
  uint32_t state = seed;
  for (uint8_t& v : block) {
    // Each byte advances a 32-bit state and keeps its top byte, so the same seed always gives the
    // same block.
    state = state * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(state >> 24);
  }
  return block;
}

class SeedPipelineEditTest : public ::testing::Test {
protected:
  SeedPipelineEditTest() { pipeline_.SetCanvasSize(256, 256); }
  TSeedSet seeds_;
  TSeedPipeline pipeline_{seeds_};
};

TEST_F(SeedPipelineEditTest, CornersPlacedByHandRebuildTheScaledImageAtAnUnchangedSize) {
  const std::vector<uint8_t> block = NoiseBlock(120, 90, 7);
  TSeedSettings settings = TSeedPipeline::DefaultSettings();
  // Equalisation and snapping off, so the scaled image is a plain resize of the straight pixels.
  settings.yBalance = false;
  settings.scaleSnap = false;
  ASSERT_TRUE(pipeline_.AddFromPixels(block.data(), 120, 90, 360, true, -1, settings).Ok());
  TSeed& seed = seeds_[0];
  // Two crops of the same size at different places: the scaled size stays, the pixels move.
  const TPoint right[4] = {{10, 0}, {120, 0}, {10, 90}, {120, 90}};
  const TPoint left[4] = {{0, 0}, {110, 0}, {0, 90}, {110, 90}};
  // The first crop fixes the scaled size; the second has the same 110 x 90 straight size, so it
  // must keep it.
  ASSERT_TRUE(pipeline_.ApplyQuad(0, right).Ok());
  const auto before = CopyOf(*seed.scaledImage);
  ASSERT_TRUE(pipeline_.ApplyQuad(0, left).Ok());
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(seed.quad[i], left[i]) << i;
  EXPECT_EQ(seed.straightImage->width, 110);
  // Same straight size, so the scaled size stays; only the pixels move.
  ASSERT_EQ(seed.scaledImage->width, before->width);
  ASSERT_EQ(seed.scaledImage->height, before->height);
  EXPECT_FALSE(seed.rescalePending);
  TBitmap3U8 expected;
  ASSERT_TRUE(expected.ResizeTo(before->width, before->height, *seed.equalImage));
  // The rebuilt scaled image is exactly a resize of the new equal image to the old size.
  EXPECT_TRUE(SamePixels(*seed.scaledImage, expected));
  EXPECT_FALSE(SamePixels(*seed.scaledImage, *before));
}

TEST_F(SeedPipelineEditTest, ARepeatCellChosenByHandIsKeptAndSnapsTheScales) {
  const std::unique_ptr<TBitmap3U8> image = seedimages::Grey(160, 120, [](int32_t x, int32_t y) {
    // Scrambled coordinates give grey values with no repeat for the detector, so the seed asks for
    // a grid.
    return ((x * 37 + y * 91) * 2654435761u >> 24) & 0xFF;
  });
  // The image's rows are handed over with its own stride.
  ASSERT_TRUE(pipeline_.AddFromPixels(image->RowPtr(0), 160, 120, image->GetStride(), true, -1,
                                      TSeedPipeline::DefaultSettings()).Ok());
  TSeed& seed = seeds_[0];
  ASSERT_TRUE(seed.needsGridPattern);
  const float cell[4] = {3, 5, 43, 35};  // a quarter of the width, a quarter of the height
  const TSeedResult r = pipeline_.ApplyRepeatCell(0, cell);
  ASSERT_TRUE(r.Ok());
  EXPECT_FALSE(seed.needsGridPattern);
  // Periods are right minus left and bottom minus top: 43 - 3 = 40 and 35 - 5 = 30.
  EXPECT_FLOAT_EQ(seed.PeriodX(), 40);
  EXPECT_FLOAT_EQ(seed.PeriodY(), 30);
  // Snapped: the scaled periods divide the canvas.
  float px = 0, py = 0;
  seed.ScaledPeriods(&px, &py);
  ASSERT_GT(px, 0);
  ASSERT_GT(py, 0);
  // With snapping the scaled period divides the 256-pixel canvas, allowing 5 % of a period for
  // rounding.
  EXPECT_NEAR(std::fmod(256.0f, px), 0, 0.05f * px) << px;
}

}  // namespace
