// Every file of the hostile input folder, loaded as an image and added as a seed: each ends in
// its expected result, never a crash, a hang or a multi-gigabyte allocation (the sanitizer
// build runs this too).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/image/TBitmap3U8.h"
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"
#include "support/TestSupport.h"

namespace {

struct THostileExpectation {
  int32_t load;        // of TBitmap3U8::LoadA
  TSeedStatus seed;    // of adding the file as a seed
};

// Files not listed must load and become seeds.
const std::map<std::string, THostileExpectation>& Expectations() {
  static const std::map<std::string, THostileExpectation> table = {
      // Formats the program does not offer: their decoders are never reached.
      {"hang_m3_322.ras", {kLoadUnknownFormat, TSeedStatus::kLoadFailed}},
      {"m1_45.psd", {kLoadUnknownFormat, TSeedStatus::kLoadFailed}},
      {"m1_52.psd", {kLoadUnknownFormat, TSeedStatus::kLoadFailed}},
      {"m3_200.pcx", {kLoadUnknownFormat, TSeedStatus::kLoadFailed}},
      {"m3_324.ico", {kLoadUnknownFormat, TSeedStatus::kLoadFailed}},
      {"m3_393.xpm", {kLoadUnknownFormat, TSeedStatus::kLoadFailed}},
      // Decompression bombs: refused from their headers. A 16384 x 16384 image is a valid
      // canvas, so only the seed limit refuses the first two; the plain load is not tried.
      {"resource/bomb_16384_rgb8.png", {kLoadOk, TSeedStatus::kTooLarge}},
      {"resource/bomb_rle8_16384.bmp", {kLoadOk, TSeedStatus::kTooLarge}},
      {"resource/bomb_rle8_tall64.bmp", {kLoadTooLarge, TSeedStatus::kTooLarge}},
      {"resource/bomb_rle8_tall.bmp", {kLoadTooLarge, TSeedStatus::kTooLarge}},
  };
  return table;
}

bool IsCanvasSizedBomb(const std::string& name) {
  return name == "resource/bomb_16384_rgb8.png" || name == "resource/bomb_rle8_16384.bmp";
}

TEST(HostileFiles, EveryFileEndsInItsExpectedResult) {
  const std::string folder = testsupport::HostileFolder();
  if (folder.empty()) GTEST_SKIP() << "hostile input folder not found";
  int32_t seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
    const std::string path = entry.path().string();
    SCOPED_TRACE(name);
    ++seen;
    const auto found = Expectations().find(name);
    const THostileExpectation expected =
        found != Expectations().end() ? found->second : THostileExpectation{kLoadOk, TSeedStatus::kOk};

    if (!IsCanvasSizedBomb(name)) {
      TBitmap3U8 image;
      EXPECT_EQ(image.LoadA(path.c_str()), expected.load);
      EXPECT_EQ(image.HasPixels(), expected.load == kLoadOk);
    }
    TSeedSet seeds;
    TSeedPipeline pipeline(seeds);
    pipeline.SetCanvasSize(256, 256);
    const std::wstring wide(path.begin(), path.end());
    const TSeedResult added = pipeline.AddFromFile(wide, true, -1, TSeedPipeline::DefaultSettings());
    EXPECT_EQ(added.status, expected.seed);
    EXPECT_EQ(seeds.Count(), expected.seed == TSeedStatus::kOk ? 1u : 0u);
  }
  EXPECT_GE(seen, static_cast<int32_t>(Expectations().size()));
}

// The 16-bit grey canvas keeps its values: linear scaling, not a stretch between its own
// darkest and lightest pixels.
TEST(HostileFiles, SixteenBitGreyLoadsLinearly) {
  const std::string folder = testsupport::HostileFolder();
  if (folder.empty()) GTEST_SKIP() << "hostile input folder not found";
  const std::string path = folder + "/misc/c_grey16.png";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not found";
  TBitmap3U8 image;
  ASSERT_EQ(image.LoadA(path.c_str()), kLoadOk);
  const uint8_t* p = image.Pixel(20, 20);
  EXPECT_NEAR(p[0], 64, 2);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[0], p[2]);
}

}  // namespace
