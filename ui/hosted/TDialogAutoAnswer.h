#pragma once
// A dialog that answers itself, for hosts that run the filter without a person: the environment
// variable TESSARAN_PLUG_ANSWER holds "cancel", "close" (the close box), "done" or "generate:SEED"
// (generate with that random seed, then Done), optionally followed by "@MS" to wait that many
// milliseconds after the dialog opened. With an answer set, messages and toolkit assertions go to the
// standard error stream instead of message boxes.
#include <cstdint>
#include <memory>

#include <wx/timer.h>

class TMainDialog;

class TDialogAutoAnswer {
public:
  enum class TAction { kNone, kCancel, kClose, kDone, kGenerate };

  static constexpr const char* kVariable = "TESSARAN_PLUG_ANSWER";

  static TDialogAutoAnswer FromEnvironment();
  // kNone for an empty or unreadable text.
  static TDialogAutoAnswer Parse(const char* text);

  bool Active() const { return action_ != TAction::kNone; }
  TAction Action() const { return action_; }
  uint32_t Seed() const { return seed_; }
  int32_t DelayMs() const { return delayMs_; }

  // Answers the dialog once its modal loop runs. The dialog must outlive this object.
  void Schedule(TMainDialog& dialog);
  // Drops the scheduled answer; called before the dialog goes.
  void Unschedule() { timer_.reset(); }

private:
  void Answer(TMainDialog& dialog);
  void PressButton(TMainDialog& dialog, int id);

  TAction action_ = TAction::kNone;
  uint32_t seed_ = 0;
  int32_t delayMs_ = 0;
  std::unique_ptr<wxTimer> timer_;
  bool generationStarted_ = false;
};
