#pragma once
// Fixture of the tests that open settings stores over a user file of their own.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <wx/string.h>

#include "support/TestSupport.h"
#include "ui/TSettingsStore.h"

class SettingsFileTest : public ::testing::Test {
protected:
  static std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::string UserFile() const { return dir_.file("user.conf"); }
  // A store over the test's user file, as a fresh run of the program would open it.
  std::unique_ptr<TSettingsStore> Open() const {
    return std::make_unique<TSettingsStore>(wxString::FromUTF8(UserFile()), wxString());
  }
  void WriteUserFile(const std::string& text) const { ASSERT_TRUE(testsupport::WriteFile(UserFile(), text)); }

  testsupport::TempDir dir_;
};
