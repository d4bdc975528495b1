// The canvas's companion maps in the editor: generated with the colour from the seeds' maps and
// aligned with it, shown through the canvas's map selector, carried by undo and redo.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <random>

#include <wx/choice.h>

#include "PanelFixture.h"
#include "ui/TCanvasMaps.h"
#include "ui/TCanvasWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"

namespace {

using windowrig::PumpUntil;

std::wstring Wide(const std::string& path) { return wxString::FromUTF8(path).ToStdWstring(); }

class CanvasMapsTest : public PanelTest {
protected:
  // A noisy seed and two maps that repeat its red and green channels as grey: where the maps
  // follow the colour's placement, they equal those channels of the generated colour.
  void AddSeedWithMaps(const std::string& name, bool withMaps = true) {
    const int size = 96;
    TBitmap3U8 colour, red, green;
    colour.Create(size, size);
    red.Create(size, size);
    green.Create(size, size);
    std::mt19937 random(static_cast<unsigned>(name.size()));
    std::uniform_int_distribution<int> value(0, 255);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uint8_t r = static_cast<uint8_t>(value(random)), g = static_cast<uint8_t>(value(random));
        colour.SetPixel8(x, y, r, g, static_cast<uint8_t>((x * 5 + y * 3) & 255));
        red.SetPixel8(x, y, r, r, r);
        green.SetPixel8(x, y, g, g, g);
      }
    }
    const std::string seed = dir.file(name + ".png");
    ASSERT_TRUE(colour.SaveA(seed.c_str(), kFormatPng, 0));
    panel->AddSeedFiles({Wide(seed)}, TSeedSource::kFileDialog);
    // "Light" changes the colour only; without it the channels and the maps must agree.
    SetCheck(panel->Controls().light, false);
    if (!withMaps) return;
    const std::string height = dir.file(name + "-height.png"), rough = dir.file(name + "-rough.png");
    ASSERT_TRUE(red.SaveA(height.c_str(), kFormatPng, 0));
    ASSERT_TRUE(green.SaveA(rough.c_str(), kFormatPng, 0));
    panel->AddSeedMaps(panel->SelectedSeed(), {Wide(height), Wide(rough)});
    ASSERT_TRUE(sink.messages.empty());
  }
  void GenerateToEnd() {
    ClickButton(panel->Controls().generate);
    ASSERT_TRUE(panel->IsGenerating());
    ASSERT_TRUE(PumpUntil([&] { return !panel->IsGenerating(); }, 60000));
    ASSERT_TRUE(sink.messages.empty()) << sink.messages[0].text;
  }
  // How far the map's samples (in 255ths) are from the colour's channel: the share of pixels within
  // 2 and the largest difference. The colour's 8-bit multi-resolution blend rounds where the float
  // maps do not, so seam pixels may differ by a few levels; a map out of place differs by tens.
  double Agreement(const TCanvasMap& map, int channel, int* largest = nullptr) const {
    const TBitmap3U8& canvas = *panel->Canvas().image;
    int agree = 0, most = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y) {
      const uint8_t* c = canvas.RowPtr(y);
      const float* m = map.image->Row(y);
      for (int x = 0; x < canvas.GetWidth(); ++x) {
        const int difference = std::abs(c[3 * x + channel] - static_cast<int>(std::lround(m[3 * x] * 255.0f)));
        agree += difference <= 2;
        most = std::max(most, difference);
      }
    }
    if (largest) *largest = most;
    return static_cast<double>(agree) / (canvas.GetWidth() * canvas.GetHeight());
  }
};

