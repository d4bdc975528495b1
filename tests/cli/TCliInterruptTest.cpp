// A signal at each step of replacing the output: the handler removes a temporary file that has
// not replaced the output yet, and says "nothing was written" only when that is true.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/TCliInterrupt.h"
#include "support/TestSupport.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::TempDir;

// How far the save got when the signal arrives.
enum class TStep { kCreating, kTemporary, kReplacingBeforeRename, kReplacingAfterRename, kReplaced, kRenameFailed };

struct TCase {
  const char* name;
  TStep step;
  int signal;
  int exitCode;
  const char* message;
  const char* outputAfter;
};

// Runs in the child: a save of "new" over "old" that stops at step, then the signal (at
// kCreating it comes before the watch learns the file's name).
void SaveUntil(const std::string& temp, const std::string& out, TStep step, int signal) {
  TCliInterrupt interrupt;
  interrupt.SetOutputName("out.png");
  interrupt.SetImmediate(true);
  interrupt.Creating();
  if (!testsupport::WriteFile(temp, "new")) std::_Exit(90);
  if (step == TStep::kCreating) raise(signal);  // the file exists, its name not yet known
  interrupt.TemporaryFile(temp.c_str());
  if (step != TStep::kTemporary) interrupt.Replacing();
  const bool rename = step == TStep::kReplacingAfterRename || step == TStep::kReplaced;
  if (rename && std::rename(temp.c_str(), out.c_str()) != 0) std::_Exit(91);
  if (step == TStep::kReplaced) interrupt.Replaced();
  if (step == TStep::kRenameFailed) interrupt.TemporaryFile(temp.c_str());
  raise(signal);
  std::_Exit(92);
}

TEST(TCliInterruptTest, SignalDuringTheSaveTellsWhetherTheOutputWasReplaced) {
  const char* nothing = "interrupted; nothing was written";
  const char* written = "interrupted after 'out.png' was written";
  const TCase cases[] = {
      {"temporary file being created", TStep::kCreating, SIGTERM, 143, nothing, "old"},
      {"temporary file being written", TStep::kTemporary, SIGINT, 130, nothing, "old"},
      {"replacing, rename not yet done", TStep::kReplacingBeforeRename, SIGTERM, 143, nothing, "old"},
      {"replacing, rename done", TStep::kReplacingAfterRename, SIGINT, 130, written, "new"},
      {"replaced", TStep::kReplaced, SIGHUP, 129, written, "new"},
      {"rename failed", TStep::kRenameFailed, SIGINT, 130, nothing, "old"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string out = dir.file("out.png");
    const std::string temp = dir.file(".out.png.1.tmp");
    ASSERT_TRUE(testsupport::WriteFile(out, "old"));
    EXPECT_EXIT(SaveUntil(temp, out, c.step, c.signal), testing::ExitedWithCode(c.exitCode), c.message);
    EXPECT_EQ(ReadFile(out), c.outputAfter);
    EXPECT_FALSE(PathExists(temp));
  }
}

}  // namespace
