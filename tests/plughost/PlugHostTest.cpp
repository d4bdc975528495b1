// The real module in the test host: resource, exports, the selectors' results and memory, and the
// pixels the host gets back, for every mode and depth.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "plughost/HostProcess.h"
#include "plughost/TPluginModule.h"
#include "plugin/ExpectedResource.h"
#include "support/TestSupport.h"

using namespace hosttest;

namespace {

// Each test gets a fresh temporary HOME, so settings files written by one test never reach
// another.
class PlugHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (PrivateDisplay().empty()) GTEST_SKIP() << "no Xvfb";
    image_ = TexturePath("grass_grey.png");  // 512 x 512
    if (image_.empty()) GTEST_SKIP() << "test photograph grass_grey.png not found";
  }
  THostOutcome Run(const std::vector<std::string>& args, bool display = true) {
    return RunHost(args, image_, home_.path(), display);
  }
  static std::string TexturePath(const std::string& name) { return testsupport::TexturePath(name); }
  std::string image_;
  testsupport::TempDir home_;
};

// Every suite acquired must be released and every handle made disposed, with none released or
// disposed that was not handed out. Counts missing on both sides compare equal, but a missing
// bad_releases or bad_disposals reads -99999 and fails.
void ExpectBalanced(const THostOutcome& o) {
  EXPECT_EQ(o.Int("suites_acquired"), o.Int("suites_released"));
  EXPECT_EQ(o.Int("bad_releases"), 0);
  EXPECT_EQ(o.Int("handles_made"), o.Int("handles_disposed"));
  EXPECT_EQ(o.Int("bad_disposals"), 0);
  EXPECT_EQ(o.err.find("assertion failed"), std::string::npos) << o.err;
}

}  // namespace

