/*
 * Tests TGimpRun::Run, which takes a TGimpCall and asks a TGimpHost for the target area. It reads
 * that area into a TGimpArea, runs either the editor through a TPluginUi or a generation from seed
 * files, and writes changed pixels back through the host. TFakeHost keeps a layer in memory and
 * counts writes. TFakeUi stands in for the dialog and applies a scripted edit. A TSettingsStore in
 * a temporary folder records the last use's seeds and tiling, which later calls without seeds or
 * in last-values mode read back.
 */
#include "gimp/exchange/TGimpRun.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <functional>
#include <vector>

#include "core/generation/HostAreaLimits.h"
#include "support/TestSupport.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSettingsStore.h"
#include "ui/hosted/TPluginUi.h"

namespace {

// A layer in memory: RGBA rows, the selection's bounding box as the target.
class TFakeHost : public TGimpHost {
public:
  // Pixels get a (i * 7) % 251 pattern so neighbouring bytes differ (byte 36 becomes 252 % 251 =
  // 1), and every alpha byte is then forced to 255. By default the target is the whole layer.
  TFakeHost(int32_t width, int32_t height) : width_(width), pixels_(static_cast<size_t>(width) * height * 4) {
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<uint8_t>((i * 7) % 251);
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    target.kind = TGimpTarget::TKind::kOk;
    target.width = width;
    target.height = height;
    target.alpha = true;
  }

  TGimpTarget Target() override { return target; }
  bool ReadArea(TGimpArea& area) override {
    // Each area row is the run of bytes starting at the target's left edge, which works because a
    // layer row is width_ * 4 contiguous bytes.
    for (int32_t y = 0; y < area.Height(); ++y) area.SetRow(y, Pixel(target.x, target.y + y));
    return true;
  }
  // Only pixels the area flags as changed are copied, so unedited pixels keep their bytes, alpha
  // included.
  bool WriteArea(const TGimpArea& area, const TCanvasImage& canvas) override {
    ++writes;
    std::vector<uint8_t> row(static_cast<size_t>(area.Width()) * 4), changed(area.Width());
    for (int32_t y = 0; y < area.Height(); ++y) {
      if (!area.ChangedRow(canvas, y, row.data(), changed.data())) continue;
      for (int32_t x = 0; x < area.Width(); ++x)
        if (changed[x]) std::copy_n(&row[4 * x], 4, Pixel(target.x + x, target.y + y));
    }
    return true;
  }
  void ProgressStart(const char*) override { progressStarted = true; }
  void Progress(double fraction) override { lastProgress = fraction; }
  uint64_t Window() override { return 0; }

  // Pixel (12,8) in an 80-wide layer starts at byte (8 * 80 + 12) * 4 = 2608.
  uint8_t* Pixel(int32_t x, int32_t y) { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  TGimpTarget target;
  int writes = 0;
  bool progressStarted = false;
  // Stays -1 until Progress is called, so a final 1.0 shows that the last report arrived.
  double lastProgress = -1;

private:
  int32_t width_;
  std::vector<uint8_t> pixels_;
};

// The editor dialog: edits the canvas as told and ends with the given code.
class TFakeUi : public TPluginUi {
public:
  void ShowError(const char*, const char*) override {}
  int32_t RunEditor(TCanvasImage& canvas) override {
    ++runs;
    // The edit runs before the end code is returned, so Run sees the canvas as the dialog left it.
    if (edit) edit(canvas);
    return end;
  }
  int32_t end = kDone;
  std::function<void(TCanvasImage&)> edit;
  int runs = 0;
};

class TGimpRunTest : public testing::Test {
protected:
  // The generation runs on a toolkit thread.
  static void SetUpTestSuite() { ASSERT_TRUE(wxInitialize()); }
  static void TearDownTestSuite() { wxUninitialize(); }

  // An empty seeds string adds no path, which lets Run fall back to the stored last use.
  TGimpCall Call(const std::string& seeds, uint32_t randomSeed, TGimpRunMode mode = TGimpRunMode::kNonInteractive) {
    TGimpCall call;
    call.mode = mode;
    if (!seeds.empty()) call.seeds.push_back(seeds);
    call.randomSeed = randomSeed;
    return call;
  }

