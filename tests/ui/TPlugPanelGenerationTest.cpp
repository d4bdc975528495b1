// Generating in the editor panel through its own controls: the running state, abort, the
// selection, the current-seed-only form, failures and their messages, drops and destruction
// while a job runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "PanelFixture.h"
#include "ui/TCanvasWindow.h"
#include "ui/TGenerationTarget.h"
#include "ui/TImageListWindow.h"
#include "ui/TImageShowSelWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSliderFloat.h"

namespace {

using windowrig::Pump;
using windowrig::PumpUntil;

// Snapshot of the canvas image and mask, taken before a run so a test can prove which pixels the
// run changed.
struct CanvasCopy {
  TBitmap3U8 image;
  TBitmap1U8 mask;
};

// Sizes both bitmaps to the canvas before copying; the mask is created filled with 255 and then
// overwritten by CopyFrom.
void Copy(const TCanvasImage& canvas, CanvasCopy& copy) {
  copy.image.Create(canvas.Width(), canvas.Height());
  copy.image.CopyFrom(*canvas.image);
  copy.mask.Create(canvas.Width(), canvas.Height(), 255);
  copy.mask.CopyFrom(*canvas.mask);
}

// Compares each row over 3 * width bytes, the RGB data of that row, so only pixel values count; a
// size mismatch is unequal at once.
bool SamePixels(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.RowPtr(y), b.RowPtr(y), 3 * static_cast<size_t>(a.GetWidth())) != 0) return false;
  }
  return true;
}

// Compares every mask value; bitmaps of different sizes are unequal.
bool SameMask(const TBitmap1U8& a, const TBitmap1U8& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

class GenerationPanelTest : public PanelTest {
protected:
  // Adds the path as if it were chosen in the file dialog, converting the UTF-8 path to the wide
  // string the panel takes.
  void AddSeed(const std::string& path) {
    panel->AddSeedFiles({wxString::FromUTF8(path).ToStdWstring()}, TSeedSource::kFileDialog);
  }
  void Generate() { ClickButton(panel->Controls().generate); }
  // Pumps events until the job ends or ms milliseconds pass; false means the job was still running
  // at the timeout.
  bool WaitForEnd(int ms = 60000) {
    return PumpUntil([&] { return !panel->IsGenerating(); }, ms);
  }
  // Asserts that the click really started a job, so a run that is refused at once fails here
  // instead of passing the wait.
  void GenerateToEnd() {
    Generate();
    ASSERT_TRUE(panel->IsGenerating());
    ASSERT_TRUE(WaitForEnd());
  }
};

TEST_F(GenerationPanelTest, WithoutSeedsOnlyTheMessageAppears) {
  CanvasCopy before;
  Copy(panel->Canvas(), before);
  // With no seed, the click shows a message instead of starting a job, and the canvas, mask and
  // history must all stay unchanged.
  Generate();
  EXPECT_FALSE(panel->IsGenerating());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "No seed image");
  EXPECT_EQ(sink.messages[0].text,
            "To Generate, please add a seed image first...\n \nTo add a seed image just click the Add button at the "
            "top-right corner.");
  EXPECT_EQ(panel->Controls().generate->GetLabel(), "Generate");
  EXPECT_TRUE(SamePixels(before.image, *panel->Canvas().image));
  EXPECT_TRUE(SameMask(before.mask, *panel->Canvas().mask));
  EXPECT_FALSE(panel->History().CanUndo());
}

