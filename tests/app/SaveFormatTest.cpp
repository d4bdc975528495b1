// The format a canvas is saved in: the name's extension when it names a format, else the
// filter's; the filter starts on the canvas's own format (PNG when it has none that is saved).
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "MainFrameFixture.h"
#include "app/CanvasFileFormats.h"
#include "app/TMenuIds.h"

namespace {

using M = TMenuIds;
using windowrig::Pump;
using windowrig::PumpUntil;

TImageFileFormat FormatOfFile(const std::string& path) {
  TBitmap3U8 image;
  TImageFileFormat format = kFormatOther;
  return image.LoadA(path.c_str(), 255, &format) == kLoadOk ? format : kFormatOther;
}

TEST(CanvasFileFormats, TheNamesExtensionNamesTheFormat) {
  struct Case {
    const char* name;
    TImageFileFormat format;
  };
  const Case cases[] = {{"/a/out.png", kFormatPng},  {"out.PNG", kFormatPng},     {"out.jpeg", kFormatJpeg},
                        {"out.Jpe", kFormatJpeg},    {"x.tiff", kFormatTiff},     {"x.icb", kFormatTarga},
                        {"x.bmp", kFormatBmp},       {"x.gif", kFormatOther},     {"archive.v2", kFormatOther},
                        {"out", kFormatOther},       {"/a.png/out", kFormatOther}, {".png", kFormatOther}};
  for (const Case& c : cases) EXPECT_EQ(CanvasSaveFormatOfName(c.name), c.format) << c.name;
}

TEST_F(MainFrameTest, TheSavedFormatFollowsTheNameAndTheFilterStartsOnTheCanvasFormat) {
  const std::string jpeg = PatternFile("in.jpg", 64, 48, kFormatJpeg);
  struct Case {
    const char* name;
    const char* loaded;  // null: a new canvas
    int menu;
    const char* answer;
    int filter;  // -1: the one shown
    int shown;
    const char* written;
    TImageFileFormat format;
  };
  const Case cases[] = {
      {"new canvas, png name", nullptr, M::kSaveCanvas, "out.png", -1, 2, "out.png", kFormatPng},
      {"new canvas, png name, JPEG filter", nullptr, M::kSaveCanvas, "a.png", 1, 2, "a.png", kFormatPng},
      {"new canvas, no extension", nullptr, M::kSaveCanvas, "b", 1, 2, "b.jpg", kFormatJpeg},
      {"upper-case extension", nullptr, M::kSaveCanvas, "c.TIF", -1, 2, "c.TIF", kFormatTiff},
      {"unknown extension", nullptr, M::kSaveCanvas, "d.v2", -1, 2, "d.v2.png", kFormatPng},
      {"loaded jpeg, save as png", "in.jpg", M::kSaveCanvasAs, "e.png", -1, 1, "e.png", kFormatPng},
      {"loaded jpeg, save as bmp", "in.jpg", M::kSaveCanvasAs, "f.bmp", 1, 1, "f.bmp", kFormatBmp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.answer = wxNO;
    if (c.loaded) {
      ASSERT_TRUE(Document().LoadCanvasFile(wxString::FromUTF8(jpeg), false));
    } else {
      Menu(M::kNewCanvas);
    }
    dialogs.savePath = dir.file(c.answer);
    dialogs.saveFilter = c.filter;
    const int calls = dialogs.saveCalls;
    Menu(c.menu);
    ASSERT_EQ(dialogs.saveCalls, calls + 1);
    EXPECT_EQ(dialogs.shownFilter, c.shown);
    EXPECT_EQ(FormatOfFile(dir.file(c.written)), c.format);
    EXPECT_EQ(Document().FileName(), wxString::FromUTF8(dir.file(c.written)));
    EXPECT_EQ(Document().Format(), c.format);
  }
  // Save keeps the format of a loaded file without asking.
  ASSERT_TRUE(Document().LoadCanvasFile(wxString::FromUTF8(jpeg), false));
  GenerateOnce();
  const int calls = dialogs.saveCalls;
  Menu(M::kSaveCanvas);
  EXPECT_EQ(dialogs.saveCalls, calls);
  EXPECT_EQ(FormatOfFile(jpeg), kFormatJpeg);
  EXPECT_TRUE(sink.messages.empty());
}

// The dialog asked about the name as typed; completed with the filter's extension it may name
// a file that is there: that one is asked about before it is replaced.
TEST_F(MainFrameTest, AFileUnderTheCompletedNameIsNotReplacedWithoutAsking) {
  const std::string existing = PatternFile("g.png", 64, 48, kFormatPng);
  const std::string before = testsupport::ReadFile(existing);
  GenerateOnce();
  dialogs.savePath = dir.file("g");
  dialogs.saveFilter = 2;
  sink.answer = wxNO;
  Menu(M::kSaveCanvasAs);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "A file named \"g.png\" already exists.\nDo you want to replace it?");
  EXPECT_EQ(testsupport::ReadFile(existing), before);
  EXPECT_TRUE(Panel().CanvasModified());
  sink.answer = wxYES;
  Menu(M::kSaveCanvasAs);
  EXPECT_NE(testsupport::ReadFile(existing), before);
  EXPECT_FALSE(Panel().CanvasModified());
}

// The toolkit's own save dialog: a name typed over the proposed one is the name written. The
// file chooser selects a proposed name up to its extension only, so "out.png" typed over
// "in.jpg" became "out.png.jpg".
TEST_F(ManagedMainFrameTest, ANameTypedInTheSaveDialogReplacesTheProposedNameWhole) {
  TCanvasDialogs toolkit;
  int filter = 1;
  wxString chosen;
  bool answered = false;
  // The file dialog is not one of the toolkit's top-level windows: the modal hook finds it.
  struct Watch : wxModalDialogHook {
    int Enter(wxDialog* d) override {
      dialog = d;
      return wxID_NONE;
    }
    void Exit(wxDialog*) override { dialog = nullptr; }
    wxDialog* dialog = nullptr;
  } watch;
  watch.Register();
  bool shown = false;
  wxTimer typist;
  typist.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxDialog* dialog = watch.dialog;
    if (!dialog) return;
    typist.Stop();
    shown = true;
    Pump(300);
    wxUIActionSimulator keys;
    keys.Text("out.png");
    keys.Char(WXK_RETURN);
    // A dialog the keys did not end is cancelled, so a failure never hangs the test.
    if (!PumpUntil([&] { return !dialog->IsModal(); }, 3000)) dialog->EndModal(wxID_CANCEL);
  });
  typist.Start(50);
  answered = toolkit.ChooseSavePath(frame, wxString::FromUTF8(dir.path()), "in.jpg", filter, chosen);
  typist.Stop();
  watch.Unregister();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(answered);
  EXPECT_EQ(std::string(chosen.utf8_str()), dir.file("out.png"));
  EXPECT_EQ(filter, 1);
}

}  // namespace
