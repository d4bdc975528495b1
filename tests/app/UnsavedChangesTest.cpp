// What counts as unsaved: the canvas differs from the history state last saved or loaded,
// whichever way undo and redo moved; the title bar shows it.
#include <gtest/gtest.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"
#include "ui/TCanvasWindow.h"
#include "ui/TPanelControls.h"

namespace {

using M = TMenuIds;
using windowrig::Pump;

TEST_F(MainFrameTest, UndoAndRedoAwayFromTheSavedStateAreUnsavedChanges) {
  const std::string loaded = PatternFile("in.png", 96, 64, kFormatPng);
  struct Case {
    const char* steps;  // L load, G generate, S save as out.png, U undo, R redo
    bool asks;
  };
  const Case cases[] = {
      {"GSU", true},     // the canvas no longer matches the file
      {"GSUSR", true},   // saved again after the undo: the redone generation is not in the file
      {"GSUR", false},   // back at the state saved
      {"LGU", false},    // back at the state loaded
      {"LGUR", true},
      {"GGSUUR", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    if (!frame) MakeFrame();
    dialogs.savePath = dir.file("out.png");
    sink.answer = wxNO;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'L': ASSERT_TRUE(Document().LoadCanvasFile(wxString::FromUTF8(loaded), false)); break;
        case 'G': GenerateOnce(); break;
        case 'S': Menu(M::kSaveCanvasAs); break;
        case 'U': Menu(M::kUndo); break;
        case 'R': Menu(M::kRedo); break;
        default: FAIL() << *step;
      }
    }
    sink.messages.clear();
    sink.answer = wxCANCEL;
    EXPECT_EQ(Panel().CanvasModified(), c.asks);
    EXPECT_EQ(!CloseFrame(), c.asks);
    EXPECT_EQ(sink.messages.size(), c.asks ? 1u : 0u);
    if (frame) {
      frame->Panel()->SetSavePrompt(nullptr);
      frame->Destroy();
      frame = nullptr;
      Pump(50);
    }
  }
}

TEST_F(MainFrameTest, TheTitleNamesTheCanvasItsSizeAndWhetherItIsSaved) {
  auto title = [&] {
    Pump(50);
    return std::string(frame->GetTitle().utf8_str());
  };
  dialogs.width = 96;
  dialogs.height = 64;
  Menu(M::kNewCanvas);
  EXPECT_EQ(title(), "Untitled (96 \u00d7 64) \u2013 Tessaran");
  GenerateOnce();
  EXPECT_EQ(title(), "*Untitled (96 \u00d7 64) \u2013 Tessaran");
  dialogs.savePath = dir.file("wall.png");
  Menu(M::kSaveCanvas);
  EXPECT_EQ(title(), "wall.png (96 \u00d7 64) \u2013 Tessaran");
  Menu(M::kUndo);
  EXPECT_EQ(title(), "*wall.png (96 \u00d7 64) \u2013 Tessaran");
  Menu(M::kRedo);
  EXPECT_EQ(title(), "wall.png (96 \u00d7 64) \u2013 Tessaran");
  // A tiling shift is a change too, before anything asks about it.
  TCanvasWindow* view = Panel().Controls().canvas;
  const wxSize size = view->GetClientSize();
  windowrig::Drag(view, {size.x / 2, size.y / 2}, {size.x / 2 + 30, size.y / 2 + 20}, 4, true);
  Pump(200);
  EXPECT_EQ(title(), "*wall.png (96 \u00d7 64) \u2013 Tessaran");
  ASSERT_TRUE(Document().LoadCanvasFile(wxString::FromUTF8(PatternFile("brick.bmp", 128, 80, kFormatBmp)), false));
  EXPECT_EQ(title(), "brick.bmp (128 \u00d7 80) \u2013 Tessaran");
}

}  // namespace
