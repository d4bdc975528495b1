// Command-line parsing: every option's value, and the message that names a bad one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cli/TCliOptions.h"
#include "cli/TCliProgress.h"
#include "core/seed/TSeed.h"

namespace {

// The same TCliOptions object is passed to every parse in this test, and each block asserts only
// the fields its own command line sets.
TEST(TCliOptionsTest, DefaultsAndEveryOption) {
  TCliOptions o;
  std::string error;
  // Only -o and one seed are given, so every other field should come out at its default:
  // 1024x1024, tiling 3, random seed 0, light on, no flips and pattern kAuto.
  ASSERT_TRUE(ParseCliOptions({"-o", "out.png", "seed.jpg"}, &o, &error)) << error;
  EXPECT_EQ(o.outputPath, "out.png");
  EXPECT_EQ(o.outputFormat, kFormatPng);
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 1024);
  EXPECT_EQ(o.tiling, 3u);
  EXPECT_EQ(o.randomSeed, 0u);
  EXPECT_FALSE(o.rectGiven);
  EXPECT_FALSE(o.scaleGiven);
  EXPECT_TRUE(o.light);
  EXPECT_FALSE(o.color);
  EXPECT_EQ(o.flipMask, 0u);
  EXPECT_EQ(o.pattern.mode, TPatternMode::kAuto);
  ASSERT_EQ(o.seeds.size(), 1u);
  EXPECT_EQ(o.seeds[0].path, "seed.jpg");

  // Covers the "=" form of long options and every option that takes a value. --mask attaches to
  // the seed just before it (s1.jpg), and "--" ends option parsing, so "-dash.jpg" becomes a third
  // seed rather than an unknown short option.
  ASSERT_TRUE(ParseCliOptions({"--output=x.JPEG", "-s", "256x128", "-t", "vertical", "-r", "4294967295", "--canvas",
                               "c.png", "--rect", "1,2,30,40", "--scale", "50,62.5", "--no-light", "--color",
                               "--symmetry", "horizontal,both", "--pattern", "61x0", "s1.jpg", "--mask", "m.png", "s2.jpg", "-q", "--",
                               "-dash.jpg"},
                              &o, &error))
      << error;
  EXPECT_EQ(o.outputPath, "x.JPEG");
  EXPECT_EQ(o.outputFormat, kFormatJpeg);
  EXPECT_EQ(o.width, 256);
  EXPECT_EQ(o.height, 128);
  EXPECT_TRUE(o.sizeGiven);
  // "vertical" gives tiling 1. The default was 3, and "-tnone" below gives 0.
  EXPECT_EQ(o.tiling, 1u);
  // 4294967295 is the largest uint32_t and is accepted, while 4294967296 is rejected in the
  // bad-argument cases.
  EXPECT_EQ(o.randomSeed, 4294967295u);
  EXPECT_EQ(o.canvasPath, "c.png");
  EXPECT_TRUE(o.rectGiven);
  EXPECT_EQ(o.rect, (TRect{1, 2, 30, 40}));
  EXPECT_TRUE(o.scaleGiven);
  EXPECT_FLOAT_EQ(o.hScale, 50.0f);
  EXPECT_FLOAT_EQ(o.vScale, 62.5f);
  EXPECT_FALSE(o.light);
  EXPECT_TRUE(o.color);
  // The comma-separated symmetry names are ORed into one mask.
  EXPECT_EQ(o.flipMask, kFlipHorizontal | kFlipBoth);
  EXPECT_EQ(o.pattern.mode, TPatternMode::kGiven);
  // "61x0" gives a kGiven pattern 61 wide and 0 high, so a zero side is accepted.
  EXPECT_EQ(o.pattern.width, 61.0f);
  EXPECT_EQ(o.pattern.height, 0.0f);
  EXPECT_TRUE(o.quiet);
  ASSERT_EQ(o.seeds.size(), 3u);
  // The mask given after s1.jpg lands on seeds[0], and s2.jpg, with no mask after it, keeps an
  // empty maskPath.
  EXPECT_EQ(o.seeds[0].maskPath, "m.png");
  EXPECT_EQ(o.seeds[1].path, "s2.jpg");
  EXPECT_EQ(o.seeds[1].maskPath, "");
  EXPECT_EQ(o.seeds[2].path, "-dash.jpg");

