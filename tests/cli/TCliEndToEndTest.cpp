// The tessaran-cli program end to end: files it writes from real photographs, and every way it
// fails (exit code, message, and what happens to an existing output file).
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "CliProcess.h"
#include "MiniJson.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"

namespace {

using clitest::RunCli;
using clitest::TCliOutcome;
using clitest::TJson;
using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::TempDir;

std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

std::unique_ptr<TBitmap3U8> Load(const std::string& path) {
  auto image = std::make_unique<TBitmap3U8>();
  if (image->LoadA(path.c_str()) != kLoadOk) return nullptr;
  return image;
}

// A photograph resized and saved as PNG: a canvas of known content.
bool SaveResizedPhoto(const std::string& photo, int32_t w, int32_t h, const std::string& path) {
  auto source = Load(photo);
  TBitmap3U8 resized;
  return source && resized.ResizeTo(w, h, *source) && resized.SaveA(path.c_str(), kFormatPng, 0);
}

// Mean absolute sample difference between columns x0 and x1 (rows y0 and y1).
double ColumnDifference(const TBitmap3U8& im, int32_t x0, int32_t x1) {
  double sum = 0;
  for (int32_t y = 0; y < im.height; ++y)
    for (int k = 0; k < 3; ++k) sum += std::abs(im.PixelPtr(x0, y)[k] - im.PixelPtr(x1, y)[k]);
  return sum / (3.0 * im.height);
}
double RowDifference(const TBitmap3U8& im, int32_t y0, int32_t y1) {
  double sum = 0;
  for (int32_t x = 0; x < im.width; ++x)
    for (int k = 0; k < 3; ++k) sum += std::abs(im.PixelPtr(x, y0)[k] - im.PixelPtr(x, y1)[k]);
  return sum / (3.0 * im.width);
}
double InteriorColumnDifference(const TBitmap3U8& im) {
  double sum = 0;
  for (int32_t x = 0; x + 1 < im.width; ++x) sum += ColumnDifference(im, x, x + 1);
  return sum / (im.width - 1);
}
double InteriorRowDifference(const TBitmap3U8& im) {
  double sum = 0;
  for (int32_t y = 0; y + 1 < im.height; ++y) sum += RowDifference(im, y, y + 1);
  return sum / (im.height - 1);
}

bool SamePixels(const TBitmap3U8& a, const TBitmap3U8& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < 3 * a.width; ++x)
      if (a.RowPtr(y)[x] != b.RowPtr(y)[x]) return false;
  return true;
}

// The seed printed on the closing line ("..., random seed N, ..."), 0 when absent.
uint32_t PrintedSeed(const std::string& out) {
  const size_t at = out.rfind("random seed ");
  if (at == std::string::npos) return 0;
  return static_cast<uint32_t>(std::strtoul(out.c_str() + at + 12, nullptr, 10));
}

std::string Describe(const TCliOutcome& r) {
  return "exit " + std::to_string(r.exitCode) + " signal " + std::to_string(r.signal) + "\nstdout:\n" + r.out +
         "\nstderr:\n" + r.err;
}

// A tiled canvas joins itself across the wrap as smoothly as neighbouring interior columns
// and rows join; the closing line names the file, size and random seed; progress comes as one
// line per 10 percent when the error stream is no terminal, and not at all with --quiet.
TEST(TCliEndToEndTest, TileablePngFromAPhotograph) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  TempDir dir;
  double columns = 0, rows = 0, wrapColumns = 0, wrapRows = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    const std::string out = dir.file("tile" + std::to_string(seed) + ".png");
    std::vector<std::string> args = {photo, "-o", out, "-s", "256x256", "-t", "both", "-r", std::to_string(seed)};
    if (seed > 1) args.push_back("-q");
    const TCliOutcome r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.out.find(out + ": 256x256, random seed " + std::to_string(seed) + ", "), std::string::npos) << r.out;
    if (seed == 1) {
      for (int p = 10; p <= 100; p += 10)
        EXPECT_NE(r.err.find("tessaran-cli: " + std::to_string(p) + "% ("), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(ReadFile(out).substr(0, 4), "\x89PNG");
    auto im = Load(out);
    ASSERT_TRUE(im);
    ASSERT_EQ(im->width, 256);
    ASSERT_EQ(im->height, 256);
    columns += InteriorColumnDifference(*im);
    rows += InteriorRowDifference(*im);
    wrapColumns += ColumnDifference(*im, 255, 0);
    wrapRows += RowDifference(*im, 255, 0);
  }
  EXPECT_LE(wrapColumns, 1.2 * columns) << "interior " << columns / 4 << ", wrap " << wrapColumns / 4;
  EXPECT_LE(wrapRows, 1.2 * rows) << "interior " << rows / 4 << ", wrap " << wrapRows / 4;
}

