/*
 * Checks that TSaveSignalGuard, passed to WriteFileReplacing, leaves the right file behind when a
 * save is cut short by a signal, and that the process still dies by that signal. A forked child
 * raises the signal either inside the write callback or after the save returns. The parent then
 * checks the exit status, the directory listing and the target's bytes. A second test checks that
 * the guard swaps the SIGTERM handler while it lives and puts the earlier one back when it leaves
 * scope.
 */
#include "app/TSaveSignalGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/image/ImageFileWriter.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  // Sorting makes the comparison independent of the order the directory is read in.
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a save under a guard in a child process that receives signal while the save writes its
// temporary file (afterRename false) or once the new file is in place; returns how the child ended.
int SaveInterrupted(const std::string& target, int signal, bool afterRename) {
  const pid_t child = fork();
  if (child == 0) {
    TSaveSignalGuard guard;
    const bool saved = WriteFileReplacing(target.c_str(), [signal, afterRename](std::FILE* file) {
      std::fputs("NEW DATA", file);
      // Flushing first puts the bytes in the file, so a leftover temporary would show up in the
      // listing.
      std::fflush(file);
      if (!afterRename) raise(signal);
      return true;
    }, &guard);
    // Raising only after a successful save is what makes the target's new contents a fair
    // expectation.
    if (saved && afterRename) raise(signal);
    // If the signal failed to end the child, it exits normally, and WIFSIGNALED fails in the
    // parent.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(TSaveSignalGuard, ASignalDuringASaveRemovesTheTemporaryFileAndStillEndsTheProgram) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool afterRename : {false, true}) {
      SCOPED_TRACE(std::to_string(signal) + (afterRename ? " after the rename" : " while writing"));
      testsupport::TempDir dir;
      const std::string target = dir.file("out.png");
      ASSERT_TRUE(testsupport::WriteFile(target, "OLD"));
      const int status = SaveInterrupted(target, signal, afterRename);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signal);
      // Only out.png must remain, so no temporary file may be left in the directory in either
      // case.
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.png"});
      EXPECT_EQ(ReadAll(target), afterRename ? "NEW DATA" : "OLD");
    }
  }
}

TEST(TSaveSignalGuard, TheHandlersBeforeComeBack) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    TSaveSignalGuard guard;
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
