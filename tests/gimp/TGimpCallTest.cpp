/*
 * Tests how a GIMP call's parameters are read. TGimpSeedOptions::Parse reads semicolon-separated
 * key=value pairs into fields, each with a flag that tells whether the key was given.
 * TGimpCall::FromParameters checks the run mode and tiling numbers, splits the seed text into one
 * path per line and parses the options through Parse. Failures are checked by a fragment of the
 * error text, so those fragments must keep their wording.
 */
#include "gimp/exchange/TGimpCall.h"

#include <gtest/gtest.h>

#include "core/engine/TGenerationRequest.h"
#include "core/image/SymmetryBits.h"

namespace {

struct TOptionsCase {
  const char* text;
  bool ok;
  // Looked up with find in the error message, so any stable part of it will do.
  const char* errorPart;  // with !ok
};

TEST(TGimpSeedOptions, AcceptsEachKeyAndRejectsWhatItCannotUse) {
  // Empty text and bare separators are valid, and keys and values ignore case and surrounding
  // spaces. A scale outside 40..240 or with more than two values fails, and so does a key given
  // twice.
  const TOptionsCase cases[] = {
      {"", true, ""},
      {" ; ;", true, ""},
      {"scale=120", true, ""},
      {"scale = 80 , 150 ; light=off", true, ""},
      {"LIGHT=On;color=1;symmetry=horizontal,both;pattern=64x32", true, ""},
      {"symmetry=none;pattern=none", true, ""},
      {"scale=39.9", false, "40..240"},
      {"scale=100,100,100", false, "40..240"},
      {"scale=-100", false, "40..240"},
      {"light=maybe", false, "on or off"},
      {"symmetry=diagonal", false, "horizontal, vertical, both"},
      {"pattern=sometimes", false, "auto, none, detected"},
      {"size=100", false, "unknown key"},
      {"light", false, "key=value"},
      {"light=on;light=off", false, "more than once"},
  };
  for (const TOptionsCase& c : cases) {
    TGimpSeedOptions options;
    std::string error;
    // Streaming c.text names the failing case in the gtest output.
    EXPECT_EQ(TGimpSeedOptions::Parse(c.text, &options, &error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
    }
  }
}

TEST(TGimpSeedOptions, ValuesReachTheirFieldsAndUnnamedKeysStayUngiven) {
  TGimpSeedOptions options;
  std::string error;
  // Symmetry values combine by OR, so horizontal,vertical gives both flip bits.
  ASSERT_TRUE(TGimpSeedOptions::Parse("scale=80,150; light=off; symmetry=horizontal,vertical; pattern=64x32", &options,
                                      &error));
  EXPECT_TRUE(options.scaleGiven);
  EXPECT_FLOAT_EQ(options.hScale, 80.0f);
  EXPECT_FLOAT_EQ(options.vScale, 150.0f);
  EXPECT_TRUE(options.lightGiven);
  EXPECT_FALSE(options.light);
  EXPECT_FALSE(options.colorGiven);
  EXPECT_TRUE(options.symmetryGiven);
  EXPECT_EQ(options.flipMask, kFlipHorizontal | kFlipVertical);
  EXPECT_TRUE(options.patternGiven);
  EXPECT_EQ(options.pattern.mode, TPatternMode::kGiven);
  EXPECT_FLOAT_EQ(options.pattern.width, 64.0f);
  EXPECT_FLOAT_EQ(options.pattern.height, 32.0f);

  // The same options object is reused: Parse clears every Given flag first, and a single scale
  // value fills both hScale and vScale.
  ASSERT_TRUE(TGimpSeedOptions::Parse("scale=120", &options, &error));
  EXPECT_FLOAT_EQ(options.vScale, 120.0f);  // one value sets both
  EXPECT_FALSE(options.lightGiven);          // a new parse starts from nothing given
}

TEST(TGimpCall, ParametersBecomeTheCall) {
  TGimpCall call;
  std::string error;
  // Mode 1 is non-interactive. Seed lines are trimmed of spaces and CR, blank lines are dropped
  // and inner spaces are kept. The random seed -1 arrives as 0xffffffff.
  ASSERT_TRUE(TGimpCall::FromParameters(1, "  /a/b c.jpg \r\n\n/d.png\n", 1, -1, "light=off", &call, &error));
  EXPECT_EQ(call.mode, TGimpRunMode::kNonInteractive);
  ASSERT_EQ(call.seeds.size(), 2u);
  EXPECT_EQ(call.seeds[0], "/a/b c.jpg");
  EXPECT_EQ(call.seeds[1], "/d.png");
  // Tiling 1 maps to horizontal; the lines below map 2 to vertical, 0 to none and 3 to both.
  EXPECT_EQ(call.TilingFlags(), kTilingHorizontal);
  EXPECT_EQ(call.randomSeed, 0xffffffffu);  // every 32-bit value is a seed
  EXPECT_TRUE(call.options.lightGiven);

  // Null seed text and null options count as empty.
  ASSERT_TRUE(TGimpCall::FromParameters(0, nullptr, 2, 0, nullptr, &call, &error));
  EXPECT_TRUE(call.seeds.empty());
  EXPECT_EQ(call.TilingFlags(), kTilingVertical);
  ASSERT_TRUE(TGimpCall::FromParameters(2, "", 0, 0, "", &call, &error));
  EXPECT_EQ(call.TilingFlags(), 0u);
  ASSERT_TRUE(TGimpCall::FromParameters(2, "", 3, 0, "", &call, &error));
  EXPECT_EQ(call.TilingFlags(), kTilingBoth);
}

TEST(TGimpCall, RejectsWhatNoCallMeans) {
  struct TCase {
    int32_t mode, tiling;
    const char* options;
    const char* errorPart;
  };
  // Valid modes are 0..2 and tilings 0..3; an option error is reported under "options".
  const TCase cases[] = {
      {3, 3, "", "run-mode"},
      {-1, 3, "", "run-mode"},
      {1, 4, "", "tiling"},
      {1, -1, "", "tiling"},
      {1, 3, "scale=500", "options"},
  };
  for (const TCase& c : cases) {
    TGimpCall call;
    // The preset value shows that a failed call does not write tilingChoice.
    call.tilingChoice = 2;
    std::string error;
    EXPECT_FALSE(TGimpCall::FromParameters(c.mode, "", c.tiling, 0, c.options, &call, &error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_EQ(call.tilingChoice, 2);  // untouched
  }
}

}  // namespace
