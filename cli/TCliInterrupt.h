#pragma once
// Ctrl+C and termination requests turned into a flag the generator polls. The first signal is
// remembered; a second one of the same kind ends the process at once (the default action).
#include <csignal>

class TCliInterrupt {
public:
  // Installs the handlers for SIGINT and SIGTERM; the previous ones come back on destruction.
  TCliInterrupt();
  ~TCliInterrupt();
  TCliInterrupt(const TCliInterrupt&) = delete;
  TCliInterrupt& operator=(const TCliInterrupt&) = delete;

  // The signal received so far, or 0.
  int Signal() const;
  bool Requested() const { return Signal() != 0; }

private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};
