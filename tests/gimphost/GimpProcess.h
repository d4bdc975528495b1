#pragma once
// Runs GIMP with the plug-in installed in a fresh home folder (a killed GIMP leaves a crash-recovery
// dialog and its settings behind), and reads what it printed. GIMP's exit status says nothing about
// the batch commands: `gimp -i` exits 0 when a command failed, so the checks read its error stream.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace gimptest {

struct TGimpResult {
  int exitCode = -1;
  bool timedOut = false;
  std::string out, err;

  // How many batch commands GIMP reported as executed, and as failed.
  int Succeeded() const;
  int Failed() const;
};

class TGimpHome {
public:
  // A home folder whose GIMP finds the plug-in among its own.
  TGimpHome();
  const std::string& Path() const { return home_.path(); }
  std::string File(const std::string& name) const { return home_.file(name); }

  // Runs gimp with the batch commands, then quits it. Without display, no window (gimp -i) and no
  // DISPLAY; otherwise with its windows on display. env is added to the environment.
  TGimpResult Run(const std::vector<std::string>& commands, const std::string& display = "",
                  const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 600) const;

private:
  testsupport::TempDir home_;
};

// Script-Fu text for a string.
std::string Quote(const std::string& text);

// The batch run did everything: every command reported success, none an execution error, and
// GIMP ended by itself. A failure message names what went wrong and quotes GIMP's error stream.
::testing::AssertionResult BatchSucceeded(const TGimpResult& result, int commands);

}  // namespace gimptest
