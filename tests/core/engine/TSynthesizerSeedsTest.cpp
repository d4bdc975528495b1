// Seed variants and the smallest usable seed size kept by the synthesizer.
#include <gtest/gtest.h>

#include <random>

#include "core/engine/TEngineContext.h"
#include "core/engine/TSynthesizer.h"
#include "core/engine/TSynthesizerTestAccess.h"
#include "core/image/TBitmap3U8.h"

namespace {

// Writes every byte of each row, three per pixel, from a Mersenne Twister seeded by seed, so a
// given seed always yields the same image. A failed Create ends only this helper.
void FillRandom(TBitmap3U8& image, int32_t w, int32_t h, uint32_t seed) {
  ASSERT_TRUE(image.Create(w, h));
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < 3 * w; ++x) image.Row(y)[x] = static_cast<uint8_t>(rng());
}

// Starts with every pixel at 255, then clears each pixel whose draw is divisible by 4. That is
// about a quarter of them, so the variant check sees both values.
void FillRandomMask(TBitmap1U8& mask, int32_t w, int32_t h, uint32_t seed) {
  ASSERT_TRUE(mask.Create(w, h, 255));
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) mask.At(x, y) = rng() % 4 ? 255 : 0;
}

// Where pixel (x, y) of the base seed lands in a variant of a w x h seed.
TPoint VariantPosition(int32_t variant, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Variant 0, the base, maps to itself through the default case. A vertical flip of a 32 row seed
  // sends row 0 to row 31; a horizontal flip of a 48 wide seed sends column 0 to column 47.
  switch (variant) {
    case kFlipVertical: return {x, h - 1 - y};
    case kFlipHorizontal: return {w - 1 - x, y};
    case kFlipBoth: return {w - 1 - x, h - 1 - y};
    default: return {x, y};
  }
}

// Each test gets a fresh context and synthesizer, so seeds added by one test never reach another.
struct TSynthesizerSeeds : testing::Test {
  TEngineContext context;
  TSynthesizer synthesizer{&context, nullptr};
};

