/*
 * Checks two small controls: TSliderFloat keeps the exact float it was given until its integer
 * position is set, and TClickableStaticText passes a real mouse click on it to its observer. The
 * observer only records what it is told, so each test reads back the code and arguments it
 * received.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/uiaction.h>

#include "WindowRig.h"
#include "ui/TClickableStaticText.h"
#include "ui/TSliderFloat.h"

namespace {

// Keeps every Notify call in the order it arrived, so a test can check the code and both arguments
// of each one.
struct RecordingObserver : TGenericObserver {
  struct Call {
    int32_t code, a, b;
  };
  void Notify(int32_t code, int32_t a, int32_t b) override { calls.push_back({code, a, b}); }
  std::vector<Call> calls;
};

}  // namespace

class SmallControlsTest : public WindowTest {};

TEST_F(SmallControlsTest, SliderKeepsTheExactValueUntilMoved) {
  auto* slider = new TSliderFloat(frame, 250, 163.33f, 10, 960, wxPoint(10, 10), wxSize(300, -1));
  // 163.33 rounds to the integer position 163, while GetFloatValue still returns the exact value.
  EXPECT_EQ(slider->GetValue(), 163);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 163.33f);
  slider->SetFloatValue(99.5f);
  EXPECT_EQ(slider->GetValue(), 100);  // half away from zero
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 99.5f);
  // Read twice to show that reading does not replace the stored float with the rounded position.
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 99.5f);
  // A user move changes the integer position: that position is the value from now on.
  slider->SetValue(240);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 240.0f);
  EXPECT_FLOAT_EQ(slider->GetFloatValue(), 240.0f);
}

TEST_F(SmallControlsTest, RealClickOnLabelNotifiesWithItsIdentifier) {
  RecordingObserver observer;
  auto* label = new TClickableStaticText(&observer, frame, 232, "Click to Reset", wxPoint(40, 40));
  // Lets the label be shown and placed on screen before its screen rectangle is read.
  windowrig::Pump(100);
  wxUIActionSimulator sim;
  const wxRect r = label->GetScreenRect();
  // Moves to the label's centre and pumps before clicking, so the click lands on the label and not
  // on the frame.
  sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
  windowrig::Pump(50);
  sim.MouseClick();
  // The click arrives through the event loop, so the test pumps until the observer has heard of
  // it.
  ASSERT_TRUE(windowrig::PumpUntil([&] { return !observer.calls.empty(); }));
  EXPECT_EQ(observer.calls[0].code, 232);
  EXPECT_EQ(observer.calls[0].a, -1);
  EXPECT_EQ(observer.calls[0].b, 0);
}
