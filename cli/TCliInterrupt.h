#pragma once
// Ctrl+C and termination requests. While nothing can be left half done (inputs being read and
// analysed), a signal ends the process at once with the interrupted exit code; while the
// generation runs it only raises a flag that the generator polls to stop the job cleanly. A
// second signal of the same kind while the flag is up is not caught any more.
#include <csignal>

class TCliInterrupt {
public:
  // Installs the handlers for SIGINT and SIGTERM in flag mode; the previous handlers come
  // back on destruction.
  TCliInterrupt();
  ~TCliInterrupt();
  TCliInterrupt(const TCliInterrupt&) = delete;
  TCliInterrupt& operator=(const TCliInterrupt&) = delete;

  // immediate: a signal prints the interrupted message and exits (130 for SIGINT, 128 + the
  // signal otherwise) from the handler. A signal already flagged takes effect now.
  void SetImmediate(bool immediate);

  // The signal received so far in flag mode, or 0.
  int Signal() const;
  bool Requested() const { return Signal() != 0; }

  // Exit code for a stop by signal.
  static int ExitCodeFor(int signal);

private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};