// Generating a rectangle of a canvas read from a file changes nothing outside the rectangle,
// not even where the pasting blends into its surroundings.
TEST(TCliEndToEndTest, CanvasRectangleLeavesEveryPixelOutsideUnchanged) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  REQUIRE_TEXTURE(canvasPhoto, "cobblestone.jpg");
  TempDir dir;
  const std::string canvasPath = dir.file("canvas.png");
  ASSERT_TRUE(SaveResizedPhoto(canvasPhoto, 256, 224, canvasPath));
  auto canvas = Load(canvasPath);
  ASSERT_TRUE(canvas);
  struct TCase {
    const char* rect;
    const char* tiling;
    TRect r;
  };
  const TCase cases[] = {
      {"64,72,200,190", "none", {64, 72, 200, 190}},
      {"0,60,150,224", "both", {0, 60, 150, 224}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.rect);
    const std::string out = dir.file("out.png");
    const TCliOutcome r =
        RunCli({photo, "--canvas", canvasPath, "--rect", c.rect, "-t", c.tiling, "-r", "5", "-q", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    auto im = Load(out);
    ASSERT_TRUE(im);
    ASSERT_EQ(im->width, 256);
    ASSERT_EQ(im->height, 224);
    int64_t changedInside = 0, changedOutside = 0;
    for (int32_t y = 0; y < im->height; ++y)
      for (int32_t x = 0; x < im->width; ++x) {
        const bool inside = x >= c.r.left && x < c.r.right && y >= c.r.top && y < c.r.bottom;
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && im->PixelPtr(x, y)[k] == canvas->PixelPtr(x, y)[k];
        if (!same) ++(inside ? changedInside : changedOutside);
      }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, int64_t(c.r.Width()) * c.r.Height() / 2);
  }
}

// Without --random-seed a fresh seed is drawn and printed; giving it back reproduces the file
// byte for byte, and another seed gives another texture.
TEST(TCliEndToEndTest, RandomSeedIsPrintedAndReproducesTheFile) {
  REQUIRE_TEXTURE(photo, "water.jpg");
  TempDir dir;
  const std::string first = dir.file("first.png"), again = dir.file("again.png"), other = dir.file("other.png");
  const TCliOutcome drawn = RunCli({photo, "-q", "-s", "192x160", "-o", first});
  ASSERT_EQ(drawn.exitCode, 0) << Describe(drawn);
  const uint32_t seed = PrintedSeed(drawn.out);
  ASSERT_NE(seed, 0u) << drawn.out;

  const TCliOutcome repeated = RunCli({photo, "-q", "-s", "192x160", "-r", std::to_string(seed), "-o", again});
  ASSERT_EQ(repeated.exitCode, 0) << Describe(repeated);
  EXPECT_EQ(PrintedSeed(repeated.out), seed);
  const std::string bytes = ReadFile(first);
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(bytes == ReadFile(again));

  const std::string next = std::to_string(seed == 4294967295u ? 1u : seed + 1);
  const TCliOutcome changed = RunCli({photo, "-q", "-s", "192x160", "-r", next, "-o", other});
  ASSERT_EQ(changed.exitCode, 0) << Describe(changed);
  auto a = Load(first), b = Load(other);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(SamePixels(*a, *b));

  const TCliOutcome drawnAgain = RunCli({photo, "-q", "-s", "64x64", "-o", dir.file("small.png")});
  ASSERT_EQ(drawnAgain.exitCode, 0) << Describe(drawnAgain);
  EXPECT_NE(PrintedSeed(drawnAgain.out), seed);  // drawn from the clock, not a constant
}

// --count writes OUT-1 ... OUT-N from one preparation, seeds r, r+1, ... each printed; each file
// is the one a single run with its seed makes, also where a rectangle of a canvas file is filled
// (each variation starts from the canvas as read, not from the one before).
TEST(TCliEndToEndTest, VariationsMatchSingleRunsWithTheirSeeds) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  REQUIRE_TEXTURE(canvasPhoto, "cobblestone.jpg");
  TempDir dir;
  const std::string canvasPath = dir.file("canvas.png");
  ASSERT_TRUE(SaveResizedPhoto(canvasPhoto, 160, 128, canvasPath));
  const std::vector<std::vector<std::string>> requests = {
      {"-s", "160x128"},
      {"--canvas", canvasPath, "--rect", "20,16,120,100", "-t", "none"},
  };
  for (const std::vector<std::string>& request : requests) {
    SCOPED_TRACE(request[0]);
    std::vector<std::string> args = {photo, "-q", "-n", "3", "-r", "4294967294", "-o", dir.file("v.png")};
    args.insert(args.end(), request.begin(), request.end());
    const TCliOutcome r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_FALSE(PathExists(dir.file("v.png")));
    const uint32_t seeds[] = {4294967294u, 4294967295u, 1u};
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
      const std::string name = dir.file("v-" + std::to_string(i + 1) + ".png");
      EXPECT_NE(r.out.find(name + ": 160x128, random seed " + std::to_string(seeds[i]) + ","), std::string::npos)
          << r.out;
      std::vector<std::string> single = {photo, "-q", "-r", std::to_string(seeds[i]), "-o", dir.file("single.png")};
      single.insert(single.end(), request.begin(), request.end());
      const TCliOutcome one = RunCli(single);
      ASSERT_EQ(one.exitCode, 0) << Describe(one);
      files.push_back(ReadFile(name));
      ASSERT_FALSE(files.back().empty()) << name;
      EXPECT_TRUE(files.back() == ReadFile(dir.file("single.png"))) << name;
    }
    if (request[0] == "-s") {
      EXPECT_FALSE(files[0] == files[1]);  // a small rectangle may come out the same
    }
  }
}