TEST(PlugModuleTest, ExportsOnlyItsEntryAndResourceAndStaysLoaded) {
  // nm prints address, type and name for each defined dynamic symbol; the module must export
  // exactly these two names.
  FILE* pipe = popen((std::string("nm -D --defined-only ") + ModulePath()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  pclose(pipe);
  EXPECT_EQ(names, (std::set<std::string>{"PluginMain", "PluginResource"}));

  void* module = dlopen(ModulePath(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  dlclose(module);
  // RTLD_NOLOAD succeeds only when the module is still resident, so this checks that dlclose did
  // not unload it.
  EXPECT_NE(dlopen(ModulePath(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(PlugModuleTest, ResourceIsByteExactAndNamesTheEntryPoint) {
  TPluginModule module;
  std::string error;
  ASSERT_TRUE(module.Load(ModulePath(), error)) << error;
  EXPECT_EQ(module.ResourceBytes(), resourcetest::ExpectedPropertyList());
  EXPECT_NE(module.Entry(), nullptr);
}

TEST_F(PlugHostTest, CancelAndCloseBoxReturnTheInput) {
  // Cancel, then the close box in 16-bit with alpha and padded rows, then in CMYK with padded
  // output and a selected rect; each must report continue -128 and leave every output byte as it
  // was.
  const std::vector<std::vector<std::string>> cases = {
      {"--answer", "cancel"},
      {"--answer", "close", "--depth", "16", "--alpha", "pattern", "--pad", "3"},
      {"--answer", "close", "--mode", "cmyk", "--out-pad", "5", "--rect", "10,20,120,100"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const THostOutcome o = Run(args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.Int("continue"), -128);
    EXPECT_EQ(o.Int("output_differs"), 0);
    EXPECT_EQ(o.Int("changed_inside") + o.Int("changed_outside"), 0);
    ExpectBalanced(o);
  }
}

// Done without generating: every pixel comes back bit for bit, in every mode and depth, with and
// without transparency, tight and padded rows.
TEST_F(PlugHostTest, DoneKeepsEveryPixelNotGenerated) {
  const std::vector<std::pair<std::string, std::string>> modes = {
      {"gray", "8"}, {"rgb", "8"}, {"cmyk", "8"}, {"hsl", "8"}, {"hsb", "8"}, {"duotone", "8"}, {"lab", "8"},
      {"gray", "16"}, {"rgb", "16"}, {"cmyk", "16"}, {"lab", "16"}};
  int variant = 0;
  for (const auto& [mode, depth] : modes) {
    std::vector<std::string> args{"--answer", "done", "--mode", mode, "--depth", depth, "--rect", "7,9,150,120"};
    // Even variants add an alpha pattern and variants whose remainder by 3 is not 1 pad the rows:
    // variant 0 gets alpha and 1 byte of padding, 1 neither, 2 alpha and 3 bytes, 4 alpha only, so
    // all four combinations occur.
    if (variant % 2 == 0) args.insert(args.end(), {"--alpha", "pattern"});
    if (variant % 3 != 1) args.insert(args.end(), {"--pad", std::to_string(variant + 1), "--out-pad", "2"});
    ++variant;
    SCOPED_TRACE(::testing::PrintToString(args));
    const THostOutcome o = Run(args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.Int("continue"), 0);
    EXPECT_EQ(o.Int("output_differs"), 0);
    EXPECT_EQ(o.Int("changed_inside"), 0);
    EXPECT_EQ(o.Int("changed_outside"), 0);
    ExpectBalanced(o);
  }
}

TEST_F(PlugHostTest, SmallAreaIsRefusedBeforeTheDialog) {
  // Rects are left, top, right, bottom: the first is 31 x 500 and the second 497 x 31, each one
  // pixel short of 32 in one direction.
  for (const char* rect : {"0,0,31,500", "3,0,500,31"}) {
    const THostOutcome o = Run({"--answer", "done", "--rect", rect, "--parameters", "handle"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.Int("continue"), -128);  // the dialog would have answered Done
    EXPECT_NE(o.err.find("message: Image area too small: Tessaran can only generate image areas with a size of "
                         "at least 32x32 pixels."),
              std::string::npos)
        << o.err;
    ExpectBalanced(o);
  }
}

TEST_F(PlugHostTest, ModesWithoutConversion) {
  // Without --force the host itself exits 3 and the result is not checked; with --force, or when
  // the colour suite is withheld, the module runs and must end with continue -30900 and say why.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    int result;
  } cases[] = {
      {{"--mode", "indexed"}, 3, 0},
      {{"--mode", "indexed", "--force"}, 0, -30900},
      {{"--mode", "duotone", "--depth", "16"}, 3, 0},
      {{"--mode", "duotone", "--depth", "16", "--force", "--alpha", "pattern"}, 0, -30900},
      {{"--mode", "gray", "--no-color-suite", "--alpha", "pattern"}, 0, -30900},
      {{"--mode", "cmyk", "--no-color-suite"}, 0, -30900},
      {{"--mode", "lab", "--depth", "16", "--no-color-suite"}, 0, -30900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--answer", "done"});
    const THostOutcome o = Run(args);
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(o.Int("continue"), c.result);
      // The filter says why it ends.
      EXPECT_NE(o.err.find("message: Cannot edit this document"), std::string::npos) << o.err;
      ExpectBalanced(o);
    }
  }
}

TEST_F(PlugHostTest, UsageErrorsAreRefusedBeforeTheModuleRuns) {
  // Badly formed answers and rects: an upper-case name, a negative seed, a seed beyond 32 bits, a
  // trailing '@' with no number, an unknown word, five or three numbers and a trailing letter.
  // Each must end with exit code 1 before any selector report, naming the option in error.
  const std::vector<std::string> cases[] = {
      {"--answer", "Generate:1"},      {"--answer", "generate:-5"}, {"--answer", "generate:99999999999"},
      {"--answer", "done@"},           {"--answer", "ok"},          {"--rect", "10,10,50,50,99"},
      {"--rect", "10,10,50"},          {"--rect", "10,10,50,50x"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const THostOutcome o = Run(args);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_FALSE(o.Has("selectors")) << o.out;
    EXPECT_NE(o.err.find("bad " + args[0]), std::string::npos) << o.err;
  }
  // The forms the dialog understands still run.
  for (const char* answer : {"cancel@1", "generate:4294967295@0"}) {
    const THostOutcome o = Run({"--answer", answer, "--rect", "0,0,20,20"});
    EXPECT_EQ(o.exitCode, 0) << answer << o.err;
  }

  const THostOutcome help = RunHostArgs({"--help"}, home_.path());
  EXPECT_EQ(help.exitCode, 0);
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(help.out.rfind("usage: tessaran-plughost", 0), 0u) << help.out;
  EXPECT_TRUE(help.err.empty()) << help.err;
  const THostOutcome none = RunHostArgs({}, home_.path());
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("usage:"), std::string::npos);
}

TEST_F(PlugHostTest, ParametersAreLeftToTheirOwner) {
  const THostOutcome handle = Run({"--answer", "cancel", "--parameters", "handle"});
  // A handle given by the host is made and disposed once each; in the foreign case the parameters
  // must be kept, not disposed.
  EXPECT_EQ(handle.Int("handles_made"), 1);
  EXPECT_EQ(handle.Int("handles_disposed"), 1);
  ExpectBalanced(handle);
  const THostOutcome foreign = Run({"--answer", "cancel", "--parameters", "foreign"});
  EXPECT_EQ(foreign.Int("foreign_kept"), 1);
  ExpectBalanced(foreign);
}

TEST_F(PlugHostTest, WithoutADisplayTheFilterReportsTheHostInsufficient) {
  // No DISPLAY: the module ends with -30900 and leaves the output untouched.
  const THostOutcome o = Run({}, false);
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.Int("continue"), -30900);
  EXPECT_EQ(o.Int("output_differs"), 0);
  ExpectBalanced(o);
}

// The dialog opens at 85 percent of the screen, centred, the first time, and its placement is kept
// under the plug-in's own name for the next use.
TEST_F(PlugHostTest, PlacementIsKeptUnderThePluginsName) {
  // A person answers after the window has settled in its place; so does this test.
  const THostOutcome o = Run({"--answer", "cancel@500", "--window", "--about"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.Int("result"), 0);  // about
  EXPECT_NE(o.err.find("message: About Tessaran"), std::string::npos);
  std::ifstream stored(home_.file(".Tessaran"));
  ASSERT_TRUE(stored.good());
  std::stringstream text;
  text << stored.rdbuf();
  // 85 percent of 1280 is 1088 and (1280 - 1088) / 2 = 96; 85 percent of 1024 is 870.4, stored as
  // 870.
  EXPECT_NE(text.str().find("WindowPosX=96"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("WindowWidth=1088"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("WindowHeight=870"), std::string::npos) << text.str();
  std::ifstream standalone(home_.file(".TessaranApp"));
  // The placement goes only to .Tessaran; no .TessaranApp file may appear.
  EXPECT_FALSE(standalone.good());
}

// A stored placement off the screen or larger than it (a display gone, a damaged file) opens the
// dialog on the screen, and that is what is stored again.
TEST_F(PlugHostTest, AStoredPlacementOffTheScreenIsBroughtBack) {
  // The first placement lies far off the screen; the second is larger than it.
  const char* stored[] = {"WindowPosX=-30000\nWindowPosY=-30000\nWindowWidth=600\nWindowHeight=500\n",
                          "WindowPosX=100\nWindowPosY=50\nWindowWidth=32767\nWindowHeight=32767\n"};
  for (const char* text : stored) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(testsupport::WriteFile(home_.file(".Tessaran"), text));
    const THostOutcome o = Run({"--answer", "cancel@300", "--window"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::ifstream in(home_.file(".Tessaran"));
    std::map<std::string, int> values;
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      // Only lines beginning with "Window" are read, and exactly four must remain.
      if (eq != std::string::npos && line.compare(0, 6, "Window") == 0) values[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    }
    ASSERT_EQ(values.size(), 4u);
    const int x = values["WindowPosX"], y = values["WindowPosY"], w = values["WindowWidth"], h = values["WindowHeight"];
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 1280) << x << " " << w;
    EXPECT_LE(y + h, 1024) << y << " " << h;
  }
}

namespace {

std::string FileText(const std::string& path) {
  // Binary mode keeps the image bytes exactly as written, so two outputs compare byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// A host that answers the dialog itself: the editor takes the last seeds without asking, generates
// the selected area with the given random seed and hands it back; nothing outside the area changes,
// and the same random seed gives the same pixels.
TEST_F(PlugHostTest, GenerateWithTheLastSeedsFillsTheAreaOnly) {
  const std::string stone = TexturePath("stone.jpg");
  if (stone.empty()) GTEST_SKIP() << "test photograph stone.jpg not found";
  {
    // One stored seed, the stone photograph, is what the unattended dialog generates from.
    std::ofstream settings(home_.file(".Tessaran"));
    settings << "LastSeedFilename0=" << stone << "\n";
  }
  const std::vector<std::pair<std::string, std::string>> modes = {
      {"rgb", "8"}, {"gray", "8"}, {"cmyk", "8"}, {"hsl", "8"}, {"hsb", "8"}, {"duotone", "8"}, {"lab", "8"},
      {"gray", "16"}, {"rgb", "16"}, {"cmyk", "16"}, {"lab", "16"}};
  std::string first;
  int variant = 0;
  for (const auto& [mode, depth] : modes) {
    std::vector<std::string> args{"--answer", "generate:42", "--mode", mode, "--depth", depth, "--rect",
                                  "40,30,240,190"};
    if (variant % 2 == 0) args.insert(args.end(), {"--alpha", "pattern"});
    if (variant % 3 != 1) args.insert(args.end(), {"--pad", std::to_string(variant + 1), "--out-pad", "2"});
    ++variant;
    // The first case runs twice: the same random seed must give the same pixels.
    for (int run = 0; run < (variant == 1 ? 2 : 1); ++run) {
      SCOPED_TRACE(::testing::PrintToString(args));
      const std::string out = home_.file("out" + std::to_string(run) + ".png");
      std::vector<std::string> withOutput = args;
      withOutput.insert(withOutput.end(), {"-o", out});
      const THostOutcome o = Run(withOutput);
      ASSERT_EQ(o.exitCode, 0) << o.err;
      EXPECT_EQ(o.Int("continue"), 0) << o.err;
      // The area is 200 x 160 = 32000 pixels; more than half must change.
      EXPECT_GT(o.Int("changed_inside"), 200 * 160 / 2) << o.err;
      EXPECT_EQ(o.Int("changed_outside"), 0);
      ExpectBalanced(o);
      if (variant != 1) continue;
      const std::string pixels = FileText(out);
      ASSERT_FALSE(pixels.empty());
      if (run == 0) first = pixels;
      else EXPECT_TRUE(pixels == first) << "the same random seed gave different pixels";
    }
  }
}

// Without stored seeds an unattended dialog has nothing to generate from: it says so and cancels.
TEST_F(PlugHostTest, GenerateWithoutSeedsCancels) {
  // The fresh home has no settings file, so no seeds are stored.
  const THostOutcome o = Run({"--answer", "generate:42", "--rect", "0,0,100,100"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.Int("output_differs"), 0);
  EXPECT_NE(o.err.find("To Generate, please add a seed image first"), std::string::npos) << o.err;
  ExpectBalanced(o);
}
