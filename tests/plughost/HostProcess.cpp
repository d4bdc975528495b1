/*
 * Starts the plug-in test host as a child process with a chosen HOME and DISPLAY, collects its
 * standard output and error through pipes, and turns every key=value word of the output into
 * THostOutcome::values. The Xvfb server is a function-local static, started on the first call to
 * PrivateDisplay and kept for the rest of the test program; RunHostArgs asks for it before
 * forking, even for runs without a display.
 */
#include "plughost/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "ui/XvfbServer.h"

namespace hosttest {
namespace {

// Reads both streams to their ends.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
  // Both pipes are drained together so the child never blocks on one full pipe while the other is
  // read. A read of 0 or an error retires that descriptor by setting it to -1, which poll skips.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

const std::string& PrivateDisplay() {
  static XvfbServer server;
  // The start result is not checked here; tests look at the display name instead.
  static const bool started = server.Start(1280, 1024);
  (void)started;
  return server.display();
}

const char* ModulePath() { return TESSARAN_PLUGIN_PATH; }

int THostOutcome::Int(const std::string& key) const {
  const auto it = values.find(key);
  // A missing key gives -99999, so a check that compares two absent counts passes, while one
  // against a real number fails.
  return it == values.end() ? -99999 : std::atoi(it->second.c_str());
}

THostOutcome RunHost(const std::vector<std::string>& args, const std::string& image, const std::string& home,
                     bool display) {
  std::vector<std::string> all{ModulePath(), image};
  all.insert(all.end(), args.begin(), args.end());
  return RunHostArgs(all, home, display);
}

THostOutcome RunHostArgs(const std::vector<std::string>& args, const std::string& home, bool display) {
  const std::string& screen = PrivateDisplay();
  THostOutcome outcome;
  int outPipe[2], errPipe[2];
  // When a pipe cannot be made, the outcome keeps exitCode -1 and no output.
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return outcome;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    setenv("HOME", home.c_str(), 1);
    // Clearing these keeps values in the runner's own environment from reaching the host.
    unsetenv("TESSARAN_PLUG_ANSWER");
    if (display) setenv("DISPLAY", screen.c_str(), 1);
    else unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> all{TESSARAN_PLUGHOST_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The strings in all live until execv replaces the process, so their buffers serve as argv.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // When execv fails, _exit ends the copy of the test program without running its exit handlers.
    _exit(127);
  }
  // The parent closes its write ends, so end of file arrives once the child exits; otherwise
  // ReadBoth would wait forever.
  close(outPipe[1]);
  close(errPipe[1]);
  ReadBoth(outPipe[0], errPipe[0], outcome.out, outcome.err);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A host ended by a signal reports -1.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(outcome.out);
  std::string word;
  // Words are split on any whitespace, and each word with '=' is split at its first '=':
  // "continue=0 changed_inside=31000" gives two entries.
  while (lines >> word) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) outcome.values[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return outcome;
}

}  // namespace hosttest
