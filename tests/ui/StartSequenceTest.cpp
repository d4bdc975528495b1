// The plug-in's start: the start dialog once the editor is up, and what each answer adds.
#include <gtest/gtest.h>
#include <functional>

#include "PanelFixture.h"
#include "ui/TPanelControls.h"
#include "ui/TStartDialog.h"

namespace {

class StartSequenceTest : public PanelTest {
protected:
  // Answers the start dialog with answer as soon as it is shown; true when it was shown.
  bool RunStartAnswering(const std::function<void(TStartDialog&)>& answer) {
    return windowrig::OnNextModal<TStartDialog>(
        [&] {
          panel->EnableStartSequence(true);
          windowrig::Pump(300);  // the start dialog opens once the panel is idle
        },
        answer);
  }
};

TEST_F(StartSequenceTest, TheStartDialogOffersTheLastSeedsAndRemembersTheChoice) {
  panel->AddSeedFiles({wxString::FromUTF8(ColourSeed("kept.png", 120, 160, 60)).ToStdWstring()},
                      TSeedSource::kFileDialog);
  ASSERT_TRUE(panel->SaveSettings());
  struct TCase {
    const char* what;
    std::function<void(TStartDialog&)> answer;
    size_t seeds;
    int32_t storedChoice;
  };
  const TCase cases[] = {
      {"close box", [](TStartDialog& d) { d.Close(); }, 0, 2},
      {"Use Last Seed Image",
       [](TStartDialog& d) {
         wxCommandEvent click(wxEVT_BUTTON, TStartDialog::kLastSeedsId);
         d.GetEventHandler()->ProcessEvent(click);
       },
       1, TStartDialog::kChooseLastSeeds},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenStore()->WriteInt("LastStartSelection", 2);
    MakePanel(false);
    ASSERT_TRUE(RunStartAnswering(c.answer));
    EXPECT_EQ(panel->Seeds().Count(), c.seeds);
    EXPECT_EQ(panel->SelectedSeed(), c.seeds > 0 ? 0 : -1);
    EXPECT_EQ(OpenStore()->ReadStartSelection(), c.storedChoice);
    EXPECT_TRUE(sink.messages.empty());
  }
}

// A host that answers the dialog itself: the last seeds come without a question, and the panel
// generates with the host's random seed.
TEST_F(StartSequenceTest, UnattendedStartUsesTheLastSeedsAndGeneratesWithTheGivenSeed) {
  panel->AddSeedFiles({wxString::FromUTF8(ColourSeed("kept.png", 120, 160, 60)).ToStdWstring()},
                      TSeedSource::kFileDialog);
  ASSERT_TRUE(panel->SaveSettings());
  MakePanel(false);
  panel->EnableStartSequence(false);
  ASSERT_TRUE(panel->GenerateWithSeed(77));
  EXPECT_EQ(panel->Seeds().Count(), 1u);
  ASSERT_TRUE(windowrig::PumpUntil([&] { return !panel->IsGenerating(); }, 60000));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(panel->CanvasModified());
}

}  // namespace
