// A canvas's companion maps in files: saved beside the canvas as NAME-ROLE.ext at each map's
// depth, and picked up again when the canvas is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/filename.h>

#include "MainFrameFixture.h"
#include "app/CanvasMapFiles.h"
#include "app/TMenuIds.h"
#include "core/image/MapImageFile.h"
#include "core/seed/TSeedBudget.h"

namespace {

using M = TMenuIds;

// The role joins the stem with a hyphen, and the extension follows the map's depth. At 8 bits the
// canvas's .jpg is kept, 16 bits gives .png and 32 bits gives .tif. A canvas with no extension
// gets .png, and only the last dot splits off the extension, as in wall.v2.
TEST(CanvasMapPathTest, RoleBeforeTheExtensionOfTheMapsDepth) {
  const struct {
    const char* canvas;
    const char* role;
    int32_t bits;
    const char* path;
  } cases[] = {
      {"/maps/wall.jpg", "rough", 8, "/maps/wall-rough.jpg"},
      {"/maps/wall.jpg", "height", 16, "/maps/wall-height.png"},
      {"/maps/wall.v2.bmp", "height", 32, "/maps/wall.v2-height.tif"},
      {"/maps/wall", "normal", 8, "/maps/wall-normal.png"},
  };
  // Streaming the expected path names the failing case.
  for (const auto& c : cases) EXPECT_EQ(CanvasMapPath(c.canvas, c.role, c.bits), c.path) << c.path;
}

class CanvasMapFilesTest : public MainFrameTest {
protected:
  // A seed with a 16-bit height map and an 8-bit roughness map.
  void AddSeedWithMaps() {
    // The seed is 80 x 72, and both maps below are made at that same size.
    const std::string seed = PatternFile("stone.png", 80, 72, kFormatPng);
    Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
    ASSERT_EQ(Panel().Seeds().Count(), 1u);
    TBitmap3Float height, rough;
    ASSERT_TRUE(height.Create(80, 72, 1.0));
    ASSERT_TRUE(rough.Create(80, 72, 1.0));
    for (int y = 0; y < 72; ++y)
      for (int x = 0; x < 80; ++x)
        for (int c = 0; c < 3; ++c) {
          // Both maps hold one value in all three channels. The height runs modulo 65536 over
          // 65535, so it uses the 16-bit range; roughness uses only 256 levels.
          height.Row(y)[3 * x + c] = static_cast<float>((x * 811 + y * 1237) % 65536) / 65535.0f;
          rough.Row(y)[3 * x + c] = static_cast<float>((x * 7 + y * 13) % 256) / 255.0f;
        }
    const std::string heightPath = dir.file("stone-height.png"), roughPath = dir.file("stone-rough.png");
    // Each map is saved with one channel, at 16 bits for height and 8 bits for roughness.
    ASSERT_TRUE(SaveMapImage(height, {1, 16}, kFormatPng, heightPath.c_str()));
    ASSERT_TRUE(SaveMapImage(rough, {1, 8}, kFormatPng, roughPath.c_str()));
    Panel().AddSeedMaps(0, {wxString::FromUTF8(heightPath).ToStdWstring(), wxString::FromUTF8(roughPath).ToStdWstring()});
    // Both files must become companions of seed 0.
    ASSERT_EQ(Panel().Seeds()[0].companions.size(), 2u);
  }
  // The helper stops at the first sample outside the tolerance and prints its pixel as x,y, where
  // i / 3 is the column.
  static void ExpectSameSamples(const TBitmap3Float& a, const TBitmap3Float& b, float tolerance) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (int y = 0; y < a.height; ++y)
      for (int i = 0; i < 3 * a.width; ++i) ASSERT_NEAR(a.Row(y)[i], b.Row(y)[i], tolerance) << i / 3 << "," << y;
  }
};

TEST_F(CanvasMapFilesTest, SaveWritesEveryMapAtItsDepthAndLoadingTakesThemBack) {
  AddSeedWithMaps();
  // Generation yields one canvas map per companion; generated[0] is compared with the height file
  // below.
  GenerateOnce();
  ASSERT_TRUE(sink.messages.empty());
  const std::vector<TCanvasMap> generated = Panel().CanvasMaps();
  ASSERT_EQ(generated.size(), 2u);
  // Saving as wall.jpg should put the maps at wall-height.png and wall-rough.jpg, as CanvasMapPath
  // gives for 16 and 8 bits.
  dialogs.savePath = dir.file("wall.jpg");
  Menu(M::kSaveCanvas);
  ASSERT_TRUE(sink.messages.empty()) << sink.messages[0].text;

  // 16-bit height as PNG with values that 8 bits could not hold, 8-bit roughness as the canvas's JPEG.
  TBitmap3Float read;
  TMapFormat format;
  ASSERT_EQ(LoadMapImage(dir.file("wall-height.png").c_str(), TSeedBudget::kSeedLimit, &read, &format), kLoadOk);
  EXPECT_EQ(format.bits, 16);
  EXPECT_EQ(format.channels, 1);
  // A tolerance of 0.6 / 65535 is less than one 16-bit step, so the check fails if the height
  // passed through 8 bits.
  ExpectSameSamples(read, *generated[0].image, 0.6f / 65535);
  ASSERT_EQ(LoadMapImage(dir.file("wall-rough.jpg").c_str(), TSeedBudget::kSeedLimit, &read, &format), kLoadOk);
  EXPECT_EQ(format.bits, 8);

  // Beside the canvas: a variation of it and a picture of another size, neither a map.
  ASSERT_TRUE(testsupport::WriteFile(dir.file("wall-2.jpg"), testsupport::ReadFile(dir.file("wall.jpg"))));
  PatternFile("wall-small.png", 20, 20, kFormatPng);
  // Removing the seeds and starting a new canvas clears the maps, so any maps present after
  // loading can only come from the files.
  Panel().RemoveAllSeeds();
  Menu(M::kNewCanvas);
  EXPECT_TRUE(Panel().CanvasMaps().empty());
  ASSERT_TRUE(Document().LoadCanvasFile(wxString::FromUTF8(dir.file("wall.jpg")), false));
  const std::vector<TCanvasMap>& loaded = Panel().CanvasMaps();
  // After loading, height comes first and rough second, each with its saved depth.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].role, "height");
  EXPECT_EQ(loaded[0].format.bits, 16);
  ExpectSameSamples(*loaded[0].image, *generated[0].image, 0.6f / 65535);
  EXPECT_EQ(loaded[1].role, "rough");
  // The loaded state is the saved one; undo has nothing before it.
  EXPECT_FALSE(Panel().CanvasModified());
}