  testsupport::TempDir dir_;
  // Settings go to a file in the test's temporary folder.
  TSettingsStore store_{wxString::FromUTF8(dir_.file("settings").c_str()), wxString()};
};

TEST_F(TGimpRunTest, WhatCannotBeGeneratedIntoFailsWithItsMessageAndNoWrite) {
  struct TCase {
    TGimpTarget::TKind kind;
    int32_t width, height;
    TGimpStatus status;
    const char* message;
  };
  // One side of 31 fails whichever side it is. A target that is not a drawable is a calling error,
  // while the other cases are execution errors.
  const TCase cases[] = {
      {TGimpTarget::TKind::kIndexed, 64, 64, TGimpStatus::kExecutionError, TGimpRun::kIndexedText},
      {TGimpTarget::TKind::kGroup, 64, 64, TGimpStatus::kExecutionError, TGimpRun::kGroupText},
      {TGimpTarget::TKind::kOutside, 64, 64, TGimpStatus::kExecutionError, TGimpRun::kOutsideText},
      {TGimpTarget::TKind::kNotADrawable, 64, 64, TGimpStatus::kCallingError, TGimpRun::kNoDrawableText},
      {TGimpTarget::TKind::kOk, 31, 500, TGimpStatus::kExecutionError, kHostAreaTooSmallText},
      {TGimpTarget::TKind::kOk, 500, 31, TGimpStatus::kExecutionError, kHostAreaTooSmallText},
  };
  for (const TCase& c : cases) {
    TFakeHost host(600, 600);
    host.target.kind = c.kind;
    host.target.width = c.width;
    host.target.height = c.height;
    TFakeUi ui;
    // A dialog is available, yet it must never open: these checks come before the editor.
    const TGimpOutcome outcome = TGimpRun(host, &ui, &store_).Run(Call("", 1, TGimpRunMode::kInteractive));
    EXPECT_EQ(outcome.status, c.status) << c.message;
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(ui.runs, 0);
    EXPECT_EQ(host.writes, 0);
  }
}

TEST_F(TGimpRunTest, InteractiveDoneWritesTheEditsAndCancelNothing) {
  for (const int32_t end : {TPluginUi::kDone, TPluginUi::kCancel, TPluginUi::kUnavailable}) {
    TFakeHost host(80, 60);
    host.target.x = 10;
    host.target.y = 5;
    host.target.width = 40;
    host.target.height = 32;
    const std::vector<uint8_t> before = host.Pixels();
    TFakeUi ui;
    ui.end = end;
    // Flips the red byte of canvas pixel (2,3); the canvas has 3 bytes per pixel.
    ui.edit = [](TCanvasImage& canvas) { canvas.image->RowPtr(3)[3 * 2] ^= 0xff; };
    // No store is needed for an interactive run.
    const TGimpOutcome outcome = TGimpRun(host, &ui, nullptr).Run(Call("", 0, TGimpRunMode::kInteractive));
    EXPECT_EQ(ui.runs, 1);
    std::vector<uint8_t> expected = before;
    if (end == TPluginUi::kDone) {
      EXPECT_EQ(outcome.status, TGimpStatus::kSuccess);
      // Canvas (2,3) lies at layer (10+2, 5+3), which is byte (8 * 80 + 12) * 4 = 2608, its red
      // byte.
      expected[(static_cast<size_t>(5 + 3) * 80 + 10 + 2) * 4] ^= 0xff;
    } else if (end == TPluginUi::kCancel) {
      EXPECT_EQ(outcome.status, TGimpStatus::kCancel);
    } else {
      EXPECT_EQ(outcome.status, TGimpStatus::kExecutionError);
      EXPECT_EQ(outcome.message, TGimpRun::kNoDisplayText);
    }
    EXPECT_EQ(host.Pixels(), expected);
  }
}

TEST_F(TGimpRunTest, ScriptGeneratesRepeatablyAndItsSeedsBecomeTheLastUse) {
  REQUIRE_TEXTURE(seed, "stone.jpg");
  TFakeHost first(96, 80), second(96, 80);
  for (TFakeHost* host : {&first, &second}) {
    host->target.x = 8;
    host->target.y = 4;
    host->target.width = 64;
    host->target.height = 48;
  }
  const std::vector<uint8_t> before = first.Pixels();
  TGimpCall call = Call(seed, 1234);
  call.tilingChoice = 1;
  // A null ui makes this a scripted run with no dialog.
  const TGimpOutcome a = TGimpRun(first, nullptr, &store_).Run(call);
  ASSERT_EQ(a.status, TGimpStatus::kSuccess) << a.message;
  EXPECT_EQ(a.randomSeed, 1234u);
  EXPECT_TRUE(first.progressStarted);
  EXPECT_DOUBLE_EQ(first.lastProgress, 1.0);
  const TGimpOutcome b = TGimpRun(second, nullptr, &store_).Run(call);
  ASSERT_EQ(b.status, TGimpStatus::kSuccess) << b.message;
  // The same seed file and random seed give byte-identical layers.
  EXPECT_EQ(first.Pixels(), second.Pixels());

  size_t inside = 0, insideChanged = 0;
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 96; ++x) {
      const size_t at = (static_cast<size_t>(y) * 96 + x) * 4;
      const bool changed = !std::equal(&before[at], &before[at] + 4, &first.Pixels()[at]);
      // The target covers x 8..71 and y 4..51 (8 + 64 = 72, 4 + 48 = 52), and nothing outside it
      // may change.
      if (x >= 8 && x < 72 && y >= 4 && y < 52) {
        ++inside;
        insideChanged += changed ? 1 : 0;
      } else {
        EXPECT_FALSE(changed) << x << "," << y;
      }
    }
  }
  // 64 * 48 = 3072 pixels, so more than 2764 must change.
  EXPECT_GT(insideChanged, inside * 9 / 10);

