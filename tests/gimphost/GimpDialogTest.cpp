// The plug-in as a GIMP user starts it: from the image window (here through GIMP's action search,
// typed on a private X server under a window manager), its dialog above the image window answering
// itself, and its result back in the image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "gimphost/GimpProcess.h"
#include "gimphost/TiffPixels.h"
#include "gimphost/XTestDisplay.h"
#include "ui/TSavedSeed.h"
#include "ui/TSettingsStore.h"
#include "ui/WindowManagerProcess.h"
#include "ui/XvfbServer.h"

namespace {

using gimptest::BatchSucceeded;
using gimptest::Quote;

// The area the selection covers, in a 1024 x 1024 photograph.
constexpr int kSelX = 200, kSelY = 160, kSelW = 480, kSelH = 360;

TEST(GimpDialog, FromTheImageWindowTheDialogOpensAboveItAndDoneWritesTheResult) {
  REQUIRE_TEXTURE(image, "bricks1.jpg");
  REQUIRE_TEXTURE(seed, "stone.jpg");
  XvfbServer server;
  ASSERT_TRUE(server.Start(1280, 1024)) << server.error();
  WindowManagerProcess manager;
  ASSERT_TRUE(manager.Start(server.display())) << manager.error();
  gimptest::TGimpHome home;
  // The last use's seed: a dialog answering itself starts from it.
  {
    TSettingsStore store(wxString::FromUTF8(home.File(".Tessaran").c_str()), wxString());
    TSavedSeed saved;
    saved.fileName = wxString::FromUTF8(seed.c_str());
    ASSERT_EQ(store.WriteSeedList({saved}), 1);
  }

  // GIMP loads the photograph, selects the area and shows the image; once the image has changed it
  // exports it. The file search (a plug-in of its own) paces the wait.
  const std::string before = home.File("before.tif"), after = home.File("after.tif");
  const std::string script =
      "(let* ((img (car (gimp-file-load 1 " + Quote(image) + " " + Quote(image) + ")))"
      " (d (car (gimp-image-get-active-drawable img))))"
      " (file-tiff-save 1 img d " + Quote(before) + " \"b\" 0)"
      " (gimp-image-select-rectangle img 2 " + std::to_string(kSelX) + " " + std::to_string(kSelY) + " " +
      std::to_string(kSelW) + " " + std::to_string(kSelH) + ")"
      " (gimp-image-clean-all img) (gimp-display-new img)"
      " (let wait () (file-glob " + Quote(home.File("pace*")) + " 0)"
      " (if (= (car (gimp-image-is-dirty img)) 0) (wait)))"
      " (file-tiff-save 1 img d " + Quote(after) + " \"a\" 0))";
  gimptest::TGimpResult result;
  std::thread gimp([&] {
    result = home.Run({script}, server.display(), {{"TESSARAN_PLUG_ANSWER", "generate:42@8000"}}, 600);
  });

  gimptest::TXTestDisplay x(server.display());
  ASSERT_TRUE(x.IsOpen());
  const unsigned long imageWindow = x.WaitForWindow("bricks1.jpg-", false, 300);
  EXPECT_NE(imageWindow, 0u) << "no image window";
  unsigned long dialog = 0;
  if (imageWindow) {
    // Filters > Map > Tessaran... through the action search: "/", the name, Return.
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      x.Focus(imageWindow);
      x.Type("/");
      if (!x.WaitForWindow("Search Actions", false, 20)) continue;
      x.Type("tessaran");
      std::this_thread::sleep_for(std::chrono::seconds(1));
      x.Press("Return");
      dialog = x.WaitForWindow("Tessaran", true, 60);
    }
  }
  EXPECT_NE(dialog, 0u) << "the dialog did not open";
  if (dialog) {
    EXPECT_EQ(x.TransientFor(dialog), imageWindow) << x.Title(x.TransientFor(dialog));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const char* folder = std::getenv("TESSARAN_SCREENSHOT_DIR");
    const std::string shot = (folder && *folder ? std::string(folder) : home.Path()) + "/gimp-dialog.png";
    const std::string command = "DISPLAY=" + server.display() + " import -window root " + Quote(shot);
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(testsupport::PathExists(shot));
  }
  gimp.join();
  ASSERT_TRUE(BatchSucceeded(result, 1));

  gimptest::TTiffPixels start, end;
  ASSERT_TRUE(start.Load(before, 1024, 1024));
  ASSERT_TRUE(end.Load(after, 1024, 1024));
  int64_t inside = 0, changed = 0, outsideChanged = 0;
  for (int32_t y = 0; y < 1024; ++y) {
    for (int32_t x0 = 0; x0 < 1024; ++x0) {
      const bool same = start.SamePixel(end, x0, y);
      if (x0 >= kSelX && x0 < kSelX + kSelW && y >= kSelY && y < kSelY + kSelH) {
        ++inside;
        changed += same ? 0 : 1;
      } else {
        outsideChanged += same ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(outsideChanged, 0);
  EXPECT_GT(changed, inside * 8 / 10);
}

}  // namespace