// The format follows the extension: the lossless formats hold exactly the pixels of the PNG,
// the JPEG (quality 100) stays within a small mean difference of them.
TEST(TCliEndToEndTest, OutputFormatFollowsTheExtension) {
  REQUIRE_TEXTURE(photo, "water.jpg");
  TempDir dir;
  auto make = [&](const std::string& name) {
    const std::string out = dir.file(name);
    const TCliOutcome r = RunCli({photo, "-q", "-s", "160x128", "-r", "21", "-o", out});
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    return out;
  };
  auto png = Load(make("out.png"));
  ASSERT_TRUE(png);
  struct TCase {
    const char* name;
    const char* magic;
  };
  const TCase lossless[] = {{"out.BMP", "BM"}, {"out.tga", ""}, {"out.tif", "II*"}, {"out.tiff", "II*"}};
  for (const TCase& c : lossless) {
    SCOPED_TRACE(c.name);
    const std::string path = make(c.name);
    EXPECT_EQ(ReadFile(path).rfind(c.magic, 0), 0u);
    auto im = Load(path);
    ASSERT_TRUE(im);
    EXPECT_TRUE(SamePixels(*im, *png));
  }
  for (const char* name : {"out.jpg", "out.jpeg"}) {
    SCOPED_TRACE(name);
    const std::string path = make(name);
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    // Quality 100: every entry of every quantisation table is 1.
    int32_t tables = 0;
    for (size_t at = bytes.find("\xFF\xDB"); at != std::string::npos; at = bytes.find("\xFF\xDB", at + 2)) {
      const size_t length = (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
      for (size_t t = at + 4; t + 65 <= at + 2 + length; t += 65, ++tables) {
        ASSERT_EQ(static_cast<uint8_t>(bytes[t]) >> 4, 0) << "8-bit table";
        for (size_t k = 1; k <= 64; ++k) ASSERT_EQ(static_cast<uint8_t>(bytes[t + k]), 1) << "table " << tables;
      }
    }
    EXPECT_GE(tables, 1);
    auto im = Load(path);
    ASSERT_TRUE(im);
    ASSERT_EQ(im->width, png->width);
    double sum = 0;
    for (int32_t y = 0; y < im->height; ++y)
      for (int32_t x = 0; x < 3 * im->width; ++x) sum += std::abs(im->RowPtr(y)[x] - png->RowPtr(y)[x]);
    EXPECT_LT(sum / (3.0 * im->width * im->height), 3.0);  // chroma subsampling costs about 2.3 here
  }
}

// Each option reaches the generation: with the same random seed, every one of them changes
// the texture.
TEST(TCliEndToEndTest, EveryGenerationOptionChangesTheResult) {
  REQUIRE_TEXTURE(photo, "cobblestone.jpg");
  TempDir dir;
  const std::vector<std::string> base = {photo, "-q", "-s", "128x128", "-r", "8"};
  const TCliOutcome plain = RunCli([&] {
    auto a = base;
    a.insert(a.end(), {"-o", dir.file("plain.png")});
    return a;
  }());
  ASSERT_EQ(plain.exitCode, 0) << Describe(plain);
  auto reference = Load(dir.file("plain.png"));
  ASSERT_TRUE(reference);
  const std::vector<std::vector<std::string>> variants = {
      {"--symmetry", "horizontal"}, {"--symmetry", "vertical,both"}, {"--no-light"}, {"--color"},
      {"--scale", "60"},            {"--scale", "100,140"},          {"-t", "none"}, {"-t", "vertical"},
  };
  for (size_t i = 0; i < variants.size(); ++i) {
    SCOPED_TRACE(variants[i][0] + " " + (variants[i].size() > 1 ? variants[i][1] : ""));
    const std::string out = dir.file("variant" + std::to_string(i) + ".png");
    auto args = base;
    args.insert(args.end(), variants[i].begin(), variants[i].end());
    args.insert(args.end(), {"-o", out});
    const TCliOutcome r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    auto im = Load(out);
    ASSERT_TRUE(im);
    EXPECT_FALSE(SamePixels(*im, *reference));
  }
}

// Each failure: its exit code, a message naming the culprit, and an existing output file left
// exactly as it was (or, where the output path is the problem, nothing created).
TEST(TCliEndToEndTest, FailuresExitWithTheirCodeAndKeepTheOutput) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  TempDir dir;
  const std::string text = dir.file("notes.txt"), fake = dir.file("fake.png"), black = dir.file("black.png");
  ASSERT_TRUE(testsupport::WriteFile(text, "just some words\n"));
  ASSERT_TRUE(testsupport::WriteFile(fake, "not really a PNG file\n"));
  TBitmap3U8 blackImage;
  ASSERT_TRUE(blackImage.Create(40, 40));
  blackImage.Fill(0, 0, 0);
  ASSERT_TRUE(blackImage.SaveA(black.c_str(), kFormatPng, 0));
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);

  const std::string existing = dir.file("existing.png");
  const std::string oldBytes = "the previous output";
  struct TCase {
    const char* label;
    std::vector<std::string> args;  // the output option is added: -o existing unless output is set
    std::string output;
    int code;
    std::vector<std::string> says;
  };
  const std::string usage = "Usage: tessaran-cli";
  const std::vector<TCase> cases = {
      {"missing seed", {dir.file("missing.jpg")}, "", 3, {"missing.jpg", "No such file or directory"}},
      {"text file as seed", {text}, "", 3, {"notes.txt", "not an image file"}},
      {"text file named like an image", {fake}, "", 3, {"fake.png", "damaged or cannot be decoded"}},
      {"folder as seed", {dir.file("folder")}, "", 3, {"folder", "Is a directory"}},
      {"missing mask", {photo, "--mask", dir.file("nomask.png")}, "", 3, {"nomask.png", "No such file"}},
      {"missing canvas", {photo, "--canvas", dir.file("nocanvas.png")}, "", 3, {"nocanvas.png", "No such file"}},
      {"size too small", {photo, "-s", "16x64"}, "", 2, {"-s: ", "16x64", usage}},
      {"size not a size", {photo, "--size", "big"}, "", 2, {"--size: ", usage}},
      {"rectangle off the canvas", {photo, "-s", "64x64", "--rect", "0,0,65,10"}, "", 2, {"--rect: ", usage}},
      {"unknown option", {photo, "--colour"}, "", 2, {"--colour: unknown option", usage}},
      {"every seed pixel masked", {photo, "-s", "128x128", "--mask", black}, "", 4,
       {"Seed image has not enough pixels", "--mask"}},
      {"missing output folder", {photo}, dir.file("nowhere/out.png"), 5, {"nowhere/out.png", "No such file"}},
      {"output folder is a file", {photo}, text + "/out.png", 5, {"notes.txt/out.png", "Not a directory"}},
      {"output is a folder", {photo}, dir.file("folder.png"), 5, {"folder.png", "Is a directory"}},
      {"output names the seed", {black}, black, 2, {"black.png", "would be overwritten", usage}},
      {"output names the mask", {photo, "--mask", black}, black, 2, {"would be overwritten", usage}},
      // A pipe would block the read for ever.
      {"pipe as seed", {dir.file("pipe.png")}, "", 3, {"pipe.png", "not a regular file"}},
      {"pipe as canvas", {photo, "--canvas", dir.file("pipe.png")}, "", 3, {"pipe.png", "not a regular file"}},
  };
  ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder.png").c_str(), 0755), 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(testsupport::WriteFile(existing, oldBytes));
    const auto before = DirEntries(dir.path());
    std::vector<std::string> args = c.args;
    args.push_back("-o");
    args.push_back(c.output.empty() ? existing : c.output);
    args.push_back("-r");
    args.push_back("3");
    const TCliOutcome r = RunCli(args);
    EXPECT_EQ(r.exitCode, c.code) << Describe(r);
    EXPECT_EQ(r.err.rfind("tessaran-cli: ", 0), 0u) << r.err;
    for (const std::string& s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
    // Advice for the editor's window has no place here.
    EXPECT_EQ(r.err.find("click"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(existing), oldBytes);
    EXPECT_EQ(DirEntries(dir.path()).size(), before.size());  // no file left behind
  }
  // A directory without write permission stops the run before any work (root writes anywhere).
  if (geteuid() != 0) {
    const std::string locked = dir.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    const TCliOutcome r = RunCli({photo, "-o", locked + "/out.png"});
    EXPECT_EQ(r.exitCode, 5) << Describe(r);
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  }
}