  TSavedSeed saved;
  // Run stored exactly the one seed used, together with tiling choice 1.
  ASSERT_TRUE(store_.ReadSavedSeed(0, saved));
  EXPECT_EQ(saved.fileName, wxString::FromUTF8(seed.c_str()));
  EXPECT_FALSE(store_.ReadSavedSeed(1, saved));
  EXPECT_EQ(store_.ReadTiling(), 1);

  // No seeds given: the last use's. The last values: the same with a fresh random seed.
  TFakeHost third(96, 80), fourth(96, 80);
  // No seeds are given, so the stored seed is used, over the whole 96 x 80 layer.
  const TGimpOutcome c = TGimpRun(third, nullptr, &store_).Run(Call("", 1234));
  ASSERT_EQ(c.status, TGimpStatus::kSuccess) << c.message;
  // Last-values mode ignores the given 1234 and draws a fresh random seed, so the pixels differ.
  const TGimpOutcome d = TGimpRun(fourth, nullptr, &store_).Run(Call("", 1234, TGimpRunMode::kLastValues));
  ASSERT_EQ(d.status, TGimpStatus::kSuccess) << d.message;
  EXPECT_NE(d.randomSeed, 1234u);
  EXPECT_NE(third.Pixels(), fourth.Pixels());
}

TEST_F(TGimpRunTest, MissingSeedsFailWithTheirReasonAndChangeNothing) {
  TFakeHost host(64, 64);
  const std::vector<uint8_t> before = host.Pixels();
  const std::string missing = dir_.file("no such seed.jpg");
  TGimpOutcome outcome = TGimpRun(host, nullptr, &store_).Run(Call(missing, 7));
  EXPECT_EQ(outcome.status, TGimpStatus::kExecutionError);
  EXPECT_NE(outcome.message.find(missing), std::string::npos) << outcome.message;
  // The message carries both the path and the system's reason.
  EXPECT_NE(outcome.message.find("No such file"), std::string::npos) << outcome.message;

  // Nothing stored yet: neither an empty seed list nor the last values have seeds.
  for (const TGimpRunMode mode : {TGimpRunMode::kNonInteractive, TGimpRunMode::kLastValues}) {
    // The failed run above stored nothing, so neither mode finds any seeds.
    outcome = TGimpRun(host, nullptr, &store_).Run(Call("", 7, mode));
    EXPECT_EQ(outcome.status, TGimpStatus::kExecutionError);
    EXPECT_EQ(outcome.message, TGimpRun::kNoLastSeedsText);
  }
  EXPECT_EQ(host.writes, 0);
  EXPECT_EQ(host.Pixels(), before);
}

TEST_F(TGimpRunTest, LastSeedsThatCannotBeReadAreSkippedAndStayStored) {
  REQUIRE_TEXTURE(seed, "stone.jpg");
  const std::string missing = dir_.file("gone.jpg");
  // The unreadable file comes first in the stored list.
  ASSERT_EQ(store_.WriteSeedList({TSavedSeed{wxString::FromUTF8(missing.c_str())}, TSavedSeed{wxString::FromUTF8(seed.c_str())}}),
            2);
  TFakeHost host(64, 64);
  const TGimpOutcome outcome = TGimpRun(host, nullptr, &store_).Run(Call("", 7, TGimpRunMode::kLastValues));
  ASSERT_EQ(outcome.status, TGimpStatus::kSuccess) << outcome.message;
  TSavedSeed saved;
  // The readable seed used is moved to the front, and the unreadable one is kept behind it.
  ASSERT_TRUE(store_.ReadSavedSeed(0, saved));
  EXPECT_EQ(saved.fileName, wxString::FromUTF8(seed.c_str()));
  ASSERT_TRUE(store_.ReadSavedSeed(1, saved));
  EXPECT_EQ(saved.fileName, wxString::FromUTF8(missing.c_str()));
  EXPECT_FALSE(store_.ReadSavedSeed(2, saved));
}

}  // namespace
