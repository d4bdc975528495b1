// The plug-in's windows tested in this process: a private X server, the toolkit started the way the
// module starts it, and a home folder of its own for the settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plughost/HostProcess.h"
#include "ui/hosted/TPlugDllApp.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string& display = hosttest::PrivateDisplay();
  if (display.empty()) {
    std::fprintf(stderr, "no Xvfb: the window tests cannot run\n");
    return 1;
  }
  testsupport::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  if (!TPlugDllApp::EnsureStarted()) {
    std::fprintf(stderr, "the toolkit did not start\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