// A save that fails halfway (the file size limit cuts the write short) leaves the existing
// output untouched and no partial file behind.
TEST(TCliEndToEndTest, FailedSaveKeepsTheExistingOutput) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  TempDir dir;
  const std::string out = dir.file("out.png");
  const std::string oldBytes = "the previous output";
  ASSERT_TRUE(testsupport::WriteFile(out, oldBytes));
  // 64 blocks of at least 512 bytes; a 256x256 PNG of a photograph is far larger.
  const TCliOutcome r = RunCli({photo, "-q", "-s", "256x256", "-r", "9", "-o", out}, "ulimit -f 64; trap '' XFSZ;");
  EXPECT_EQ(r.exitCode, 5) << Describe(r);
  EXPECT_NE(r.err.find("cannot write '" + out + "'"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out), oldBytes);
  EXPECT_EQ(DirEntries(dir.path()), std::vector<std::string>{"out.png"});
}

// Standard output that takes nothing (a full disk): the --analyze lines, the closing line
// and --help each end in a message and exit 5; the image file itself is written.
TEST(TCliEndToEndTest, FailedWriteToStandardOutputExitsWithOutputCode) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  REQUIRE_TEXTURE(photo, "stone.jpg");
  TempDir dir;
  const std::string out = dir.file("out.png");
  const std::vector<std::vector<std::string>> cases = {
      {"--analyze", photo}, {photo, "-q", "-s", "64x64", "-r", "2", "-o", out}, {"--help"}, {"--version"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    const TCliOutcome r = RunCli(args, "exec >/dev/full;");
    EXPECT_EQ(r.exitCode, 5) << Describe(r);
    EXPECT_NE(r.err.find("tessaran-cli: cannot write to standard output: No space left on device"),
              std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(Load(out));
}

// --analyze prints one JSON object per seed with what the preparation decided for the canvas
// size; the canvas size enters the seed's reference size, and --scale is used as given.
TEST(TCliEndToEndTest, AnalyzePrintsOneJsonObjectPerSeed) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  REQUIRE_TEXTURE(quilt, "quilt_t3.png");
  auto stoneImage = Load(stone), quiltImage = Load(quilt);
  ASSERT_TRUE(stoneImage && quiltImage);

  auto analyze = [](std::vector<std::string> args, std::vector<TJson>* lines) {
    args.insert(args.begin(), "--analyze");
    const TCliOutcome r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
      TJson json;
      ASSERT_TRUE(clitest::ParseJson(line, &json)) << line;
      ASSERT_EQ(json.kind, TJson::TKind::kObject) << line;
      lines->push_back(json);
    }
  };
  std::vector<TJson> big, small, scaled;
  analyze({stone, quilt}, &big);
  analyze({"-s", "512x384", stone, quilt}, &small);
  analyze({"-s", "512x384", "--scale", "50,80", stone}, &scaled);
  ASSERT_EQ(big.size(), 2u);
  ASSERT_EQ(small.size(), 2u);
  ASSERT_EQ(scaled.size(), 1u);

  const TBitmap3U8* images[2] = {stoneImage.get(), quiltImage.get()};
  const std::string files[2] = {stone, quilt};
  for (size_t i = 0; i < 2; ++i) {
    for (const TJson* j : {&big[i], &small[i]}) {
      const TJson& o = *j;
      for (const char* key : {"file", "sourceSize", "skewAngle", "quad", "straightSize", "repeatCell", "periods",
                              "needsGridPattern", "hScale", "vScale", "scaledSize", "light"})
        ASSERT_TRUE(o.Has(key)) << key;
      EXPECT_TRUE(o["light"]["on"].boolean);
      EXPECT_GE(o["light"]["removed"].number, 0.0);
      EXPECT_LE(o["light"]["removed"].number, 1.0);
      EXPECT_EQ(o["file"].text, files[i]);
      EXPECT_EQ(o["sourceSize"][0].number, images[i]->width);
      EXPECT_EQ(o["sourceSize"][1].number, images[i]->height);
      EXPECT_EQ(o["skewAngle"].kind, TJson::TKind::kNumber);
      EXPECT_LE(std::fabs(o["skewAngle"].number), 12.0);
      ASSERT_EQ(o["quad"].items.size(), 4u);
      for (const TJson& corner : o["quad"].items) ASSERT_EQ(corner.items.size(), 2u);
      EXPECT_EQ(o["repeatCell"].items.size(), 4u);
      EXPECT_EQ(o["periods"].items.size(), 2u);
      EXPECT_EQ(o["needsGridPattern"].kind, TJson::TKind::kBool);
      EXPECT_GE(o["hScale"].number, 40.0);
      EXPECT_LE(o["hScale"].number, 240.0);
      EXPECT_GE(o["scaledSize"][0].number, 1.0);
    }
    // The seed is fitted to the canvas height and never enlarged.
    EXPECT_LE(small[i]["scaledSize"][1].number, 384.0 * small[i]["vScale"].number / 100.0);
    EXPECT_LE(big[i]["scaledSize"][1].number, big[i]["straightSize"][1].number * big[i]["vScale"].number / 100.0);
  }
  EXPECT_LT(small[0]["scaledSize"][1].number, big[0]["scaledSize"][1].number);

  EXPECT_EQ(scaled[0]["hScale"].number, 50.0);
  EXPECT_EQ(scaled[0]["vScale"].number, 80.0);
  // The reference height is the canvas height (384); the width follows the seed's aspect.
  const double refHeight = std::min(384.0, scaled[0]["straightSize"][1].number);
  EXPECT_NEAR(scaled[0]["scaledSize"][1].number, refHeight * 0.8, 1.0);
}