  // One scale value sets both; short options take attached values; --analyze needs no output.
  ASSERT_TRUE(ParseCliOptions({"--analyze", "--scale", "240", "-tnone", "-r7", "s.jpg"}, &o, &error)) << error;
  EXPECT_FLOAT_EQ(o.hScale, 240.0f);
  EXPECT_FLOAT_EQ(o.vScale, 240.0f);
  EXPECT_EQ(o.tiling, 0u);
  EXPECT_EQ(o.randomSeed, 7u);
  EXPECT_TRUE(o.analyze);

  // The conditional chain maps each mode string to the enum value it must parse to.
  for (const char* mode : {"auto", "none", "detected"}) {
    ASSERT_TRUE(ParseCliOptions({"--analyze", "--pattern", mode, "s.jpg"}, &o, &error)) << error;
    EXPECT_EQ(o.pattern.mode, std::string(mode) == "auto"   ? TPatternMode::kAuto
                              : std::string(mode) == "none" ? TPatternMode::kNone
                                                            : TPatternMode::kDetected);
  }

  // --help parses successfully even with no output and no seed.
  ASSERT_TRUE(ParseCliOptions({"--help"}, &o, &error));
  EXPECT_TRUE(o.help);
}

// Each command line must fail, and the error must start with the option as it was spelled. The
// missing output is reported as "--output", a missing seed as "SEED", and a repeated option under
// the spelling of its second use.
TEST(TCliOptionsTest, BadArgumentsNameTheOption) {
  struct TCase {
    std::vector<std::string> args;
    const char* named;
  };
  // Several cases sit on either side of a limit. Width 31 and 16385 fail while 256 and 1024 pass.
  // Scale 39.9 and 241 fail while 50 and 240 pass. Count 0 and 1001 fail.
  const TCase cases[] = {
      {{"-o", "a.png"}, "SEED"},
      {{"s.jpg"}, "--output"},
      {{"-o", "a.xyz", "s.jpg"}, "-o"},
      {{"-o", "dir.png/", "s.jpg"}, "-o"},
      {{"-o"}, "-o"},
      {{"--size", "31x100", "-o", "a.png", "s.jpg"}, "--size"},
      {{"--size", "16385x32", "-o", "a.png", "s.jpg"}, "--size"},
      {{"--size", "100", "-o", "a.png", "s.jpg"}, "--size"},
      {{"--size", "100x", "-o", "a.png", "s.jpg"}, "--size"},
      {{"--size", " 64x64", "-o", "a.png", "s.jpg"}, "--size"},
      {{"--tiling", "diagonal", "-o", "a.png", "s.jpg"}, "--tiling"},
      {{"--random-seed", "0", "-o", "a.png", "s.jpg"}, "--random-seed"},
      {{"--random-seed", "4294967296", "-o", "a.png", "s.jpg"}, "--random-seed"},
      {{"--random-seed", "-5", "-o", "a.png", "s.jpg"}, "--random-seed"},
      {{"--random-seed", "12a", "-o", "a.png", "s.jpg"}, "--random-seed"},
      {{"--rect", "1,2,3", "-o", "a.png", "s.jpg"}, "--rect"},
      {{"--rect", "5,5,5,10", "-o", "a.png", "s.jpg"}, "--rect"},
      {{"--rect", "a,b,c,d", "-o", "a.png", "s.jpg"}, "--rect"},
      {{"--scale", "39.9", "-o", "a.png", "s.jpg"}, "--scale"},
      {{"--scale", "100,241", "-o", "a.png", "s.jpg"}, "--scale"},
      {{"--scale", "50,60,70", "-o", "a.png", "s.jpg"}, "--scale"},
      {{"--scale", "nan", "-o", "a.png", "s.jpg"}, "--scale"},
      // Numbers are decimal, nothing else: 0x50 is not 80, 1e2 not 100.
      {{"--scale", "0x50", "-o", "a.png", "s.jpg"}, "--scale"},
      {{"--scale", "1e2", "-o", "a.png", "s.jpg"}, "--scale"},
      {{"--scale", "+100", "-o", "a.png", "s.jpg"}, "--scale"},
      {{"--scale", "100.", "-o", "a.png", "s.jpg", "--scale", "90"}, "--scale"},
      {{"--scale", "1.0.0", "-o", "a.png", "s.jpg"}, "--scale"},
      // A second value would silently override the first.
      {{"-o", "a.png", "-o", "b.png", "s.jpg"}, "-o"},
      {{"-o", "a.png", "--size", "64x64", "s.jpg", "-s", "128x128"}, "-s"},
      {{"-r", "5", "-o", "a.png", "--random-seed=6", "s.jpg"}, "--random-seed"},
      {{"-q", "-o", "a.png", "s.jpg", "--quiet"}, "--quiet"},
      {{"--symmetry", "sideways", "-o", "a.png", "s.jpg"}, "--symmetry"},
      {{"--mask", "m.png", "s.jpg", "-o", "a.png"}, "--mask"},
      {{"s.jpg", "--mask", "a.png", "--mask", "b.png", "-o", "a.png"}, "--mask"},
      {{"--pattern", "Auto", "-o", "a.png", "s.jpg"}, "--pattern"},
      {{"--pattern", "61", "-o", "a.png", "s.jpg"}, "--pattern"},
      {{"--pattern", "1e2x0", "-o", "a.png", "s.jpg"}, "--pattern"},
      {{"--pattern", "-61x0", "-o", "a.png", "s.jpg"}, "--pattern"},
      {{"--pattern", "", "-o", "a.png", "s.jpg"}, "--pattern"},
      {{"--pattern", "none", "-o", "a.png", "s.jpg", "--pattern=auto"}, "--pattern"},
      {{"--bogus", "-o", "a.png", "s.jpg"}, "--bogus"},
      {{"-x", "-o", "a.png", "s.jpg"}, "-x"},
      {{"--quiet=1", "-o", "a.png", "s.jpg"}, "--quiet"},
      {{"--count", "0", "-o", "a.png", "s.jpg"}, "--count"},
      {{"-n", "1001", "-o", "a.png", "s.jpg"}, "-n"},
      {{"-n", "2", "--count=3", "-o", "a.png", "s.jpg"}, "--count"},
  };
  // The joined argument list is the trace, so a failing case shows the exact command line.
  for (const TCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    TCliOptions o;
    std::string error;
    EXPECT_FALSE(ParseCliOptions(c.args, &o, &error));
    // rfind(named, 0) searches only at position 0, so it returns 0 only when the message begins
    // with the name. For example, "--size ..." matches "--size", while a message naming it later
    // gives npos.
    EXPECT_EQ(error.rfind(c.named, 0), 0u) << error;
  }
}

