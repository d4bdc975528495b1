#pragma once
// Runs tessaran-plughost with the real module on a private X server and reads its report.
#include <map>
#include <string>
#include <vector>

namespace hosttest {

// An Xvfb server of 1280 x 1024 pixels for this test program, started on first use.
const std::string& PrivateDisplay();

struct THostOutcome {
  int exitCode = -1;
  std::string out, err;
  // key=value pairs of every report line; a later line's key replaces an earlier one.
  std::map<std::string, std::string> values;

  int Int(const std::string& key) const;
  bool Has(const std::string& key) const { return values.count(key) != 0; }
};

// Runs the host with MODULE and IMAGE prepended to args. HOME is set to home; DISPLAY to the private
// display, or unset when display is false.
THostOutcome RunHost(const std::vector<std::string>& args, const std::string& image, const std::string& home,
                     bool display = true);

// Runs the host with exactly args.
THostOutcome RunHostArgs(const std::vector<std::string>& args, const std::string& home, bool display = true);

const char* ModulePath();

}  // namespace hosttest
