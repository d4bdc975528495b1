#include "cli/TCliInterrupt.h"

#include <unistd.h>

#include "cli/TCliExitCode.h"

namespace {

// A signal handler can only reach data of static storage; these are the two such values.
volatile std::sig_atomic_t gReceived = 0;
volatile std::sig_atomic_t gImmediate = 0;

constexpr char kInterruptedMessage[] = "\ntessaran-cli: interrupted; nothing was written\n";

[[noreturn]] void ExitNow(int signal) {
  // Only async-signal-safe calls here.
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
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESETHAND;  // once flagged, a second signal takes its default action
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
}

TCliInterrupt::~TCliInterrupt() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
}

void TCliInterrupt::SetImmediate(bool immediate) {
  gImmediate = immediate ? 1 : 0;
  if (immediate && gReceived != 0) ExitNow(gReceived);
}

int TCliInterrupt::Signal() const { return gReceived; }