// "Light" takes out lighting and leaves content alone: soft blobs on white (brightness that is
// the content) give the same file as --no-light, and --analyze says nothing was removed; the
// same photograph under a lighting ramp has the ramp removed entirely.
TEST(TCliEndToEndTest, LightRemovesLightingNotContent) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  TempDir dir;
  TBitmap3U8 blobs;
  ASSERT_TRUE(blobs.Create(300, 240));
  const double centres[6][3] = {{60, 50, 20}, {200, 70, 28}, {120, 170, 16}, {250, 200, 24}, {40, 200, 12}, {160, 110, 10}};
  for (int32_t y = 0; y < blobs.height; ++y)
    for (int32_t x = 0; x < blobs.width; ++x) {
      double a = 0;
      for (const auto& c : centres)
        a = std::max(a, 0.9 * std::exp(-((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1])) / (2 * c[2] * c[2])));
      uint8_t* p = blobs.PixelPtr(x, y);
      p[0] = static_cast<uint8_t>(248 - 20 * a + ((x * 7 + y * 3) % 5));
      p[1] = static_cast<uint8_t>(247 - 130 * a + ((x * 3 + y * 7) % 5));
      p[2] = static_cast<uint8_t>(245 - 80 * a);
    }
  const std::string blobsPath = dir.file("blobs.png");
  ASSERT_TRUE(blobs.SaveA(blobsPath.c_str(), kFormatPng, 0));
  auto photo = Load(stone);
  ASSERT_TRUE(photo);
  for (int32_t y = 0; y < photo->height; ++y)
    for (int32_t x = 0; x < photo->width; ++x)
      for (int32_t k = 0; k < 3; ++k) {
        uint8_t* p = photo->PixelPtr(x, y) + k;
        *p = static_cast<uint8_t>(*p * (0.5 + 0.5 * x / photo->width));
      }
  const std::string litPath = dir.file("lit.png");
  ASSERT_TRUE(photo->SaveA(litPath.c_str(), kFormatPng, 0));

  struct TCase {
    const std::string* path;
    double removed;
  } cases[] = {{&blobsPath, 0.0}, {&litPath, 1.0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(*c.path);
    const TCliOutcome r = RunCli({"--analyze", *c.path});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    TJson o;
    ASSERT_TRUE(clitest::ParseJson(r.out.substr(0, r.out.find('\n')), &o)) << r.out;
    EXPECT_EQ(o["light"]["removed"].number, c.removed) << r.out;
  }
  const std::string on = dir.file("on.png"), off = dir.file("off.png");
  ASSERT_EQ(RunCli({blobsPath, "-s", "256x256", "-r", "3", "-q", "-o", on}).exitCode, 0);
  ASSERT_EQ(RunCli({blobsPath, "-s", "256x256", "-r", "3", "-q", "--no-light", "-o", off}).exitCode, 0);
  auto a = Load(on), b = Load(off);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(SamePixels(*a, *b));
}

