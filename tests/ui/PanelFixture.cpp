/*
 * Implements the PanelTest fixture. SetUp sizes the frame, writes the starting settings through
 * PrepareSettings into the test's own settings file, and only then builds the panel, so the panel
 * starts with them. MakePanel calls DestroyPanel first, so at most one panel is alive. The helpers
 * raise the same wxWidgets events a user's click, tick or slider drag would.
 */
#include "PanelFixture.h"

#include <random>

#include <wx/event.h>

#include "core/image/TBitmap3U8.h"
#include "ui/TSettingsKeys.h"

void PanelTest::SetUp() {
  WindowTest::SetUp();
  // With a fatal failure in the base setup there is nothing to build on, so no panel is created.
  if (HasFatalFailure()) return;
  frame->SetSize(1280, 800);
  windowrig::Pump(50);
  {
    // The store is destroyed at the end of this block, before the panel opens its own store on the
    // same file.
    auto store = OpenStore();
    PrepareSettings(*store);
  }
  MakePanel(true);
}

void PanelTest::TearDown() {
  DestroyPanel();
  WindowTest::TearDown();
}

void PanelTest::PrepareSettings(TSettingsStore& store) {
  // A small canvas keeps generations short.
  store.WriteInt(TSettingsKeys::kLastCanvasWidth, 480);
  store.WriteInt(TSettingsKeys::kLastCanvasHeight, 360);
}

std::unique_ptr<TSettingsStore> PanelTest::OpenStore() const {
  return std::make_unique<TSettingsStore>(wxString::FromUTF8(dir.file("settings.conf")), wxString());
}

void PanelTest::MakePanel(bool standalone) {
  DestroyPanel();
  const wxSize client = frame->GetClientSize();
  // The panel gets a fresh store on the same settings file and the recording sink for its
  // messages.
  panel = new TPlugPanel(nullptr, frame, client.x, client.y, standalone, OpenStore(), &sink);
  // The size event lays the new panel out in the frame before tests use its controls.
  frame->SendSizeEvent();
  windowrig::Pump(100);
}

void PanelTest::DestroyPanel() {
  if (!panel) return;
  delete panel;
  panel = nullptr;
  // Lets events queued by the deletion run before a new panel or the teardown follows.
  windowrig::Pump(20);
}

std::string PanelTest::ColourSeed(const std::string& name, uint8_t r, uint8_t g, uint8_t b, int size) {
  TBitmap3U8 image;
  image.Create(size, size);
  // Seeded from the size and colour, so the same arguments always give the same noise.
  std::mt19937 random(size + r + 3 * g + 7 * b);
  std::uniform_int_distribution<int> noise(-25, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int n = noise(random);
      // A zero channel stays 0; any other channel is lowered by 0 to 25.
      image.SetPixel8(x, y, static_cast<uint8_t>(r ? r + n : 0), static_cast<uint8_t>(g ? g + n : 0),
                      static_cast<uint8_t>(b ? b + n : 0));
    }
  }
  const std::string path = dir.file(name);
  image.SaveA(path.c_str(), kFormatPng, 0);
  return path;
}

void PanelTest::ClickButton(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

void PanelTest::SetCheck(wxCheckBox* box, bool value) {
  box->SetValue(value);
  // SetValue alone sends no event, so the checkbox event is built here with the same value and
  // raised on the box's handler.
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(value ? 1 : 0);
  event.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(event);
}

void PanelTest::MoveSlider(wxSlider* slider, int position) {
  slider->SetValue(position);
  // A thumb-track event, as during a drag, since SetValue moved the slider without sending one.
  wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), position, wxHORIZONTAL);
  event.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(event);
}