TEST_F(TSynthesizerSeeds, FlipMaskAddsTheAdmittedVariantsAsCopiesOfTheBase) {
  TBitmap3U8 image;
  FillRandom(image, 48, 32, 1);
  TBitmap1U8 mask;
  FillRandomMask(mask, 48, 32, 2);
  struct TCase {
    uint32_t flipMask;
    std::vector<int32_t> variants;
  };
  // Each set bit of flipMask adds one variant whose id is that bit, in ascending order after base
  // 0. So 5, which is 1 plus 4, expects variants 0, 1 and 4.
  const TCase cases[] = {{0, {0}}, {1, {0, 1}}, {2, {0, 2}}, {4, {0, 4}}, {5, {0, 1, 4}}, {7, {0, 1, 2, 4}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flipMask " << c.flipMask);
    // Emptying the synthesizer makes each case count only its own entries.
    synthesizer.reset();
    // The non-integral periods are checked to reach every array of the seed unchanged.
    ASSERT_TRUE(synthesizer.addSeed(&image, &mask, c.flipMask, 6.5f, 3.0f));
    ASSERT_EQ(TSynthesizerTestAccess::Seeds(synthesizer).size(), c.variants.size());
    ASSERT_EQ(TSynthesizerTestAccess::SearchArrays(synthesizer).size(), c.variants.size());
    for (size_t i = 0; i < c.variants.size(); ++i) {
      const TSeedEntry& entry = TSynthesizerTestAccess::Seeds(synthesizer)[i];
      const SearchArray& array = TSynthesizerTestAccess::SearchArrays(synthesizer)[i];
      EXPECT_EQ(array.variant, c.variants[i]);
      EXPECT_EQ(array.seedGroup, 0);
      EXPECT_EQ(array.periodX, 6.5f);
      EXPECT_EQ(array.periodY, 3.0f);
      // Only the base entry points at the caller's bitmaps; each variant holds its own flipped
      // image and mask, which the loop below compares pixel by pixel.
      EXPECT_EQ(entry.external, i == 0);
      EXPECT_EQ(array.levels[0], entry.image);
      if (i == 0) {
        EXPECT_EQ(entry.image, &image);
        EXPECT_EQ(entry.mask, &mask);
        continue;
      }
      ASSERT_NE(entry.image, &image);
      ASSERT_NE(entry.mask, nullptr);
      ASSERT_EQ(entry.image->GetWidth(), 48);
      ASSERT_EQ(entry.image->GetHeight(), 32);
      for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
          const TPoint p = VariantPosition(c.variants[i], x, y, 48, 32);
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(entry.image->PixelPtr(p.x, p.y)[k], image.PixelPtr(x, y)[k]) << x << "," << y;
          ASSERT_EQ(entry.mask->At(p.x, p.y), mask.At(x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(TSynthesizerSeeds, SecondSeedStartsANewGroupAndResetEmptiesEverything) {
  TBitmap3U8 a, b;
  FillRandom(a, 40, 40, 3);
  FillRandom(b, 64, 36, 4);
  ASSERT_TRUE(synthesizer.addSeed(&a, nullptr, 3, 0, 0));
  ASSERT_TRUE(synthesizer.addSeed(&b, nullptr, 2, 0, 0));
  ASSERT_EQ(TSynthesizerTestAccess::Seeds(synthesizer).size(), 5u);
  // A group id is the index of its seed's base entry. Seed a, with flipMask 3, fills entries 0 to
  // 2, so seed b, with flipMask 2, fills entries 3 and 4 as group 3.
  const int32_t groups[] = {0, 0, 0, 3, 3};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(TSynthesizerTestAccess::SearchArrays(synthesizer)[i].seedGroup, groups[i]);
  EXPECT_EQ(TSynthesizerTestAccess::Seeds(synthesizer)[3].image, &b);
  EXPECT_TRUE(TSynthesizerTestAccess::Seeds(synthesizer)[3].external);
  // The minimum is taken over all seeds per axis: width min(40, 64) is 40, height min(40, 36) is
  // 36.
  EXPECT_EQ(TSynthesizerTestAccess::MinSeedWidth(synthesizer), 40u);
  EXPECT_EQ(TSynthesizerTestAccess::MinSeedHeight(synthesizer), 36u);

  synthesizer.reset();
  EXPECT_TRUE(TSynthesizerTestAccess::Seeds(synthesizer).empty());
  EXPECT_EQ(TSynthesizerTestAccess::SearchArrays(synthesizer).size(), 0u);
  // Reset sets both minimums back to the largest int32 value, which every real seed size is below.
  EXPECT_EQ(TSynthesizerTestAccess::MinSeedWidth(synthesizer), 2147483647u);
  EXPECT_EQ(TSynthesizerTestAccess::MinSeedHeight(synthesizer), 2147483647u);
}

TEST_F(TSynthesizerSeeds, MaskLimitsTheUsableSeedSize) {
  TBitmap3U8 image;
  FillRandom(image, 120, 100, 5);
  struct TCase {
    const char* what;
    int32_t maskW, maskH;
    TRect enabled;
    uint32_t minW, minH;
  };
  // Rects are left, top, right, bottom, so {40, 20, 70, 70} enables 30 by 50 pixels; a mask with
  // nothing enabled gives 0 by 0.
  const TCase cases[] = {
      {"a 30 x 50 enabled strip", 120, 100, {40, 20, 70, 70}, 30, 50},
      {"a mask of another size still limits", 60, 60, {0, 0, 25, 60}, 25, 60},
      {"a mask without enabled pixel", 120, 100, {0, 0, 0, 0}, 0, 0},
      {"a fully enabled mask", 120, 100, {0, 0, 120, 100}, 120, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap1U8 mask;
    ASSERT_TRUE(mask.Create(c.maskW, c.maskH, 255));
    mask.Fill(0);
    mask.FillRect(c.enabled, 255);
    synthesizer.reset();
    ASSERT_TRUE(synthesizer.addSeed(&image, &mask, 0, 0, 0));
    EXPECT_EQ(TSynthesizerTestAccess::MinSeedWidth(synthesizer), c.minW);
    EXPECT_EQ(TSynthesizerTestAccess::MinSeedHeight(synthesizer), c.minH);
    // A mask of a different size than the image still limits the seed size but yields no mask
    // levels; a mask of matching size does yield them.
    EXPECT_EQ(TSynthesizerTestAccess::SearchArrays(synthesizer)[0].maskLevels.empty(), c.maskW != 120);
  }
}

TEST_F(TSynthesizerSeeds, MissingImageIsRefused) {
  // Refusal adds nothing, not even the variants flipMask 7 would ask for.
  EXPECT_FALSE(synthesizer.addSeed(nullptr, nullptr, 7, 0, 0));
  EXPECT_TRUE(TSynthesizerTestAccess::Seeds(synthesizer).empty());
}

}  // namespace