// Variations are named after the output with their number before the extension, and their random
// seeds follow the first one's, skipping 0 (a fresh seed) where they wrap.
TEST(TCliOptionsTest, VariationNamesAndSeeds) {
  struct TName {
    const char* output;
    uint32_t index, count;
    const char* expected;
  };
  // With count 1 the name stays unchanged. Otherwise "-index" goes before the extension of the
  // file name only: the dot in "a.b/" and the one in "out.v2" are left alone.
  const TName names[] = {
      {"out.png", 1, 1, "out.png"},           {"out.png", 1, 3, "out-1.png"},
      {"dir/out.tif", 12, 12, "dir/out-12.tif"}, {"a.b/out.v2.jpg", 2, 2, "a.b/out.v2-2.jpg"},
  };
  for (const TName& n : names) EXPECT_EQ(VariationPath(n.output, n.index, n.count), n.expected) << n.output;
  struct TSeed {
    uint32_t first, index, expected;
  };
  // The seed is first plus index, with 0 skipped on wrap. From 4294967294, index 1 gives
  // 4294967295. Index 2 would wrap to 0, which is skipped to 1, so index 3 gives 2. Likewise
  // 4294967295 plus 1 gives 1.
  const TSeed seeds[] = {{7, 0, 7}, {7, 3, 10}, {4294967294u, 1, 4294967295u}, {4294967295u, 1, 1}, {4294967294u, 3, 2}};
  for (const TSeed& t : seeds) EXPECT_EQ(VariationSeed(t.first, t.index), t.expected) << t.first << "+" << t.index;
}