// --pattern: the photographs with a verified two-way repeat keep it by default, a stochastic
// one gets none, and --analyze says which period was used and why.
TEST(TCliEndToEndTest, PatternChoiceIsReportedByAnalyze) {
  REQUIRE_TEXTURE(bricks, "bricks1.jpg");
  REQUIRE_TEXTURE(paving, "paving_2k.jpg");
  REQUIRE_TEXTURE(stone, "stone.jpg");
  struct TCase {
    std::string file;
    const char* pattern;  // nullptr: no option
    const char* used;
    bool periodX, periodY;
  };
  const TCase cases[] = {
      {bricks, nullptr, "detected", true, true}, {paving, nullptr, "detected", true, true},
      {paving, "auto", "detected", true, true},  {paving, "none", "none", false, false},
      {stone, nullptr, "none", false, false},    {stone, "detected", "none", false, false},
      {stone, "51x0", "given", true, false},     {stone, "0x40", "given", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file + " " + (c.pattern ? c.pattern : "(default)"));
    std::vector<std::string> args = {"--analyze", "-s", "512x512", c.file};
    if (c.pattern) args.insert(args.begin() + 1, {"--pattern", c.pattern});
    const TCliOutcome r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    TJson o;
    ASSERT_TRUE(clitest::ParseJson(r.out.substr(0, r.out.find('\n')), &o)) << r.out;
    EXPECT_EQ(o["pattern"].text, c.used);
    EXPECT_FALSE(o["patternReason"].text.empty());
    EXPECT_FALSE(o["needsGridPattern"].boolean);
    EXPECT_EQ(o["periods"][0].number > 0, c.periodX) << o["periods"][0].number;
    EXPECT_EQ(o["periods"][1].number > 0, c.periodY) << o["periods"][1].number;
    if (c.periodX && c.periodY) {
      EXPECT_GT(o["periods"][0].number, 50.0);
    }
  }
}

// How much the columns of an image repeat: the smallest mean difference between the image and
// itself shifted across by 4 .. width/2 columns, over the median of those differences. Output
// made of a few seed strips over and over comes near 0; a varied texture stays near 1.
double ColumnRepetition(const TBitmap3U8& im) {
  std::vector<double> differences;
  for (int32_t s = 4; s <= im.width / 2; ++s) {
    double sum = 0;
    for (int32_t y = 0; y < im.height; ++y) {
      const uint8_t* row = im.RowPtr(y);
      for (int32_t x = 0; x < im.width; ++x) {
        const uint8_t* a = row + 3 * x;
        const uint8_t* b = row + 3 * ((x + s) % im.width);
        sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      }
    }
    differences.push_back(sum);
  }
  std::vector<double> sorted = differences;
  std::sort(sorted.begin(), sorted.end());
  return sorted.front() / sorted[sorted.size() / 2];
}

