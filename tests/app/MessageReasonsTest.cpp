// Messages about files say why: the system's reason, or what the reader found.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "MainFrameFixture.h"
#include "app/TMenuIds.h"

namespace {

using M = TMenuIds;

TEST_F(MainFrameTest, CanvasFilesThatCannotBeLoadedOrSavedSayWhy) {
  ASSERT_TRUE(testsupport::WriteFile(dir.file("notes.txt"), "not an image at all"));
  ASSERT_TRUE(testsupport::WriteFile(dir.file("fake.png"), "not an image at all"));
  ASSERT_TRUE(testsupport::WriteFile(dir.file("empty.png"), ""));
  // A directory with an image name gives "Is a directory." on load here and again later as a save
  // target.
  ASSERT_EQ(mkdir(dir.file("folder.png").c_str(), 0755), 0);
  const std::string psd = std::string(TESSARAN_HOSTILE) + "/m1_45.psd";
  struct Load {
    std::string path;
    const char* reason;
  };
  const Load loads[] = {
      {dir.file("missing.png"), "No such file or directory."},
      {dir.file("notes.txt"), "Not an image file."},
      {psd, "The PSD format is not supported."},
      {dir.file("fake.png"), "The image data is damaged or cannot be decoded."},
      {dir.file("empty.png"), "The file is empty."},
      {dir.file("folder.png"), "Is a directory."},
  };
  for (const Load& l : loads) {
    SCOPED_TRACE(l.path);
    // The messages are cleared before each case, so exactly one message must come from this load.
    sink.messages.clear();
    dialogs.loadPath = l.path;
    Menu(M::kLoadCanvas);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error loading canvas image");
    // The text must match exactly: the header, a line holding one space, the path, another such
    // line, then the reason.
    EXPECT_EQ(std::string(sink.messages[0].text.utf8_str()), "Could not load image file:\n \n" + l.path + "\n \n" + l.reason);
  }

  // This gives a generated canvas to save.
  GenerateOnce();
  const Load saves[] = {
      {dir.file("no/such/folder/out.png"), "No such file or directory."},
      {dir.file("folder.png"), "Is a directory."},
      {dir.file("notes.txt/out.png"), "Not a directory."},
  };
  for (const Load& s : saves) {
    SCOPED_TRACE(s.path);
    sink.messages.clear();
    dialogs.savePath = s.path;
    Menu(M::kSaveCanvasAs);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error saving canvas image");
    EXPECT_EQ(std::string(sink.messages[0].text.utf8_str()), "Could not save image file:\n \n" + s.path + "\n \n" + s.reason);
  }
}

// A seed that cannot be added gives one message, with the reason in it.
TEST_F(MainFrameTest, ASeedThatCannotBeAddedGivesOneMessageThatSaysWhy) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {std::string(TESSARAN_HOSTILE) + "/resource/bomb_rle8_16384.bmp", "The image is too large for a seed: the limit is"},
      {dir.file("missing.jpg"), "No such file or directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sink.messages.clear();
    Panel().AddSeedFiles({wxString::FromUTF8(c.path).ToStdWstring()}, TSeedSource::kFileDialog);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error loading seed image");
    const std::string expected = "Could not load image file:\n \n" + c.path + "\n \n" + c.reason;
    // Only the start is compared, because the size-limit reason goes on past the text given.
    EXPECT_EQ(std::string(sink.messages[0].text.utf8_str()).substr(0, expected.size()), expected);
  }
  // No file that failed leaves a seed behind.
  EXPECT_TRUE(Panel().Seeds().Empty());
}

}  // namespace