TEST(TCliOptionsTest, OutputFormatFollowsTheExtension) {
  struct TCase {
    const char* path;
    bool known;
    TImageFileFormat format;
  };
  // The extension is matched without regard to case, and only in the last path component. So
  // "dir.x/A.PNG" is a PNG, while "dir.png/name" and the bare "png" are not. gif is not a writable
  // format.
  const TCase cases[] = {
      {"a.png", true, kFormatPng},    {"dir.x/A.PNG", true, kFormatPng},  {"a.jpg", true, kFormatJpeg},
      {"a.jpeg", true, kFormatJpeg},  {"a.bmp", true, kFormatBmp},        {"a.tga", true, kFormatTarga},
      {"a.tif", true, kFormatTiff},   {"a.TIFF", true, kFormatTiff},      {"a.gif", false, 0},
      {"png", false, 0},              {"dir.png/name", false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    TImageFileFormat format = -1;
    EXPECT_EQ(OutputFormatFromPath(c.path, &format), c.known);
    // Format is compared only for known paths; for unknown ones only the false result is checked.
    if (c.known) {
      EXPECT_EQ(format, c.format);
    }
  }
}

TEST(TCliOptionsTest, RectangleMustLieInsideTheCanvas) {
  TCliOptions o;
  std::string error;
  TRect rect;
  // Without --rect, the resolved rectangle is the whole 300x200 canvas.
  ASSERT_TRUE(ResolveCliRect(o, 300, 200, &rect, &error));
  EXPECT_EQ(rect, (TRect{0, 0, 300, 200}));
  o.rectGiven = true;
  // The four values act as edges. {10,20,300,200} fits a 300x200 canvas exactly, while a negative
  // left, a right of 301 or a bottom of 201 is rejected with an error naming --rect.
  o.rect = {10, 20, 300, 200};
  ASSERT_TRUE(ResolveCliRect(o, 300, 200, &rect, &error));
  EXPECT_EQ(rect, o.rect);
  for (const TRect& bad : {TRect{-1, 0, 10, 10}, TRect{0, 0, 301, 10}, TRect{0, 0, 10, 201}}) {
    o.rect = bad;
    EXPECT_FALSE(ResolveCliRect(o, 300, 200, &rect, &error));
    EXPECT_EQ(error.rfind("--rect", 0), 0u) << error;
  }
}

// Without a terminal, progress is one line per 10 percent, each step once, even when the
// synthesis jumps over several.
TEST(TCliProgressTest, LinesReportEachTenPercentOnce) {
  char* text = nullptr;
  size_t size = 0;
  // open_memstream collects the output in a malloc'd buffer. text and size are only reliable after
  // fclose, which is why the stream is closed before the string is built and text is freed
  // afterwards.
  std::FILE* stream = open_memstream(&text, &size);
  ASSERT_NE(stream, nullptr);
  TCliProgress progress(TCliProgress::TMode::kLines, stream);
  // Updates at 0, 3 and 9.9 print nothing, and 10.0 prints the 10% line. 10.5 repeats that step
  // and prints nothing. The jump to 47 prints 20, 30 and 40 at once, and 47.5 adds nothing.
  for (float p : {0.0f, 3.0f, 9.9f, 10.0f, 10.5f, 47.0f, 47.5f}) progress.Update(p, 1.0);
  // Finish(true, 75.0) prints each remaining step up to 100 with the final time, 75 s shown as
  // 1:15. The earlier lines show the 1.0 s passed to Update as 0:01.
  progress.Finish(true, 75.0);
  std::fclose(stream);
  const std::string out(text, size);
  std::free(text);
  EXPECT_EQ(out,
            "tessaran-cli: 10% (0:01)\ntessaran-cli: 20% (0:01)\ntessaran-cli: 30% (0:01)\ntessaran-cli: 40% (0:01)\n"
            "tessaran-cli: 50% (1:15)\ntessaran-cli: 60% (1:15)\ntessaran-cli: 70% (1:15)\ntessaran-cli: 80% (1:15)\n"
            "tessaran-cli: 90% (1:15)\ntessaran-cli: 100% (1:15)\n");
  // The bar holds 30 characters, and 45 percent fills 13 of them: 13.5 is truncated. 3725 s
  // becomes 1:02:05 once it passes an hour.
  EXPECT_EQ(TCliProgress::BarText(45, 3725), "[#############.................]  45%  1:02:05");
}

}  // namespace