TEST_F(GenerationPanelTest, AGenerationFillsTheCanvasWhileTheEditorWaits) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  AddSeed(stone);
  TPanelControls& c = panel->Controls();
  Generate();
  ASSERT_TRUE(panel->IsGenerating());
  // While a job runs, the same button reads Abort and stays enabled, and every other control
  // listed below is disabled.
  EXPECT_EQ(c.generate->GetLabel(), "Abort");
  EXPECT_TRUE(c.generate->IsEnabled());
  EXPECT_TRUE(c.gauge->IsShown());
  for (wxWindow* w : std::initializer_list<wxWindow*>{
           c.add, c.del, c.seedList, c.seedEdit, c.tiling, c.tilingLabel, c.fullScreen, c.undo, c.redo, c.light,
           c.color, c.widthSlider, c.heightSlider, c.lock, c.straightenEdit, c.patternEdit, c.flipHorizontal}) {
    EXPECT_FALSE(w->IsEnabled()) << w->GetId() << " " << w->GetLabel();
  }
  // Selection on the canvas is also switched off for the duration of the run.
  EXPECT_FALSE(c.canvas->SelectEnabled());
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(c.generate->GetLabel(), "Generate");
  EXPECT_FALSE(c.gauge->IsShown());
  EXPECT_TRUE(c.undo->IsEnabled());
  EXPECT_TRUE(c.add->IsEnabled());
  EXPECT_TRUE(c.light->IsEnabled());
  EXPECT_TRUE(panel->CanvasModified());
  // Index 3 of the tiling choice is Both, the default when nothing is stored.
  EXPECT_EQ(panel->LastTiling(), 3);
  // The canvas holds texture now, all of it known.
  const TCanvasImage& canvas = panel->Canvas();
  int black = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      uint8_t r, g, b;
      canvas.image->GetPixel8(x, y, r, g, b);
      // Counts nearly black pixels (channel sum under 12) while checking that every mask value is
      // 255; fewer than 1 % of the canvas may be dark.
      black += (r + g + b) < 12;
      ASSERT_EQ(canvas.mask->At(x, y), 255) << x << "," << y;
    }
  }
  EXPECT_LT(black, canvas.Width() * canvas.Height() / 100);

  windowrig::KeepScreenshot(wxGetTopLevelParent(panel), "editor-after-generation.png");
}

TEST_F(GenerationPanelTest, SelectionLeavesEveryPixelOutsideItUnchanged) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  AddSeed(stone);
  // Fixed random seeds: how much of the selection a second pass changes is then reproducible.
  ASSERT_TRUE(panel->GenerateWithSeed(11));
  ASSERT_TRUE(WaitForEnd());
  CanvasCopy before;
  Copy(panel->Canvas(), before);
  const TRect selection{40, 30, 120, 100};
  panel->Controls().canvas->SetSelection(selection);
  ASSERT_TRUE(panel->GenerateWithSeed(12));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(sink.messages.empty());
  // Inside and outside are judged by the rect that TGenerationTarget::Rect derives from the
  // selection and the canvas size, not by the raw selection.
  const TRect target = TGenerationTarget::Rect(&selection, panel->Canvas().Width(), panel->Canvas().Height());
  int outsideChanged = 0, insideChanged = 0;
  for (int y = 0; y < before.image.GetHeight(); ++y) {
    for (int x = 0; x < before.image.GetWidth(); ++x) {
      uint8_t r0, g0, b0, r1, g1, b1;
      before.image.GetPixel8(x, y, r0, g0, b0);
      panel->Canvas().image->GetPixel8(x, y, r1, g1, b1);
      const bool changed = r0 != r1 || g0 != g1 || b0 != b1;
      const bool inside = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
      (inside ? insideChanged : outsideChanged) += changed;
    }
  }
  EXPECT_EQ(outsideChanged, 0);
  // Something was generated; where the surroundings continue a seed block exactly, the second
  // pass may copy the same seed pixels again (about half of this selection).
  EXPECT_GT(insideChanged, target.Width() * target.Height() / 4);
}

// Pixels whose blue (or red) channel stands out: the red seed has none of the first kind, the
// blue seed none of the second.
int CountStrong(const TCanvasImage& canvas, bool blue) {
  int count = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      uint8_t r, g, b;
      canvas.image->GetPixel8(x, y, r, g, b);
      // A pixel counts when the chosen channel is over 100: the red seed (230, 30, 30) gives every
      // pixel strong red and none strong blue, and the blue seed gives the reverse.
      count += (blue ? b : r) > 100;
    }
  }
  return count;
}

