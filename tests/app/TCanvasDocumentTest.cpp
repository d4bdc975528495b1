// Canvas files through the main window's menus: new, load, save, save as, the clipboard, the
// size limits and files that cannot be read.
#include <gtest/gtest.h>

#include <dirent.h>

#include <wx/textctrl.h>

#include "MainFrameFixture.h"
#include "app/CanvasFileFormats.h"
#include "app/TMenuIds.h"
#include "app/TNewCanvasDialog.h"
#include "ui/TSettingsKeys.h"

// After the toolkit's headers: the file library's defines Windows names they test for.
#include <FreeImage.h>

namespace {

using M = TMenuIds;
using windowrig::Pump;

// Copies the canvas pixels into a separate bitmap sized to the canvas first, so later checks
// compare against this snapshot rather than against a canvas that a menu command may replace.
void Keep(const TCanvasImage& canvas, TBitmap3U8& copy) {
  copy.Create(canvas.Width(), canvas.Height());
  copy.CopyFrom(*canvas.image);
}

// True only when every mask pixel equals value; a canvas without a mask counts as all zero, so
// MaskIs(canvas, 0) passes and MaskIs(canvas, 255) fails when there is no mask.
bool MaskIs(const TCanvasImage& canvas, uint8_t value) {
  if (!canvas.mask) return value == 0;
  for (int y = 0; y < canvas.mask->height; ++y)
    for (int x = 0; x < canvas.mask->width; ++x)
      if (canvas.mask->At(x, y) != value) return false;
  return true;
}

// Reads the file back from disk; the result is true only when LoadA reports kLoadOk and the pixels
// match expected, while format receives what LoadA detects.
bool FileHolds(const std::string& path, const TBitmap3U8& expected, TImageFileFormat* format) {
  TBitmap3U8 image;
  return image.LoadA(path.c_str(), 255, format) == kLoadOk && SameImage(image, expected);
}

// Each case types a size and presses Enter in the height field: a refused size posts exactly one
// message and leaves the dialog shown with end code 0, while an accepted one ends with kOk and the
// parsed size.
TEST(NewCanvasDialog, SizesOutsideTheLimitsAreRefusedAndTheDialogStaysOpen) {
  std::string why;
  // The dialog runs without the main window fixture, so the toolkit application must be set up
  // here; on failure why holds the reason.
  if (!windowrig::EnsureApp(&why)) GTEST_FAIL() << why;
  struct Case {
    const char* width;
    const char* height;
    const char* caption;  // null: accepted
    uint32_t w, h;
  };
  // The limits are 32 and 16384 inclusive, so 31 and 16385 are refused; text that is not a number
  // is reported as too small, a number too long for the field as too big, and trailing letters
  // such as "px" are ignored.
  const Case cases[] = {
      {"31", "100", "Canvas size too small", 0, 0},  {"100", "31", "Canvas size too small", 0, 0},
      {"16385", "100", "Canvas size too big", 0, 0}, {"abc", "100", "Canvas size too small", 0, 0},
      {"99999999999", "64", "Canvas size too big", 0, 0},
      {"32", "16384", nullptr, 32, 16384},           {"640px", "480", nullptr, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    // A new sink and dialog for each case keep message counts from carrying over, and the width
    // field starts at the given 1024.
    windowrig::RecordingSink sink;
    TNewCanvasDialog dialog(nullptr, 1024, 1024, sink);
    EXPECT_EQ(dialog.WidthField()->GetValue(), "1024");
    dialog.Show();
    dialog.WidthField()->SetValue(c.width);
    dialog.HeightField()->SetValue(c.height);
    // Enter in the height field is the same as OK.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, TNewCanvasDialog::kHeightField);
    enter.SetEventObject(dialog.HeightField());
    dialog.HeightField()->GetEventHandler()->ProcessEvent(enter);
    if (c.caption) {
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0].caption, c.caption);
      // Only the too-small message is checked for its advice about the selection area.
      if (sink.messages[0].caption == "Canvas size too small") {
        EXPECT_NE(sink.messages[0].text.Find("selection area and run Tessaran again.\n"), wxNOT_FOUND)
            << sink.messages[0].text;
      }
      EXPECT_EQ(dialog.EndCode(), 0);
      EXPECT_TRUE(dialog.IsShown());
    } else {
      EXPECT_TRUE(sink.messages.empty());
      EXPECT_EQ(dialog.EndCode(), TNewCanvasDialog::kOk);
      EXPECT_EQ(dialog.width, c.w);
      EXPECT_EQ(dialog.height, c.h);
    }
  }
  // The Cancel button ends the dialog with kCancel without any message.
  windowrig::RecordingSink sink;
  TNewCanvasDialog dialog(nullptr, 64, 64, sink);
  dialog.Show();
  wxCommandEvent cancel(wxEVT_BUTTON, TNewCanvasDialog::kCancel);
  dialog.GetEventHandler()->ProcessEvent(cancel);
  EXPECT_EQ(dialog.EndCode(), TNewCanvasDialog::kCancel);
}

