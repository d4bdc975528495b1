#pragma once
// Runs the tessaran-cli program in a child process with its output streams captured.
#include <sys/types.h>

#include <string>
#include <vector>

namespace clitest {

// Path of the program under test.
const char* CliPath();

struct TCliOutcome {
  int exitCode = -1;  // -1 when the child did not exit normally
  int signal = 0;     // the signal that ended it, if any
  std::string out, err;
};

// A started child: its pid and the read ends of its standard output and error.
class TCliChild {
public:
  // Starts CliPath() with args; shell, when given, is a /bin/sh prefix run before an exec
  // of the program (e.g. "ulimit -f 8; trap '' XFSZ;").
  explicit TCliChild(const std::vector<std::string>& args, const std::string& shellPrefix = "");
  ~TCliChild();
  TCliChild(const TCliChild&) = delete;
  TCliChild& operator=(const TCliChild&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Reads until text appears in the error stream or the streams end (returns whether it
  // appeared); timeoutMs limits the wait.
  bool WaitForError(const std::string& text, int timeoutMs);
  // Reads the streams to their end and reaps the child.
  TCliOutcome Finish();

private:
  bool Pump(int timeoutMs);

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  TCliOutcome outcome_;
};

// Runs the program to its end.
TCliOutcome RunCli(const std::vector<std::string>& args, const std::string& shellPrefix = "");

}  // namespace clitest