TEST_F(GenerationPanelTest, ShiftGenerateUsesOnlyTheSelectedSeed) {
  // Two seeds of a single colour each make the source of every generated pixel visible in its
  // colour.
  AddSeed(ColourSeed("red.png", 230, 30, 30));
  AddSeed(ColourSeed("blue.png", 30, 30, 230));
  ASSERT_EQ(panel->Seeds().Count(), 2u);
  for (int pick = 0; pick < 2; ++pick) {
    const bool wantRed = pick == 0;
    int index = -1;
    // Finds each seed by its file name rather than by position, so the test does not depend on the
    // order of the list.
    for (int i = 0; i < 2; ++i) {
      if ((panel->Seeds()[i].fileName.find(L"red") != std::wstring::npos) == wantRed) index = i;
    }
    const int old = panel->SelectedSeed();
    // The list selection is set, then the panel is told through Notify with the new and the
    // previous index, so that SelectedSeed follows.
    panel->Controls().seedList->Select(index, false);
    panel->Notify(TPanelIds::kSeedList, index, old);
    ASSERT_EQ(panel->SelectedSeed(), index);

    // Shift is pressed through the system simulator; the label change arrives through events, so
    // the test waits for it and clicks while Shift is still down.
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_SHIFT);
    const bool labelled = PumpUntil(
        [&] { return panel->Controls().generate->GetLabel() == "Generate from Current Seed Only"; }, 3000);
    Generate();
    keys.KeyUp(WXK_SHIFT);
    EXPECT_TRUE(labelled);
    ASSERT_TRUE(panel->IsGenerating());
    ASSERT_TRUE(WaitForEnd());
    // After the run, the label goes back to Generate once Shift has been released.
    ASSERT_TRUE(PumpUntil([&] { return panel->Controls().generate->GetLabel() == "Generate"; }, 3000));
    const int pixels = panel->Canvas().Width() * panel->Canvas().Height();
    // With red picked, no pixel may be strongly blue and every pixel must be strongly red; with
    // blue picked, the reverse.
    EXPECT_EQ(CountStrong(panel->Canvas(), /*blue=*/wantRed), 0) << (wantRed ? "red" : "blue") << " seed selected";
    EXPECT_EQ(CountStrong(panel->Canvas(), /*blue=*/!wantRed), pixels);
  }
  EXPECT_TRUE(sink.messages.empty());
}

// A scale edit still waiting for its pause reaches the seed's images before the job reads them.
TEST_F(GenerationPanelTest, AScaleEditWithinThePauseIsPreparedBeforeTheJob) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  AddSeed(stone);
  TPanelControls& c = panel->Controls();
  const TSeed& seed = panel->Seeds()[0];
  // Values from before the edit; the slider move below is still inside its waiting pause when
  // Generate is clicked.
  const int32_t widthBefore = seed.scaledImage->width;
  const float scaleBefore = seed.hScale;
  const uint32_t refreshesBefore = panel->SeedRefreshCount();
  MoveSlider(c.widthSlider, c.widthSlider->GetMax());
  GenerateToEnd();
  EXPECT_GT(seed.hScale, scaleBefore);
  EXPECT_GT(seed.scaledImage->width, widthBefore);
  // Exactly one refresh: the pending edit is applied once before the job, and not a second time
  // when its pause would have ended.
  EXPECT_EQ(panel->SeedRefreshCount(), refreshesBefore + 1);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(GenerationPanelTest, AFullyMaskedSeedIsReportedAndChangesNothing) {
  AddSeed(ColourSeed("seed.png", 150, 110, 70, 64));
  TImageShowSelWindow* edit = panel->Controls().seedEdit;
  const wxRect picture = edit->PictureRect();
  ASSERT_GT(picture.width, 2);
  // The drag starts and ends 4 pixels outside the seed picture, so every seed pixel is disabled.
  windowrig::Drag(edit, picture.GetTopLeft() - wxPoint(4, 4), picture.GetBottomRight() + wxPoint(4, 4), 5);
  CanvasCopy before;
  Copy(panel->Canvas(), before);
  // History position before the failing run; a failure must add no undo step.
  const int32_t historyIndex = panel->History().Index();
  Generate();
  ASSERT_TRUE(WaitForEnd());
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error Generating");
  EXPECT_TRUE(sink.messages[0].text.StartsWith("Unable to generate: Seed image has not enough pixels available"));
  EXPECT_TRUE(SamePixels(before.image, *panel->Canvas().image));
  EXPECT_TRUE(SameMask(before.mask, *panel->Canvas().mask)) << "nothing generated, nothing known";
  EXPECT_EQ(panel->History().Index(), historyIndex);
  // No redo either, so nothing was pushed and then undone.
  EXPECT_FALSE(panel->History().CanRedo());
}

class LongGenerationTest : public GenerationPanelTest {
protected:
  void PrepareSettings(TSettingsStore& store) override {
    // A 2048 x 2048 canvas makes a run last long enough to be aborted or interrupted part-way
    // through.
    store.WriteInt(TSettingsKeys::kLastCanvasWidth, 2048);
    store.WriteInt(TSettingsKeys::kLastCanvasHeight, 2048);
  }
  // Starts a generation and waits until it shows progress; false when it ended first.
  bool StartAndWaitForProgress() {
    Generate();
    // Waits up to 30 s for the gauge to pass 3 or for the job to end, then reports true only if
    // the job is still running.
    return PumpUntil([&] { return !panel->IsGenerating() || panel->Controls().gauge->GetValue() > 3; }, 30000) &&
           panel->IsGenerating();
  }
};

