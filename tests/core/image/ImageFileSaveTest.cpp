/*
 * Exercises saving images to files and reading them back. It covers round trips through the
 * loader, how format codes and sample types map to written bytes, and wide paths. It also covers
 * how a save treats existing files, links, leftover temporary files and a stop request. Failure
 * cases check that the folder listing is unchanged afterwards, and the watch test sees a temporary
 * file reported before any replace. A TSaveWatch subclass records, in order, the callbacks a save
 * makes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ImageFileFixtures.h"
#include "core/image/ImageFile.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"

using namespace imagefixtures;

namespace {

// Random pixels in rows padded by two pixels.
void MakeNoise(TBitmap3U8& img, int w, int h, uint32_t seed) {
  // (w + 2) * 3 bytes per row leave 6 bytes of padding, e.g. 27 against 21 bytes of samples for 7
  // pixels; ASSERT_TRUE returns from this void function on failure.
  ASSERT_TRUE(img.Create(w, h, 0, (w + 2) * 3));
  // A fixed seed makes the noise the same on every run.
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 3 * w; ++i) img.Row(y)[i] = static_cast<uint8_t>(rng());
}

::testing::AssertionResult SameRect(const TBitmap3U8& actual, const TBitmap3U8& src, const TRect& rect) {
  if (actual.width != rect.Width() || actual.height != rect.Height())
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height;
  // Pixel(rect.left, rect.top + y) points at the start of the rectangle's row in src, so byte i
  // walks along that row; the source padding is never compared.
  for (int y = 0; y < actual.height; ++y)
    for (int i = 0; i < 3 * actual.width; ++i)
      if (actual.Row(y)[i] != src.Pixel(rect.left, rect.top + y)[i])
        return ::testing::AssertionFailure() << "byte " << i << " of row " << y;
  return ::testing::AssertionSuccess();
}

// compare returns 0 only when the first prefix.size() bytes equal prefix; a shorter s compares
// unequal.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

TEST(ImageFileSave, LosslessFormatsRoundTrip) {
  struct Case {
    TImageFileFormat format;
    const char* name;
  };
  const Case cases[] = {
      {kFormatPng, "a.png"}, {kFormatBmp, "a.bmp"}, {kFormatTiff, "a.tif"}, {kFormatTarga, "a.tga"}};
  testsupport::TempDir dir;
  TBitmap3U8 src;
  MakeNoise(src, 7, 5, 3);
  // A part away from the corner, so a wrong offset shows up in SameRect.
  const TRect part = MakeRect(2, 1, 4, 3);
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(src.SaveA(path.c_str(), c.format, 100)) << c.name;
    TBitmap3U8 back;
    TImageFileFormat format = kFormatOther;
    ASSERT_EQ(back.LoadA(path.c_str(), 0, &format), kLoadOk) << c.name;
    EXPECT_EQ(format, c.format) << c.name;
    EXPECT_TRUE(SameRect(back, src, src.Bounds())) << c.name;

    // The part overwrites the same path, and the reload must show only that rectangle.
    ASSERT_TRUE(src.SaveARect(part, path.c_str(), c.format, 100)) << c.name;
    ASSERT_EQ(back.LoadA(path.c_str()), kLoadOk) << c.name;
    EXPECT_TRUE(SameRect(back, src, part)) << c.name;
  }
  // Only the four targets remain, so no temporary file is left behind.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.bmp", "a.png", "a.tga", "a.tif"}));
}

TEST(ImageFileSave, OtherFormatCodesWriteJpegWithTheQuality) {
  testsupport::TempDir dir;
  TBitmap3U8 src;
  MakeNoise(src, 32, 24, 5);
  // 7, -1 and 255 are not offered codes, yet they still produce JPEG.
  for (TImageFileFormat code : {kFormatJpeg, 7, -1, 255}) {
    // The name has no extension, so the reload can only find JPEG from the content.
    const std::string low = dir.file("low" + std::to_string(code));
    const std::string high = dir.file("high" + std::to_string(code));
    ASSERT_TRUE(src.SaveA(low.c_str(), code, 10)) << code;
    ASSERT_TRUE(src.SaveA(high.c_str(), code, 100)) << code;
    // Every JPEG starts with the bytes FF D8 FF.
    EXPECT_TRUE(StartsWith(ReadAll(low), "\xFF\xD8\xFF")) << code;
    // For random pixels, quality 100 must give a larger file than quality 10.
    EXPECT_GT(ReadAll(high).size(), ReadAll(low).size()) << code;
    TBitmap3U8 back;
    TImageFileFormat format = kFormatOther;
    ASSERT_EQ(back.LoadA(high.c_str(), 0, &format), kLoadOk);
    EXPECT_EQ(format, kFormatJpeg);
    EXPECT_EQ(back.width, 32);
  }
}

TEST(ImageFileSave, SamplesOfEveryTypeBecomeBytes) {
  testsupport::TempDir dir;
  // Float of maximum 2.0: trunc(v * 255 / 2), 256 and more written as 255.
  TBitmap3Float f;
  ASSERT_TRUE(f.Create(4, 1, 2.0));
  const float fv[4] = {2.0f, 1.0f, 0.0f, 3.0f};
  // 16-bit of maximum 32767: through a float of maximum 1.0; negative differences as 0.
  TBitmap3S16 s;
  ASSERT_TRUE(s.Create(4, 1));
  const int16_t sv[4] = {32767, 16384, 0, -100};
  for (int x = 0; x < 4; ++x)
    for (int c = 0; c < 3; ++c) {
      f.Pixel(x, 0)[c] = fv[x];
      s.Pixel(x, 0)[c] = sv[x];
    }
  // Float: 1.0 * 255 / 2 = 127.5 truncates to 127, and 3.0 gives 382, which is written as 255.
  // 16-bit: 16384 / 32767 * 255 is just over 127.5 and also gives 127, and -100 goes to 0.
  const uint8_t expected[4] = {255, 127, 0, 255};
  const uint8_t expectedS16[4] = {255, 127, 0, 0};

  const std::string fpath = dir.file("float.png"), spath = dir.file("s16.png");
  ASSERT_TRUE(f.SaveA(fpath.c_str(), kFormatPng, 0));
  ASSERT_TRUE(s.SaveA(spath.c_str(), kFormatPng, 0));
  TBitmap3U8 fb, sb;
  ASSERT_EQ(fb.LoadA(fpath.c_str()), kLoadOk);
  ASSERT_EQ(sb.LoadA(spath.c_str()), kLoadOk);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(fb.Pixel(x, 0)[0], expected[x]) << "float sample " << fv[x];
    EXPECT_EQ(sb.Pixel(x, 0)[2], expectedS16[x]) << "16-bit sample " << sv[x];
  }
}

TEST(ImageFileSave, WidePathsAreWritten) {
  testsupport::TempDir dir;
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(5, 4));
  FillPattern(src);
  std::wstring wide(dir.path().begin(), dir.path().end());
  wide += L"/stein_\u00E4\u77F3.bmp";
  ASSERT_TRUE(src.SaveW(wide.c_str(), kFormatBmp, 0));
  TBitmap3U8 back;
  // The narrow UTF-8 spelling must reach the file that the wide path wrote.
  const std::string narrow = dir.file("stein_\xC3\xA4\xE7\x9F\xB3.bmp");
  ASSERT_EQ(back.LoadA(narrow.c_str()), kLoadOk);
  EXPECT_TRUE(ShowsPattern(back, 5, 4));

  TBitmap3Float f;
  ASSERT_TRUE(f.Create(2, 2));
  f.Fill(10, 20, 30);
  // A 1 x 1 PNG saved over the same wide path replaces the BMP; the reload finds it by content
  // despite the .bmp name.
  EXPECT_TRUE(f.SaveWRect(MakeRect(0, 0, 1, 1), wide.c_str(), kFormatPng, 0));
  ASSERT_EQ(back.LoadW(wide.c_str()), kLoadOk);
  EXPECT_EQ(back.width, 1);
}

TEST(ImageFileSave, FailedSavesLeaveNothingBehind) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.file("plain.txt"), "x"));
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  // The listing before the saves; every failure must leave it unchanged.
  const std::vector<std::string> before = Entries(dir.path());

  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(6, 4));
  FillPattern(src);
  struct Case {
    const char* what;
    std::string path;
    TRect rect;
    TImageFileFormat format;
  };
  const Case cases[] = {
      {"missing folder", dir.file("nowhere/out.png"), src.Bounds(), kFormatPng},
      {"folder is a file", dir.file("plain.txt/out.png"), src.Bounds(), kFormatPng},
      {"target is a folder", dir.file("folder"), src.Bounds(), kFormatPng},
      {"empty name", "", src.Bounds(), kFormatPng},
      {"writer fails (no RGB GIF writer)", dir.file("out.gif"), src.Bounds(), kFormatGif},
      {"empty rectangle", dir.file("out.png"), MakeRect(1, 1, 0, 2), kFormatPng},
      {"rectangle outside", dir.file("out.png"), MakeRect(3, 0, 4, 4), kFormatPng},
  };
  for (const Case& c : cases) {
    // Each case must fail without creating a file, either here or inside folder.
    EXPECT_FALSE(src.SaveARect(c.rect, c.path.c_str(), c.format, 100)) << c.what;
    EXPECT_EQ(Entries(dir.path()), before) << c.what;
    EXPECT_TRUE(Entries(dir.file("folder")).empty()) << c.what;
  }
  TBitmap3U8 empty;
  // An image without pixels and a null path are refused as well.
  EXPECT_FALSE(empty.SaveA(dir.file("empty.png").c_str(), kFormatPng, 0));
  EXPECT_FALSE(src.SaveA(nullptr, kFormatPng, 0));
  EXPECT_EQ(Entries(dir.path()), before);
}

TEST(ImageFileSave, ReadOnlyFolderRefusesTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  testsupport::TempDir dir;
  const std::string locked = dir.file("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(3, 3));
  FillPattern(src);
  EXPECT_FALSE(src.SaveA((locked + "/out.png").c_str(), kFormatPng, 0));
  EXPECT_TRUE(Entries(locked).empty());
  // Write permission is restored after the checks; EXPECT does not return early, so this line
  // still runs when they fail.
  chmod(locked.c_str(), 0755);
}

TEST(ImageFileSave, ExistingFileSurvivesAFailedSaveAndIsReplacedByASuccessfulOne) {
  testsupport::TempDir dir;
  const std::string target = dir.file("keep.img");
  ASSERT_TRUE(testsupport::WriteFile(target, "ORIGINAL"));
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(6, 4));
  FillPattern(src);

  // The GIF save fails, which must keep the old bytes and leave no temporary file.
  EXPECT_FALSE(src.SaveA(target.c_str(), kFormatGif, 0));
  EXPECT_EQ(ReadAll(target), "ORIGINAL");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"keep.img"});

  ASSERT_TRUE(src.SaveA(target.c_str(), kFormatPng, 0));
  TBitmap3U8 back;
  ASSERT_EQ(back.LoadA(target.c_str()), kLoadOk);
  EXPECT_TRUE(ShowsPattern(back, 6, 4));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"keep.img"});
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The replacement keeps the old file's mode of 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A link is followed: the file it names gets the image, the link stays a link.
  const std::string link = dir.file("link.png");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Saving through the link rewrites keep.img with a 2 x 2 PNG.
  ASSERT_TRUE(src.SaveARect(MakeRect(0, 0, 2, 2), link.c_str(), kFormatPng, 0));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(back.LoadA(target.c_str()), kLoadOk);
  EXPECT_EQ(back.width, 2);
}

// A dangling link, also a relative one through a second link, gets its target created and
// stays a link; a loop of links fails.
TEST(ImageFileSave, DanglingLinksGetTheirTargetCreated) {
  testsupport::TempDir dir;
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(6, 4));
  FillPattern(src);
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  // Link targets are relative: first.png points into sub, and second.png points to made.png beside
  // itself, so the real file is sub/made.png.
  ASSERT_EQ(symlink("sub/second.png", dir.file("first.png").c_str()), 0);
  ASSERT_EQ(symlink("made.png", dir.file("sub/second.png").c_str()), 0);
  // The second round finds made.png already there, so both a missing and an existing target are
  // saved through two links; the BMP is then loaded by content despite its .png name.
  for (TImageFileFormat format : {kFormatPng, kFormatBmp}) {
    ASSERT_TRUE(src.SaveA(dir.file("first.png").c_str(), format, 0)) << format;
    struct stat st;
    for (const char* link : {"first.png", "sub/second.png"}) {
      ASSERT_EQ(lstat(dir.file(link).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    TBitmap3U8 back;
    ASSERT_EQ(back.LoadA(dir.file("sub/made.png").c_str()), kLoadOk);
    EXPECT_TRUE(ShowsPattern(back, 6, 4));
    EXPECT_EQ(Entries(dir.file("sub")), (std::vector<std::string>{"made.png", "second.png"}));
  }
  ASSERT_EQ(symlink("loop_b", dir.file("loop_a").c_str()), 0);
  ASSERT_EQ(symlink("loop_a", dir.file("loop_b").c_str()), 0);
  // loop_a and loop_b point at each other, so the path never resolves.
  EXPECT_FALSE(src.SaveA(dir.file("loop_a").c_str(), kFormatPng, 0));
}

// A save that a watch stops leaves the old file and no temporary file; the watch hears of
// the temporary file while it exists, and of the rename of one that is kept.
TEST(ImageFileSave, LeftoversOfAKilledSaveGoAtTheNextSaveToTheSameName) {
  testsupport::TempDir dir;
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(8, 8));
  FillPattern(src);
  // The leftover name is a dot, the target name, a dot, 16 lower-case hex digits and .tmp; each
  // kept entry breaks one part of that pattern or is locked, a link or a folder.
  const std::string leftover = ".out.png.0123456789abcdef.tmp";
  const std::vector<std::string> kept = {
      ".other.png.0123456789abcdef.tmp",  // another name's
      ".out.png.0123456789ABCDEF.tmp",    // not the pattern
      ".out.png.0123456789abcde.tmp",
      ".out.png.0123456789abcdef.tmp~",
      "out.png.0123456789abcdef.tmp",
      ".out.png.2222222222222222.tmp",  // locked: a save still writing it
      ".out.png.3333333333333333.tmp",  // a link
      ".out.png.4444444444444444.tmp",  // a folder
  };
  ASSERT_TRUE(testsupport::WriteFile(dir.file(leftover), "partial"));
  // The first five kept names are plain files that do not match the pattern.
  for (size_t i = 0; i < 5; ++i) ASSERT_TRUE(testsupport::WriteFile(dir.file(kept[i]), "other"));
  ASSERT_TRUE(testsupport::WriteFile(dir.file(kept[5]), "busy"));
  const int busy = open(dir.file(kept[5]).c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  // An exclusive lock on this separate descriptor stands for a save that is still writing the
  // file.
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  // Points at another name's file; that file's content is checked below to show the link was not
  // followed.
  ASSERT_EQ(symlink(dir.file(kept[0]).c_str(), dir.file(kept[6]).c_str()), 0);
  ASSERT_EQ(mkdir(dir.file(kept[7]).c_str(), 0755), 0);

  ASSERT_TRUE(src.SaveA(dir.file("out.png").c_str(), kFormatPng, 0));
  std::vector<std::string> expected = kept;
  expected.push_back("out.png");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> entries = Entries(dir.path());
  std::sort(entries.begin(), entries.end());
  // Only the matching, unlocked plain file is gone.
  EXPECT_EQ(entries, expected);
  close(busy);
  EXPECT_EQ(ReadAll(dir.file(kept[0])), "other");

  // Once its writer is gone, the next save takes that one too.
  ASSERT_TRUE(src.SaveA(dir.file("out.png").c_str(), kFormatBmp, 0));
  struct stat st;
  // lstat fails because the file no longer exists.
  EXPECT_NE(lstat(dir.file(kept[5]).c_str(), &st), 0);
}

TEST(ImageFileSave, StoppedSavesLeaveTheOldFile) {
  // Records every callback as a string and stops once StopRequested has been called more than
  // stopAfterChecks times; checks is mutable because that method is const.
  struct TWatch : TSaveWatch {
    int stopAfterChecks;
    mutable int checks = 0;
    std::vector<std::string> reported;
    explicit TWatch(int stopAfter) : stopAfterChecks(stopAfter) {}
    void Creating() override { reported.push_back("creating"); }
    // A null path is recorded as an empty string, which the stopped cases expect once the
    // temporary file is gone.
    void TemporaryFile(const char* path) override { reported.push_back(path ? path : ""); }
    void Replacing() override { reported.push_back("replacing"); }
    void Replaced() override { reported.push_back("replaced"); }
    // With 0 the first check stops the save; with 3 the fourth check does.
    bool StopRequested() const override { return ++checks > stopAfterChecks; }
  };
  testsupport::TempDir dir;
  const std::string target = dir.file("keep.bmp");
  ASSERT_TRUE(testsupport::WriteFile(target, "ORIGINAL"));
  TBitmap3U8 src;
  ASSERT_TRUE(src.Create(64, 64));
  FillPattern(src);
  // Stopped at once, and (through the library's writer) between writes.
  const std::pair<TImageFileFormat, int> cases[] = {{kFormatBmp, 0}, {kFormatBmp, 3}, {kFormatPng, 0}};
  for (const auto& [format, stopAfter] : cases) {
    {
      TWatch watch(stopAfter);
      const bool saved = format == kFormatPng ? SavePngRect(src, src.Bounds(), target.c_str(), &watch)
                                              : SaveRgb24(MakeRgb24(src, src.Bounds()), target.c_str(), format, 0, &watch);
      EXPECT_FALSE(saved) << format << " " << stopAfter;
      EXPECT_EQ(ReadAll(target), "ORIGINAL") << format << " " << stopAfter;
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"keep.bmp"}) << format << " " << stopAfter;
      // A stopped save reports creating, then a temporary path built from the target name, then an
      // empty path, and never replacing.
      ASSERT_EQ(watch.reported.size(), 3u);
      EXPECT_EQ(watch.reported[0], "creating");
      EXPECT_NE(watch.reported[1].find("keep.bmp."), std::string::npos) << watch.reported[1];
      EXPECT_EQ(watch.reported[2], "");
    }
  }
  // 1 << 30 checks are never reached, so the save completes and reports replacing and replaced
  // after the temporary file.
  TWatch never(1 << 30);
  EXPECT_TRUE(SaveRgb24(MakeRgb24(src, src.Bounds()), target.c_str(), kFormatBmp, 0, &never));
  EXPECT_NE(ReadAll(target), "ORIGINAL");
  ASSERT_EQ(never.reported.size(), 4u);
  EXPECT_EQ(never.reported[0], "creating");
  EXPECT_NE(never.reported[1].find("keep.bmp."), std::string::npos) << never.reported[1];
  EXPECT_EQ(never.reported[2], "replacing");
  EXPECT_EQ(never.reported[3], "replaced");
}

}  // namespace
