/*
 * Spawns the CLI with its standard output and error on pipes and its input from /dev/null,
 * optionally through /bin/sh -c with a prefix that then execs the program. Pump polls the open
 * read ends, appends what arrives to outcome_, and closes a stream at end of file. WaitForError
 * and Finish both drive Pump, and Finish then reaps the exit status. The destructor kills and
 * reaps any child not yet finished.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace clitest {

const char* CliPath() { return TESSARAN_CLI_PATH; }

namespace {

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  // Each quote becomes '\'' inside single quotes, so it's turns into 'it'\''s'.
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

TCliChild::TCliChild(const std::vector<std::string>& args, const std::string& shellPrefix) {
  int outPipe[2], errPipe[2];
  // On failure pid_ stays -1, so Started() reports false.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return;
  }
  std::vector<std::string> argv;
  if (shellPrefix.empty()) {
    argv.push_back(CliPath());
    argv.insert(argv.end(), args.begin(), args.end());
  } else {
    // exec makes the shell become the CLI, so pid_'s exit status and signal are the program's own.
    std::string command = shellPrefix + " exec " + ShellQuote(CliPath());
    for (const std::string& a : args) command += " " + ShellQuote(a);
    argv = {"/bin/sh", "-c", command};
  }
  std::vector<char*> raw;
  // These pointers refer into argv, which must stay alive until posix_spawn has returned.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child starts with default signal actions, whatever the test runner set.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (posix_spawn(&pid_, raw[0], &actions, &attr, raw.data(), environ) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must be closed, or reads would never see end of file once the child
  // exits.
  close(outPipe[1]);
  close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
}

TCliChild::~TCliChild() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Waiting after the kill reaps the child so no zombie is left.
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

bool TCliChild::Pump(int timeoutMs) {
  pollfd fds[2];
  int n = 0;
  if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
  if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
  if (n == 0) return false;
  // A timeout returns true because streams are still open; callers recheck their own deadline.
  if (poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return true;
  for (int i = 0; i < n; ++i) {
    // POLLHUP is included so the final zero-byte read happens and the stream gets closed.
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[4096];
    const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    const bool isOut = fds[i].fd == outFd_;
    if (got > 0) {
      (isOut ? outcome_.out : outcome_.err).append(buffer, static_cast<size_t>(got));
    } else {
      close(fds[i].fd);
      (isOut ? outFd_ : errFd_) = -1;
    }
  }
  return true;
}

bool TCliChild::WaitForError(const std::string& text, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (outcome_.err.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Pump returns false only once both streams have closed.
    if (left.count() <= 0 || !Pump(static_cast<int>(left.count()))) return false;
  }
  return true;
}

TCliOutcome TCliChild::Finish() {
  while (Pump(-1)) {
  }
  if (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) {
      // exitCode stays -1 unless the child exited normally.
      if (WIFEXITED(status)) outcome_.exitCode = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) outcome_.signal = WTERMSIG(status);
    }
    pid_ = -1;
  }
  return outcome_;
}

TCliOutcome RunCli(const std::vector<std::string>& args, const std::string& shellPrefix) {
  TCliChild child(args, shellPrefix);
  if (!child.Started()) return {};
  return child.Finish();
}

}  // namespace clitest
