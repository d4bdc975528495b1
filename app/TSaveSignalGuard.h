#pragma once
// A canvas save that a termination request (SIGINT, SIGTERM, SIGHUP) cuts short: the program
// still ends as the signal asks, but the temporary file of the save goes first, so that nothing
// is left beside the output and whatever was at the output path stays as it was (unless the new
// file had already replaced it). Outside a save the signals keep their usual behaviour.
#include <csignal>

#include "core/image/TSaveWatch.h"

class TSaveSignalGuard : public TSaveWatch {
public:
  // Installs the handlers for the life of the guard; the previous ones come back on destruction.
  // One guard at a time.
  TSaveSignalGuard();
  ~TSaveSignalGuard() override;
  TSaveSignalGuard(const TSaveSignalGuard&) = delete;
  TSaveSignalGuard& operator=(const TSaveSignalGuard&) = delete;

  void Creating() override;
  void TemporaryFile(const char* path) override;
  void Replacing() override;
  void Replaced() override;
  // The program ends from the handler, so a save is never asked to stop.
  bool StopRequested() const override { return false; }

private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  struct sigaction oldHup_ {};
};
