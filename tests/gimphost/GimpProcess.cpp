/*
 * Runs GIMP in a throw-away home for the host tests and collects what it prints. TGimpHome's
 * constructor builds a GIMP 2.10 configuration folder that links the plug-in under test, a few
 * system plug-ins and Script-Fu's start files, and points gimprc at them. Run forks GIMP with that
 * HOME, passes each Script-Fu command as a -b argument followed by a quit, and reads both output
 * streams until they close or the timeout passes. TGimpResult counts GIMP's per-command report
 * lines, and BatchSucceeded turns a result into a gtest assertion.
 */
#include "gimphost/GimpProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

namespace gimptest {
namespace {

constexpr const char* kSystemPlugins = "/usr/lib/gimp/2.0/plug-ins";
constexpr const char* kSystemScripts = "/usr/share/gimp/2.0/scripts";

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Counts matches that do not overlap: "aa" occurs twice in "aaaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Creates each ancestor after the leading slash, then the path itself. mkdir errors are ignored,
// so folders that already exist are fine; "/t/x/y" makes "/t", "/t/x" and "/t/x/y".
void MakeFolders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), 0700);
  mkdir(path.c_str(), 0700);
}

// Reads both streams to their ends or until the deadline; false on the deadline.
bool ReadBoth(int outFd, int errFd, std::string& out, std::string& err, std::chrono::steady_clock::time_point end) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // A poll timeout or interruption just loops back to check the deadline.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR are included so a closed pipe is read once more and gives its end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // On end of file or a read error the stream is done; -1 makes poll skip it.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

}  // namespace

// GIMP prints one such line per -b command; both streams are searched.
int TGimpResult::Succeeded() const { return Count(err + out, "batch command executed successfully"); }
int TGimpResult::Failed() const { return Count(err + out, "batch command experienced an execution error"); }

TGimpHome::TGimpHome() {
  // GIMP 2.10 takes a plug-in from a folder of its own when the program has the folder's name.
  const std::string config = home_.path() + "/.config/GIMP/2.10";
  const std::string plugins = config + "/plug-ins";
  MakeFolders(plugins + "/tessaran");
  MakeFolders(config + "/scripts");
  // A failed link records a gtest failure, but construction goes on.
  if (symlink(TESSARAN_GIMP_PLUGIN, (plugins + "/tessaran/tessaran").c_str()) != 0)
    ADD_FAILURE() << "cannot link the plug-in";
  // A new home makes GIMP ask every plug-in it finds what it offers, and Script-Fu reads a few
  // hundred scripts: the runs see only the plug-ins they use and Script-Fu's own start files.
  for (const char* name : {"script-fu", "file-jpeg", "file-png", "file-tiff", "file-glob"}) {
    const std::string system = std::string(kSystemPlugins) + "/" + name;
    if (symlink(system.c_str(), (plugins + "/" + name).c_str()) != 0) ADD_FAILURE() << "cannot link " << system;
  }
  for (const char* name : {"script-fu.init", "script-fu-compat.init", "plug-in-compat.init"}) {
    const std::string system = std::string(kSystemScripts) + "/" + name;
    if (symlink(system.c_str(), (config + "/scripts/" + name).c_str()) != 0) ADD_FAILURE() << "cannot link " << system;
  }
  // Limits the plug-in and script search to this home's folders; GIMP expands ${gimp_dir}.
  testsupport::WriteFile(config + "/gimprc", "(plug-in-path \"${gimp_dir}/plug-ins\")\n"
                                             "(script-fu-path \"${gimp_dir}/scripts\")\n");
}

TGimpResult TGimpHome::Run(const std::vector<std::string>& commands, const std::string& display,
                           const std::map<std::string, std::string>& env, int timeoutSeconds) const {
  TGimpResult result;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    // Its own process group lets the parent kill GIMP and every plug-in it started with one
    // kill(-pid).
    setpgid(0, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    setenv("HOME", home_.path().c_str(), 1);
    // Caller-given env is applied after these lines and overrides them. Without WAYLAND_DISPLAY
    // the toolkit uses the given X display, or none.
    unsetenv("TESSARAN_PLUG_ANSWER");
    unsetenv("WAYLAND_DISPLAY");
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
    // The colour library picks among conversions of slightly different rounding by timing them, and
    // remembers its pick in the home folder; exact conversions only, so that two runs can be
    // compared value for value.
    setenv("BABL_TOLERANCE", "0", 1);
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    std::vector<std::string> args{"gimp", "--no-data", "--no-fonts", "--no-splash", "--console-messages"};
    if (display.empty()) args.push_back("--no-interface");
    args.push_back("--batch-interpreter=plug-in-script-fu-eval");
    for (const std::string& command : commands) {
      args.push_back("-b");
      args.push_back(command);
    }
    args.push_back("-b");
    args.push_back("(gimp-quit 1)");  // 1: no prompt for unsaved images
    std::vector<char*> argv;
    // The pointers point into args, which outlives execvp.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("gimp", argv.data());
    // Reached only if exec fails; the parent then sees exit code 127.
    _exit(127);
  }
  // The parent must close its write ends, or the pipes never reach end of file and ReadBoth waits
  // until the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  if (!ReadBoth(outPipe[0], errPipe[0], result.out, result.err, end)) {
    result.timedOut = true;
    kill(-pid, SIGKILL);  // GIMP and its plug-ins
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 when GIMP did not exit normally, for example after the kill on timeout.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Escapes quotes and backslashes for a Script-Fu string: C:\x"y becomes "C:\\x\"y".
std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

::testing::AssertionResult BatchSucceeded(const TGimpResult& result, int commands) {
  std::string why;
  // The first reason found wins: a timeout, then any execution error on stderr, then a success
  // count that differs from the number of commands.
  if (result.timedOut) why = "GIMP did not end in time";
  else if (result.err.find("execution error") != std::string::npos) why = "a batch command reported an execution error";
  else if (result.Succeeded() != commands)
    why = std::to_string(result.Succeeded()) + " of " + std::to_string(commands) + " batch commands succeeded";
  if (why.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why << " (exit code " << result.exitCode << ")\n" << result.err;
}

}  // namespace gimptest