// A period that does not fit the photograph, forced on it, must not make the output a repeat
// of a few columns: it stays about as varied as without any period.
TEST(TCliEndToEndTest, WrongPeriodDoesNotRepeatColumns) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  TempDir dir;
  double without = 0;
  for (const char* pattern : {"none", "51x0", "61x0", "37x37"}) {
    SCOPED_TRACE(pattern);
    const std::string out = dir.file(std::string(pattern) + ".png");
    const TCliOutcome r = RunCli({stone, "--pattern", pattern, "-s", "256x256", "-r", "4", "-q", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    auto im = Load(out);
    ASSERT_TRUE(im);
    const double repetition = ColumnRepetition(*im);
    if (std::string(pattern) == "none") without = repetition;
    else EXPECT_GT(repetition, 0.6 * without);
    EXPECT_GT(repetition, 0.4);
  }
}

// The largest share of pixels equal to the pixel d columns before them, over d = 1 .. 300:
// output that repeats a few seed blocks along its length comes near 1.
double LargestShiftedEquality(const TBitmap3U8& im) {
  double largest = 0;
  for (int32_t d = 1; d <= 300 && d < im.width; ++d) {
    int64_t equal = 0;
    for (int32_t y = 0; y < im.height; ++y)
      for (int32_t x = d; x < im.width; ++x)
        equal += std::memcmp(im.PixelPtr(x, y), im.PixelPtr(x - d, y), 3) == 0;
    largest = std::max(largest, static_cast<double>(equal) / (static_cast<double>(im.height) * (im.width - d)));
  }
  return largest;
}

// Very wide, thin canvases (and a tall one, turned) are varied along their length: the seed is
// not shrunk to the thin side, where it held only a few blocks to repeat.
TEST(TCliEndToEndTest, ThinCanvasesDoNotRepeatOneBlock) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  TempDir dir;
  for (const char* size : {"16384x40", "12000x40", "2000x40", "4000x32", "4000x80", "4000x112", "48x1200"}) {
    SCOPED_TRACE(size);
    const std::string out = dir.file(std::string(size) + ".png");
    const TCliOutcome r = RunCli({stone, "-s", size, "-r", "1", "-q", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    auto im = Load(out);
    ASSERT_TRUE(im);
    TBitmap3U8 along;
    const bool tall = im->height > im->width;
    if (tall) {
      ASSERT_TRUE(along.Rotate90(90, *im));
    }
    EXPECT_LT(LargestShiftedEquality(tall ? along : *im), 0.03);
  }
}

// How much some column strip of an image repeats itself down the image: for 32-pixel strips,
// the smallest mean difference between the strip and itself moved down by 16 .. height/2 rows,
// over the median of all those differences; the smallest over the strips. A strip made of the
// same seed strip stacked over and over comes near 0.
double StackedStripRepetition(const TBitmap3U8& im) {
  const int32_t strip = 32;
  std::vector<double> all, best;
  for (int32_t x0 = 0; x0 + strip <= im.width; x0 += strip) {
    double smallest = 1e300;
    for (int32_t dy = 16; dy <= im.height / 2; ++dy) {
      double sum = 0;
      for (int32_t y = 0; y + dy < im.height; ++y) {
        const uint8_t* a = im.PixelPtr(x0, y);
        const uint8_t* b = im.PixelPtr(x0, y + dy);
        for (int32_t i = 0; i < 3 * strip; ++i) sum += std::abs(a[i] - b[i]);
      }
      sum /= static_cast<double>(im.height - dy);
      all.push_back(sum);
      smallest = std::min(smallest, sum);
    }
    best.push_back(smallest);
  }
  std::sort(all.begin(), all.end());
  return *std::min_element(best.begin(), best.end()) / all[all.size() / 2];
}

// A small seed with a verified one-way period (a crop of a photograph of bricks or cobbles) keeps its rows free against each other and does not collapse into stacked copies
// of one strip: its output repeats strips no more than the output without any period.
TEST(TCliEndToEndTest, OneWayPeriodOfASmallSeedDoesNotStackOneStrip) {
  TempDir dir;
  struct TCrop {
    const char* photo;
    int32_t side;  // the photograph resized to side x side before the centre crop
  } crops[] = {{"bricks1.jpg", 400}, {"cobblestone.jpg", 256}, {"cobblestone.jpg", 410}};
  int32_t tried = 0;
  for (const TCrop& c : crops) {
    const std::string photo = testsupport::TexturePath(c.photo);
    if (photo.empty()) continue;
    SCOPED_TRACE(std::string(c.photo) + " at " + std::to_string(c.side));
    auto source = Load(photo);
    ASSERT_TRUE(source);
    TBitmap3U8 resized, crop;
    ASSERT_TRUE(resized.ResizeTo(c.side, c.side, *source));
    ASSERT_TRUE(crop.Create(184, 124));
    crop.CopyRect({0, 0}, resized, {(c.side - 184) / 2, (c.side - 124) / 2, (c.side - 184) / 2 + 184, (c.side - 124) / 2 + 124});
    const std::string seed = dir.file("crop" + std::to_string(tried) + ".png");
    ASSERT_TRUE(crop.SaveA(seed.c_str(), kFormatPng, 0));
    const TCliOutcome a = RunCli({"--analyze", seed});
    ASSERT_EQ(a.exitCode, 0) << Describe(a);
    TJson o;
    ASSERT_TRUE(clitest::ParseJson(a.out.substr(0, a.out.find('\n')), &o)) << a.out;
    if ((o["periods"][0].number > 0) == (o["periods"][1].number > 0)) continue;  // not one-way
    ++tried;
    double sums[2] = {0, 0};  // without a period, with the automatic one
    for (int32_t k = 0; k < 2; ++k) {
      for (const char* random : {"1", "2", "3"}) {
        const std::string out = dir.file(std::to_string(k) + random + ".png");
        const TCliOutcome r =
            RunCli({seed, "--pattern", k ? "auto" : "none", "-s", "512x512", "-r", random, "-q", "-o", out});
        ASSERT_EQ(r.exitCode, 0) << Describe(r);
        auto im = Load(out);
        ASSERT_TRUE(im);
        sums[k] += StackedStripRepetition(*im);
      }
    }
    EXPECT_GT(sums[1], 0.7 * sums[0]);
  }
  EXPECT_GE(tried, 2);
}

// The mask keeps the engine away from the seed's black-masked pixels: a seed half red, half
// blue, with its red part masked, gives a canvas without red. The mask has its own size and is
// resampled to the seed's.
TEST(TCliEndToEndTest, MaskKeepsMaskedSeedPixelsOut) {
  TempDir dir;
  const std::string seedPath = dir.file("seed.png"), maskPath = dir.file("mask.png");
  TBitmap3U8 seed, mask;
  ASSERT_TRUE(seed.Create(160, 160));
  ASSERT_TRUE(mask.Create(40, 40));
  uint32_t noise = 12345;
  for (int32_t y = 0; y < 160; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      noise = noise * 1103515245u + 12345u;
      const uint8_t n = static_cast<uint8_t>((noise >> 16) & 31);
      if (x < 80) seed.SetPixel8(x, y, static_cast<uint8_t>(200 + n), 20, 20);
      else seed.SetPixel8(x, y, 20, 20, static_cast<uint8_t>(200 + n));
    }
  mask.Fill(255, 255, 255);
  mask.FillRect({0, 0, 25, 40}, 0, 0, 0);  // the red half and a margin
  ASSERT_TRUE(seed.SaveA(seedPath.c_str(), kFormatPng, 0));
  ASSERT_TRUE(mask.SaveA(maskPath.c_str(), kFormatPng, 0));

  auto redPixels = [](const TBitmap3U8& im) {
    int64_t count = 0;
    for (int32_t y = 0; y < im.height; ++y)
      for (int32_t x = 0; x < im.width; ++x) count += im.PixelPtr(x, y)[0] > im.PixelPtr(x, y)[2] + 60;
    return count;
  };
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "unmasked");
    const std::string out = dir.file(masked ? "masked.png" : "plain.png");
    std::vector<std::string> args = {seedPath, "--no-light", "-s", "192x192", "-r", "11", "-q", "-o", out};
    if (masked) args.insert(args.begin() + 1, {"--mask", maskPath});
    const TCliOutcome r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    auto im = Load(out);
    ASSERT_TRUE(im);
    if (masked) {
      EXPECT_EQ(redPixels(*im), 0);
    } else {
      EXPECT_GT(redPixels(*im), 192 * 192 / 10);
    }
  }
}