// Filter index i and format i map both ways; formats with no save filter, such as GIF, fall back
// to index 2, which is PNG in the wildcard.
TEST(CanvasFileFormats, SaveFilterIndexFollowsTheFormatTable) {
  const TImageFileFormat formats[] = {kFormatBmp, kFormatJpeg, kFormatPng, kFormatTarga, kFormatTiff};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(CanvasSaveFormat(i), formats[i]);
    EXPECT_EQ(CanvasSaveFilterIndex(formats[i]), i);
  }
  EXPECT_EQ(CanvasSaveFilterIndex(kFormatGif), 2);
  EXPECT_EQ(CanvasSaveFilterIndex(kFormatOther), 2);
  EXPECT_EQ(CanvasSaveWildcard(),
            "BMP (*.BMP)|*.bmp|JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe|PNG (*.PNG)|*.png|Targa "
            "(*.TGA;*.VDA;*.ICB;*.VST)|*.tga;*.vda;*.icb;*.vst|TIFF (*.TIF;*.TIFF)|*.tif;*.tiff");
}

// The size dialog is offered 320 × 240, and the chosen 32 × 16384, both at the limits, becomes the
// canvas and is written to the settings.
TEST_F(MainFrameTest, NewCanvasTakesTheChosenSizeStoresItAndItsFirstSaveAsksForAName) {
  dialogs.width = 32;
  dialogs.height = 16384;
  Menu(M::kNewCanvas);
  EXPECT_EQ(dialogs.shownWidth, 320u);
  EXPECT_EQ(dialogs.shownHeight, 240u);
  ASSERT_EQ(Panel().Canvas().Width(), 32);
  ASSERT_EQ(Panel().Canvas().Height(), 16384);
  // A new canvas has no painted area: its mask is all zero or absent.
  EXPECT_TRUE(MaskIs(Panel().Canvas(), 0));
  EXPECT_TRUE(Document().FileName().empty());
  EXPECT_EQ(OpenStore()->ReadInt(TSettingsKeys::kLastCanvasWidth, 0), 32);
  EXPECT_EQ(OpenStore()->ReadInt(TSettingsKeys::kLastCanvasHeight, 0), 16384);

  // Without a file name, Save goes through the save dialog, which is opened with the PNG filter.
  Menu(M::kSaveCanvas);
  EXPECT_EQ(dialogs.saveCalls, 1);
  EXPECT_EQ(dialogs.shownFilter, 2);  // PNG for a canvas without a format

  // Cancelled size dialog: nothing changes.
  dialogs.sizeOk = false;
  // With sizeOk false the scripted size dialog is cancelled, so the 16384-pixel height must
  // survive.
  Menu(M::kNewCanvas);
  EXPECT_EQ(Panel().Canvas().Height(), 16384);
}