TEST_F(LongGenerationTest, AbortMidRunLeavesTheCanvasBitIdentical) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  AddSeed(stone);
  // The first run fills a 300 x 200 corner, so the canvas holds content whose bits must survive
  // the abort.
  panel->Controls().canvas->SetSelection(TRect{0, 0, 300, 200});
  GenerateToEnd();
  panel->Controls().canvas->ClearSelection();
  // Marking the canvas saved gives a clean baseline, so CanvasModified stays false only if the
  // abort changes nothing.
  panel->MarkCanvasSaved();
  CanvasCopy before;
  Copy(panel->Canvas(), before);
  const int32_t historyIndex = panel->History().Index();
  ASSERT_TRUE(StartAndWaitForProgress()) << "the generation ended before it could be aborted";
  EXPECT_EQ(panel->Controls().generate->GetLabel(), "Abort");
  Generate();  // the same button aborts
  // The abort takes effect within the click: the job has already stopped when this line checks.
  EXPECT_FALSE(panel->IsGenerating());
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(SamePixels(before.image, *panel->Canvas().image));
  EXPECT_TRUE(SameMask(before.mask, *panel->Canvas().mask));
  EXPECT_FALSE(panel->CanvasModified());
  EXPECT_EQ(panel->History().Index(), historyIndex);
  EXPECT_EQ(panel->Controls().generate->GetLabel(), "Generate");
}

TEST_F(LongGenerationTest, DropsDuringAGenerationAreIgnoredAndDropsJustBeforeItCount) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  const std::wstring red = wxString::FromUTF8(ColourSeed("red.png", 230, 30, 30)).ToStdWstring();
  // Dropped and Generate clicked before the gathering pause ends: the files join the seeds
  // before the job reads them.
  panel->DropFiles({wxString::FromUTF8(stone).ToStdWstring()});
  // Clicking Generate during the gathering pause brings the dropped stone file in at once, which
  // is why there is one seed right after the click.
  Generate();
  ASSERT_EQ(panel->Seeds().Count(), 1u);
  ASSERT_TRUE(panel->IsGenerating());
  // This drop comes while the job runs and must be refused, even after 600 ms of events.
  panel->DropFiles({red});
  Pump(600);
  EXPECT_EQ(panel->Seeds().Count(), 1u);
  // Let the job end (a click to abort could land just after it ended and start a new one).
  ASSERT_TRUE(PumpUntil([&] { return !panel->IsGenerating(); }, 120000));
  Pump(600);
  EXPECT_EQ(panel->Seeds().Count(), 1u) << "a drop refused during the job does not come back later";
}

TEST_F(LongGenerationTest, DestroyingThePanelDuringAGenerationWaitsForTheJob) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  AddSeed(stone);
  ASSERT_TRUE(StartAndWaitForProgress());
  // Destroys the panel while its job is still running; the test passes only if the destruction and
  // the events pumped after it return without a crash or hang.
  DestroyPanel();
  Pump(300);
  SUCCEED();
}

TEST_F(GenerationPanelTest, F1OpensTheHelpFile) {
  // The fake browser records the pages opened instead of launching a real one.
  windowrig::FakeBrowser browser;
  wxKeyEvent f1(wxEVT_KEY_DOWN);
  f1.m_keyCode = WXK_F1;
  // F1 counts as handled even when it fails: with no base directory stored, the panel reports an
  // error.
  EXPECT_TRUE(panel->HandleHelpKey(f1));
  ASSERT_EQ(sink.messages.size(), 1u) << "no base directory stored";
  EXPECT_EQ(sink.messages[0].caption, "Error Launching Help");
  wxKeyEvent other(wxEVT_KEY_DOWN);
  other.m_keyCode = 'A';
  // Any key other than F1 is left unhandled.
  EXPECT_FALSE(panel->HandleHelpKey(other));

  {
    // The store is opened in its own scope, so it is released before MakePanel builds a new panel
    // that reads it.
    auto store = OpenStore();
    store->WriteText(TSettingsKeys::kBaseDirectory, "/opt/tessaran");
  }
  MakePanel(true);
  // Messages from the first panel are cleared, so only those of the rebuilt panel are counted.
  sink.messages.clear();
  EXPECT_TRUE(panel->HandleHelpKey(f1));
  ASSERT_EQ(sink.messages.size(), 1u) << "no page in the stored folder";
  EXPECT_TRUE(sink.messages[0].text.Contains("/opt/tessaran/help/index.html"));
  // The page file does not exist, so the message names its full path under the stored folder and
  // no page is opened within 300 ms.
  EXPECT_TRUE(browser.Opened(1, 300).empty());
}

}  // namespace
