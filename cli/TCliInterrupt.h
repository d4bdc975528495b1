#pragma once
// Ctrl+C, termination requests and a closed terminal (SIGINT, SIGTERM, SIGHUP). While nothing
// can be left half done (inputs being read and analysed), a signal ends the process at once
// with the interrupted exit code; while the generation runs it only raises a flag that the
// generator polls to stop the job cleanly, and a second signal of the same kind is not caught
// any more. While the output is saved a signal ends the process at once too, after removing the
// temporary file of the save, so that whatever was at the output path stays as it was; once
// the new file has replaced it, the message says so.
#include <csignal>
#include <string>

#include "core/image/TSaveWatch.h"

class TCliInterrupt : public TSaveWatch {
public:
  // Installs the handlers for SIGINT, SIGTERM and SIGHUP in flag mode; the previous handlers
  // come back on destruction.
  TCliInterrupt();
  ~TCliInterrupt() override;
  TCliInterrupt(const TCliInterrupt&) = delete;
  TCliInterrupt& operator=(const TCliInterrupt&) = delete;

  // immediate: a signal prints the interrupted message, removes the temporary file of a save in
  // progress and exits (130 for SIGINT, 128 + the signal otherwise) from the handler. A signal
  // already flagged takes effect now.
  void SetImmediate(bool immediate);

  // The signal received so far in flag mode, or 0.
  int Signal() const;
  bool Requested() const { return Signal() != 0; }

  // Exit code for a stop by signal.
  static int ExitCodeFor(int signal);

  // The output's name as messages show it, for the handler's message when a signal arrives
  // after the output replaced the old one.
  void SetOutputName(const std::string& printable);

  // TSaveWatch: the handler learns the temporary file to remove and whether it has replaced the
  // output yet; a flagged signal stops the save.
  void Creating() override;
  void TemporaryFile(const char* path) override;
  void Replacing() override;
  void Replaced() override;
  bool StopRequested() const override { return Requested(); }

private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  struct sigaction oldHup_ {};
};