// A loaded canvas keeps its path and format, has a full 255 mask, and stores its folder as the
// next load folder.
TEST_F(MainFrameTest, SaveAfterLoadWritesTheLoadedFileInItsFormatWithoutAsking) {
  const std::string file = PatternFile("canvas.bmp", 96, 64, kFormatBmp);
  dialogs.loadPath = file;
  Menu(M::kLoadCanvas);
  ASSERT_EQ(Document().FileName(), wxString::FromUTF8(file));
  EXPECT_EQ(Document().Format(), kFormatBmp);
  EXPECT_TRUE(MaskIs(Panel().Canvas(), 255));
  EXPECT_EQ(OpenStore()->ReadText(TSettingsKeys::kLastCanvasLoadFolder, ""), wxString::FromUTF8(dir.path()));

  GenerateOnce();
  TBitmap3U8 generated;
  Keep(Panel().Canvas(), generated);
  // Save writes straight to the loaded BMP with no dialog, clears the modified flag and keeps the
  // format.
  Menu(M::kSaveCanvas);
  EXPECT_EQ(dialogs.saveCalls, 0);
  EXPECT_FALSE(Panel().CanvasModified());
  TImageFileFormat format = kFormatOther;
  EXPECT_TRUE(FileHolds(file, generated, &format));
  EXPECT_EQ(format, kFormatBmp);
  // No temporary file is left beside it.
  int entries = 0;
  // Entries starting with '.' are skipped, so "." and ".." do not count; exactly two entries means
  // the save left no extra file behind.
  if (DIR* d = opendir(dir.path().c_str())) {
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(entries, 2);  // settings and the canvas
}

TEST_F(MainFrameTest, ACanvasFromAFormatThatIsNotSavedAsksWithThePngFilter) {
  // The image layer writes no GIF: the file library does, from a quantised picture.
  FIBITMAP* rgb = FreeImage_Allocate(64, 64, 24);
  ASSERT_NE(rgb, nullptr);
  for (unsigned y = 0; y < 64; ++y) {
    BYTE* row = FreeImage_GetScanLine(rgb, static_cast<int>(y));
    for (unsigned x = 0; x < 64; ++x) {
      row[3 * x] = static_cast<BYTE>(x * 4);
      row[3 * x + 1] = static_cast<BYTE>(y * 4);
      row[3 * x + 2] = 90;
    }
  }
  FIBITMAP* indexed = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
  ASSERT_NE(indexed, nullptr);
  EXPECT_TRUE(FreeImage_Save(FIF_GIF, indexed, dir.file("canvas.gif").c_str(), 0));
  FreeImage_Unload(indexed);
  FreeImage_Unload(rgb);
  dialogs.loadPath = dir.file("canvas.gif");
  Menu(M::kLoadCanvas);
  ASSERT_EQ(Document().Format(), kFormatGif);
  // The extension-less path gets ".png" from the chosen filter, and the document then takes the
  // PNG format.
  dialogs.savePath = dir.file("out");  // no extension: the chosen format's is added
  Menu(M::kSaveCanvas);
  EXPECT_EQ(dialogs.saveCalls, 1);
  EXPECT_EQ(dialogs.shownFilter, 2);
  // The proposed name stays the loaded file's name even though the filter offered is PNG.
  EXPECT_EQ(dialogs.proposedName, "canvas.gif");
  EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir.file("out.png"))));
  EXPECT_EQ(Document().Format(), kFormatPng);
}

// good.png is loaded directly, without a menu, to set the name, format and pixels that every
// failed load must leave untouched.
TEST_F(MainFrameTest, FilesThatCannotBecomeTheCanvasLeaveItAndItsNameAlone) {
  const std::string good = PatternFile("good.png", 64, 64, kFormatPng);
  ASSERT_TRUE(Document().LoadCanvasFile(wxString::FromUTF8(good), false));
  TBitmap3U8 before;
  Keep(Panel().Canvas(), before);

  const std::string text = dir.file("notes.png");
  ASSERT_TRUE(testsupport::WriteFile(text, "not an image at all"));
  struct Case {
    std::string path;
    const char* caption;
  };
  // The 20 × 20 image is under the 32-pixel minimum, so it is refused for its size; text, a
  // missing file and a README all fail as unreadable images.
  const Case cases[] = {
      {PatternFile("tiny.png", 20, 20, kFormatPng), "Canvas size too small"},
      {text, "Error loading canvas image"},
      {dir.file("missing.png"), "Error loading canvas image"},
      {std::string(TESSARAN_HOSTILE) + "/README.md", "Error loading canvas image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sink.messages.clear();
    dialogs.loadPath = c.path;
    Menu(M::kLoadCanvas);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, c.caption);
    EXPECT_EQ(Document().FileName(), wxString::FromUTF8(good));
    EXPECT_EQ(Document().Format(), kFormatPng);
    EXPECT_TRUE(SameImage(*Panel().Canvas().image, before));
  }
}

// Every entry of the hostile folder goes straight to LoadCanvasFile: one that loads must post no
// message, and one that fails must post exactly one and keep the earlier pixels.
TEST_F(MainFrameTest, HostileFilesGiveAMessageAndKeepTheCanvas) {
  TBitmap3U8 before;
  Keep(Panel().Canvas(), before);
  DIR* d = opendir(TESSARAN_HOSTILE);
  ASSERT_NE(d, nullptr);
  int tried = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string path = std::string(TESSARAN_HOSTILE) + "/" + e->d_name;
    sink.messages.clear();
    const bool loaded = Document().LoadCanvasFile(wxString::FromUTF8(path), false);
    ++tried;
    if (loaded) {
      EXPECT_TRUE(sink.messages.empty()) << path;
      continue;
    }
    EXPECT_EQ(sink.messages.size(), 1u) << path;
    EXPECT_TRUE(SameImage(*Panel().Canvas().image, before)) << path;
  }
  closedir(d);
  // At least one file must have been tried, so an empty folder cannot pass unnoticed.
  EXPECT_GT(tried, 0);
}