TEST_F(CanvasMapFilesTest, AMapThatCannotBeWrittenIsNamed) {
  AddSeedWithMaps();
  GenerateOnce();
  // A folder where the height map would go.
  ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("wall-height.png"))));
  dialogs.savePath = dir.file("wall.png");
  Menu(M::kSaveCanvas);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_TRUE(sink.messages[0].text.StartsWith("Could not save map file:\n \n" + wxString::FromUTF8(dir.file("wall-height.png"))))
      << sink.messages[0].text;
  // A failed map write leaves the canvas marked modified, so the save does not count as done.
  EXPECT_TRUE(Panel().CanvasModified());
}

}  // namespace

namespace {

// The editor showing a generated normal map: a photograph with a height taken from its
// brightness and the normals of that height, generated at 1024 x 768.
TEST_F(CanvasMapFilesTest, ScreenshotWithANormalMapShown) {
  // The test runs only when a screenshot folder is named in the environment; otherwise it is
  // skipped.
  const char* out = std::getenv("TESSARAN_SCREENSHOT_DIR");
  if (!out || !*out) GTEST_SKIP() << "TESSARAN_SCREENSHOT_DIR not set";
  frame->SetSize(wxRect(0, 0, 1280, 800));
  windowrig::Pump(200);
  const std::string seed = std::string(TESSARAN_TEXTURES) + "/cobblestone.jpg";
  TBitmap3U8 photo;
  ASSERT_EQ(photo.LoadA(seed.c_str()), kLoadOk);
  const int w = photo.GetWidth(), h = photo.GetHeight();
  TBitmap3Float height, normal;
  ASSERT_TRUE(height.Create(w, h, 1.0));
  ASSERT_TRUE(normal.Create(w, h, 1.0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = photo.RowPtr(y) + 3 * x;
      // The weights 0.3, 0.59 and 0.11 turn each pixel into one brightness in 0..1, which is used
      // as the height in all channels.
      const float v = (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f;
      for (int c = 0; c < 3; ++c) height.Row(y)[3 * x + c] = v;
    }
  const float strength = 8.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // These are central differences on channel 0, clamped at the edges. At x = 0 the left sample
      // is the pixel itself.
      const float dx = height.Row(y)[3 * std::min(x + 1, w - 1)] - height.Row(y)[3 * std::max(x - 1, 0)];
      const float dy = height.Row(std::min(y + 1, h - 1))[3 * x] - height.Row(std::max(y - 1, 0))[3 * x];
      // The vector (-dx*s, dy*s, 1) is normalised and mapped from -1..1 to 0..1. A flat spot gives
      // (0, 0, 1), which becomes (0.5, 0.5, 1).
      float n[3] = {-dx * strength, dy * strength, 1.0f};
      const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int c = 0; c < 3; ++c) normal.Row(y)[3 * x + c] = 0.5f + 0.5f * n[c] / length;
    }
  const std::string heightPath = dir.file("cobblestone-height.png"), normalPath = dir.file("cobblestone-normal.png");
  ASSERT_TRUE(SaveMapImage(height, {1, 16}, kFormatPng, heightPath.c_str()));
  ASSERT_TRUE(SaveMapImage(normal, {3, 8}, kFormatPng, normalPath.c_str()));
  Panel().AddSeedFiles({wxString::FromUTF8(seed).ToStdWstring()}, TSeedSource::kFileDialog);
  ASSERT_EQ(Panel().Seeds().Count(), 1u);
  // The normal file is given before the height file.
  Panel().AddSeedMaps(0, {wxString::FromUTF8(normalPath).ToStdWstring(), wxString::FromUTF8(heightPath).ToStdWstring()});
  dialogs.width = 1024;
  dialogs.height = 768;
  Menu(M::kNewCanvas);
  Menu(M::kGenerate);
  // A 1024 x 768 generation is allowed up to 300000 ms.
  ASSERT_TRUE(windowrig::PumpUntil([&] { return !Panel().IsGenerating(); }, 300000));
  ASSERT_TRUE(Panel().ShowCanvasMap(0));
  windowrig::Pump(500);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(windowrig::ScreenshotOf(frame, std::string(out) + "/editor-normal-map.png"));
}

}  // namespace
