#pragma once
// A standalone editor panel in a 1280 x 800 frame on the test display, with its settings in a
// file of the test's own and its messages recorded; helpers that work its controls as a user.
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/slider.h>

#include "WindowRig.h"
#include "support/TestSupport.h"
#include "ui/TPlugPanel.h"
#include "ui/TSettingsStore.h"

class PanelTest : public WindowTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Settings the panel starts with, written before it is created.
  virtual void PrepareSettings(TSettingsStore& store);
  // Creates the panel (SetUp does this with the standalone form).
  void MakePanel(bool standalone);
  void DestroyPanel();

  // A PNG of the given colour with a little noise, in the test's folder.
  std::string ColourSeed(const std::string& name, uint8_t r, uint8_t g, uint8_t b, int size = 96);
  std::unique_ptr<TSettingsStore> OpenStore() const;

  static void ClickButton(wxWindow* button);
  static void SetCheck(wxCheckBox* box, bool value);
  static void MoveSlider(wxSlider* slider, int position);

  testsupport::TempDir dir;
  windowrig::RecordingSink sink;
  TPlugPanel* panel = nullptr;
};