// The No answer discards the generated canvas at the save prompt, so loading from the clipboard
// goes ahead; the result has a full mask, no file name and no unsaved change.
TEST_F(MainFrameTest, CopyThenLoadFromClipboardGivesTheSamePixelsAllKnown) {
  GenerateOnce();
  TBitmap3U8 generated;
  Keep(Panel().Canvas(), generated);
  Menu(M::kCopyCanvas);
  // Pumping lets the clipboard copy complete before it is read back.
  Pump(50);
  sink.answer = wxNO;
  Menu(M::kLoadCanvasFromClipboard);
  EXPECT_TRUE(SameImage(*Panel().Canvas().image, generated));
  EXPECT_TRUE(MaskIs(Panel().Canvas(), 255));
  EXPECT_TRUE(Document().FileName().empty());
  EXPECT_FALSE(Panel().CanvasModified());
}

TEST_F(MainFrameTest, GenerateSaveLoadRoundTripThroughTheMenus) {
  GenerateOnce();
  TBitmap3U8 generated;
  Keep(Panel().Canvas(), generated);
  const std::string file = dir.file("round.png");
  dialogs.savePath = file;
  dialogs.saveFilter = 2;
  Menu(M::kSaveCanvasAs);
  ASSERT_EQ(dialogs.saveCalls, 1);
  EXPECT_EQ(Document().FileName(), wxString::FromUTF8(file));
  EXPECT_EQ(OpenStore()->ReadText(TSettingsKeys::kLastCanvasSaveFolder, ""), wxString::FromUTF8(dir.path()));

  // A new 64 × 64 canvas replaces the generated pixels, so matching them after the load proves
  // they came from the file.
  dialogs.width = 64;
  dialogs.height = 64;
  Menu(M::kNewCanvas);
  ASSERT_EQ(Panel().Canvas().Width(), 64);
  dialogs.loadPath = file;
  Menu(M::kLoadCanvas);
  EXPECT_TRUE(SameImage(*Panel().Canvas().image, generated));
  // Loading leaves nothing to undo, and no message was posted on the way.
  EXPECT_FALSE(Panel().History().CanUndo());
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(MainFrameTest, AFailedSaveKeepsTheCanvasUnsavedAndItsName) {
  GenerateOnce();
  // The folder does not exist, so the save fails with one message, the canvas stays modified and
  // it gains no file name.
  dialogs.savePath = dir.file("no/such/folder/x.png");
  dialogs.saveFilter = 2;
  Menu(M::kSaveCanvasAs);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error saving canvas image");
  EXPECT_TRUE(sink.messages[0].text.StartsWith("Could not save image file:\n \n"));
  EXPECT_TRUE(Panel().CanvasModified());
  EXPECT_TRUE(Document().FileName().empty());
}

TEST_F(MainFrameTest, NewAndLoadAskFirstAndCancelKeepsTheCanvas) {
  GenerateOnce();
  TBitmap3U8 generated;
  Keep(Panel().Canvas(), generated);
  // Cancel at the save prompt stops both New and Load before their dialogs open: two prompts, and
  // neither the size dialog nor the load dialog is called.
  sink.answer = wxCANCEL;
  Menu(M::kNewCanvas);
  dialogs.loadPath = PatternFile("other.png", 64, 64, kFormatPng);
  Menu(M::kLoadCanvas);
  EXPECT_EQ(dialogs.sizeCalls + dialogs.loadCalls, 0);
  EXPECT_EQ(sink.messages.size(), 2u);
  EXPECT_TRUE(SameImage(*Panel().Canvas().image, generated));
  // Yes with a cancelled save dialog does not go on either.
  sink.answer = wxYES;
  Menu(M::kLoadCanvas);
  EXPECT_EQ(dialogs.saveCalls, 1);
  EXPECT_EQ(dialogs.loadCalls, 0);
  EXPECT_TRUE(Panel().CanvasModified());
}

}  // namespace