TEST_F(CanvasMapsTest, GeneratedMapsAlignWithTheColourAndShowInTheSelector) {
  AddSeedWithMaps("stone");
  wxChoice* choice = panel->Controls().mapChoice;
  EXPECT_FALSE(choice->IsShown());
  GenerateToEnd();
  const std::vector<TCanvasMap>& maps = panel->CanvasMaps();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].role, "height");
  EXPECT_EQ(maps[1].role, "rough");
  for (const TCanvasMap& map : maps) {
    EXPECT_EQ(map.format.bits, 8);
    EXPECT_EQ(map.format.channels, 1);
    ASSERT_EQ(map.image->width, panel->Canvas().Width());
    ASSERT_EQ(map.image->height, panel->Canvas().Height());
  }
  for (int i = 0; i < 2; ++i) {
    int largest = 0;
    EXPECT_GT(Agreement(maps[i], i, &largest), 0.95) << i;
    EXPECT_LE(largest, 12) << i;
  }
  // Not a map of the colour's blue channel: the check can tell maps apart.
  EXPECT_LT(Agreement(maps[0], 2), 0.5);

  ASSERT_TRUE(choice->IsShown());
  ASSERT_EQ(choice->GetCount(), 3u);
  EXPECT_EQ(choice->GetString(2), "rough");
  EXPECT_EQ(panel->ShownCanvasMap(), -1);
  // Choosing "rough" shows that map's picture; "Colour" the canvas again.
  choice->SetSelection(2);
  wxCommandEvent chosen(wxEVT_CHOICE, TPanelIds::kMapChoice);
  chosen.SetInt(2);
  panel->ProcessWindowEvent(chosen);
  EXPECT_EQ(panel->ShownCanvasMap(), 1);
  TCanvasWindow* view = panel->Controls().canvas;
  ASSERT_NE(view->Image(), panel->Canvas().image.get());
  TBitmap3U8 expected;
  ASSERT_TRUE(TCanvasMaps::Picture(maps[1], &expected));
  for (int y = 0; y < expected.GetHeight(); y += 7)
    for (int x = 0; x < expected.GetWidth(); x += 5)
      ASSERT_EQ(view->Image()->RowPtr(y)[3 * x], expected.RowPtr(y)[3 * x]) << x << "," << y;
  EXPECT_TRUE(panel->ShowCanvasMap(-1));
  EXPECT_EQ(view->Image(), panel->Canvas().image.get());
  EXPECT_FALSE(panel->ShowCanvasMap(2));
}

TEST_F(CanvasMapsTest, UndoAndRedoCarryTheWholeSet) {
  AddSeedWithMaps("stone");
  GenerateToEnd();
  const TBitmap3Float* first = panel->CanvasMaps()[0].image.get();
  panel->ShowCanvasMap(0);
  GenerateToEnd();
  const TBitmap3Float* second = panel->CanvasMaps()[0].image.get();
  ASSERT_NE(first, second);
  // Generating shows the colour.
  EXPECT_EQ(panel->ShownCanvasMap(), -1);
  panel->ShowCanvasMap(0);
  panel->UndoCanvas();
  ASSERT_EQ(panel->CanvasMaps().size(), 2u);
  EXPECT_EQ(panel->CanvasMaps()[0].image.get(), first);
  EXPECT_GT(Agreement(panel->CanvasMaps()[0], 0), 0.95);
  // The shown map follows the restored state.
  EXPECT_EQ(panel->ShownCanvasMap(), 0);
  panel->UndoCanvas();
  EXPECT_TRUE(panel->CanvasMaps().empty());
  EXPECT_FALSE(panel->Controls().mapChoice->IsShown());
  EXPECT_EQ(panel->ShownCanvasMap(), -1);
  panel->RedoCanvas();
  panel->RedoCanvas();
  EXPECT_EQ(panel->CanvasMaps()[0].image.get(), second);
  EXPECT_GT(Agreement(panel->CanvasMaps()[1], 1), 0.95);
}

TEST_F(CanvasMapsTest, SeedsWhoseMapsDifferAreNotGeneratedAndSeedsWithoutMapsDropThem) {
  AddSeedWithMaps("stone");
  GenerateToEnd();
  ASSERT_EQ(panel->CanvasMaps().size(), 2u);
  AddSeedWithMaps("brick", false);
  ClickButton(panel->Controls().generate);
  EXPECT_FALSE(panel->IsGenerating());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Cannot Generate Maps");
  EXPECT_TRUE(sink.messages[0].text.Contains("brick.png")) << sink.messages[0].text;
  EXPECT_EQ(panel->CanvasMaps().size(), 2u);
  sink.messages.clear();
  // Without any seed maps, the colour is generated alone and the old maps, no longer aligned, go.
  panel->RemoveSeedMaps(0);
  GenerateToEnd();
  EXPECT_TRUE(panel->CanvasMaps().empty());
  EXPECT_FALSE(panel->Controls().mapChoice->IsShown());
}

}  // namespace