// Ctrl+C while the inputs are read ends the run at once; during the generation it stops the
// job through its abort flag and joins it. Either way the exit code is 130 and nothing is
// written.
// Waits until the process catches SIGINT (its handler is installed), up to timeoutMs. Starting
// the program takes a few hundred milliseconds on a busy machine.
bool WaitUntilCatchingSigint(pid_t pid, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.compare(0, 7, "SigCgt:") == 0 &&
          (std::strtoull(line.c_str() + 7, nullptr, 16) & (1ull << (SIGINT - 1))) != 0)
        return true;
    usleep(10 * 1000);
  }
  return false;
}

TEST(TCliEndToEndTest, InterruptStopsWithoutWriting) {
  REQUIRE_TEXTURE(photo, "paving_2k.jpg");
  TempDir dir;
  for (const bool generating : {false, true}) {
    SCOPED_TRACE(generating ? "generating" : "reading");
    const std::string out = dir.file("big.png");
    clitest::TCliChild child({photo, "-s", "2048x2048", "-r", "2", "-o", out});
    ASSERT_TRUE(child.Started());
    if (generating) {
      ASSERT_TRUE(child.WaitForError("tessaran-cli: 10%", 120000));
    } else {
      ASSERT_TRUE(WaitUntilCatchingSigint(child.Pid(), 30000));
      usleep(50 * 1000);  // well inside the reading and analysis of the 2048 x 2048 seed
    }
    ASSERT_EQ(kill(child.Pid(), SIGINT), 0);
    const TCliOutcome r = child.Finish();
    EXPECT_EQ(r.exitCode, 130) << Describe(r);
    EXPECT_NE(r.err.find("tessaran-cli: interrupted; nothing was written"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("tessaran-cli: 100%"), std::string::npos) << r.err;
    EXPECT_FALSE(PathExists(out));
    EXPECT_TRUE(DirEntries(dir.path()).empty());
  }
}

// The hidden temporary file of a save in progress in dir, or "".
std::string TemporaryFileIn(const std::string& dir) {
  for (const std::string& name : DirEntries(dir))
    if (name.size() > 4 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0) return name;
  return {};
}

// SIGINT, SIGTERM or SIGHUP while the output is being written: the exit code of the signal,
// the old output byte for byte, and no temporary file. The signal is sent once the save's
// temporary file exists; a run whose save ended before the signal landed is tried again.
TEST(TCliEndToEndTest, SignalDuringSaveKeepsTheOldOutput) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  TempDir dir;
  const std::string out = dir.file("out.png");
  const std::string oldBytes = "the previous output";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      ASSERT_TRUE(testsupport::WriteFile(out, oldBytes));
      clitest::TCliChild child({photo, "-s", "4096x4096", "-r", "6", "-o", out});
      ASSERT_TRUE(child.Started());
      ASSERT_TRUE(child.WaitForError("tessaran-cli: 100%", 120000));
      bool saving = false;
      for (int waited = 0; waited < 20000 && !saving; waited += 2) {
        saving = !TemporaryFileIn(dir.path()).empty();
        if (!saving) usleep(2000);
      }
      if (saving) {
        ASSERT_EQ(kill(child.Pid(), signal), 0);
      }
      const TCliOutcome r = child.Finish();
      if (!saving || r.exitCode == 0 || r.err.find("interrupted after") != std::string::npos) continue;  // too late
      landed = true;
      EXPECT_EQ(r.exitCode, signal == SIGINT ? 130 : 128 + signal) << Describe(r);
      EXPECT_NE(r.err.find("tessaran-cli: interrupted; nothing was written"), std::string::npos) << r.err;
      EXPECT_EQ(ReadFile(out), oldBytes);
      EXPECT_EQ(DirEntries(dir.path()), std::vector<std::string>{"out.png"});
    }
    EXPECT_TRUE(landed) << "no signal landed during the save";
  }
}

}  // namespace

namespace {

// Any name the system accepts is read, written and reported; control bytes and bytes that are
// not UTF-8 never reach the terminal raw.
TEST(TCliEndToEndTest, NamesThatAreNotUtf8AreUsedAndShownEscaped) {
  REQUIRE_TEXTURE(photo, "stone.jpg");
  TempDir dir;
  const std::string seed = dir.file("st\xff" "one\x1b[2J.jpg");
  {
    std::ifstream in(photo, std::ios::binary);
    std::ofstream copy(seed, std::ios::binary);
    copy << in.rdbuf();
  }
  const std::string out = dir.file("out\xfe\x07.png");
  const TCliOutcome r = RunCli({seed, "-s", "64x64", "-r", "3", "-q", "-o", out});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(Load(out));
  EXPECT_NE(r.out.find("out\\xfe\\x07.png: 64x64"), std::string::npos) << r.out;
  const TCliOutcome analysis = RunCli({"--analyze", seed});
  ASSERT_EQ(analysis.exitCode, 0) << Describe(analysis);
  EXPECT_NE(analysis.out.find("st\\udcffone\\u001b[2J.jpg"), std::string::npos) << analysis.out;
  const TCliOutcome missing = RunCli({dir.file("gone\x1b\xff.png"), "-q", "-o", dir.file("x.png")});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find("gone\\x1b\\xff.png"), std::string::npos) << missing.err;
  for (const TCliOutcome* o : {&r, &analysis, &missing})
    EXPECT_EQ((o->out + o->err).find('\x1b'), std::string::npos) << "a raw escape byte reached the terminal";
}

}  // namespace
