#include "cli/TCliInterrupt.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "cli/TCliExitCode.h"

namespace {

// A signal handler can only reach data of static storage.
volatile std::sig_atomic_t gReceived = 0;
volatile std::sig_atomic_t gImmediate = 0;
// The temporary file of a save in progress; gTempValid is 0 while the name changes. The handler
// may run on any thread (the image writer has its own), so the flag is a lock-free atomic.
char gTempPath[4096];
std::atomic<int> gTempValid{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads gTempValid");

constexpr char kInterruptedMessage[] = "\ntessaran-cli: interrupted; nothing was written\n";
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

[[noreturn]] void ExitNow(int signal) {
  // Only async-signal-safe calls here.
  if (gTempValid.load() != 0) unlink(gTempPath);
  const ssize_t ignored = write(STDERR_FILENO, kInterruptedMessage, sizeof kInterruptedMessage - 1);
  (void)ignored;
  _exit(TCliInterrupt::ExitCodeFor(signal));
}

void OnSignal(int signal) {
  if (gImmediate) ExitNow(signal);
  if (gReceived == 0) gReceived = signal;
}

}  // namespace

int TCliInterrupt::ExitCodeFor(int signal) { return signal == SIGINT ? kExitInterrupted : 128 + signal; }

TCliInterrupt::TCliInterrupt() {
  gReceived = 0;
  gImmediate = 0;
  gTempValid.store(0);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESETHAND;  // once flagged, a second signal takes its default action
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
  sigaction(SIGHUP, &action, &oldHup_);
}

TCliInterrupt::~TCliInterrupt() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGHUP, &oldHup_, nullptr);
  gTempValid.store(0);
}

void TCliInterrupt::SetImmediate(bool immediate) {
  gImmediate = immediate ? 1 : 0;
  if (immediate && gReceived != 0) ExitNow(gReceived);
}

int TCliInterrupt::Signal() const { return gReceived; }

void TCliInterrupt::TemporaryFile(const char* path) {
  gTempValid.store(0);
  if (!path) return;
  const size_t length = std::strlen(path);
  if (length >= sizeof gTempPath) return;  // too long to keep: the writer still removes it on failure
  std::memcpy(gTempPath, path, length + 1);
  gTempValid.store(1);
}
