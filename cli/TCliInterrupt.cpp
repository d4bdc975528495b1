#include "cli/TCliInterrupt.h"

namespace {

// A signal handler can only reach data of static storage; this is the one such value.
volatile std::sig_atomic_t gReceived = 0;

void OnSignal(int signal) {
  if (gReceived == 0) gReceived = signal;
}

}  // namespace

TCliInterrupt::TCliInterrupt() {
  gReceived = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second Ctrl+C is not caught
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
}

TCliInterrupt::~TCliInterrupt() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
}

int TCliInterrupt::Signal() const { return gReceived; }
