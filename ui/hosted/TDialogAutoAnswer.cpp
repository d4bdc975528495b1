/*
 * Turns the answer variable into an action, an optional seed and a delay. Once scheduled, it
 * answers the dialog from a one-shot timer owned by the dialog. Buttons are pressed by sending
 * button events through the content window, so the content's Done and Cancel handlers run. A
 * generate answer starts the generation, polls until it ends, then presses Done.
 */
#include "ui/hosted/TDialogAutoAnswer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/hosted/TMainDialog.h"

namespace {
constexpr int kGenerationPollMs = 100;
}

TDialogAutoAnswer TDialogAutoAnswer::FromEnvironment() { return Parse(std::getenv(kVariable)); }

TDialogAutoAnswer TDialogAutoAnswer::Parse(const char* text) {
  TDialogAutoAnswer answer;
  if (!text) return answer;
  std::string what = text;
  const size_t at = what.find('@');
  if (at != std::string::npos) {
    const char* digits = what.c_str() + at + 1;
    char* end = nullptr;
    const long delay = std::strtol(digits, &end, 10);
    // The delay must be whole digits from 0 to 600000; e.g. "@5x" or a bare "@" makes the whole
    // answer kNone.
    if (end == digits || *end != '\0' || delay < 0 || delay > 600000) return answer;
    answer.delayMs_ = static_cast<int32_t>(delay);
    what.resize(at);
  }
  if (what == "cancel") {
    answer.action_ = TAction::kCancel;
  } else if (what == "close") {
    answer.action_ = TAction::kClose;
  } else if (what == "done") {
    answer.action_ = TAction::kDone;
  } else if (what.compare(0, 9, "generate:") == 0 && what.size() > 9) {
    const char* digits = what.c_str() + 9;
    char* end = nullptr;
    const unsigned long seed = std::strtoul(digits, &end, 10);
    // The first character must be a digit, which rejects the signs and spaces that strtoul would
    // accept; seeds above 32 bits are rejected as well.
    if (*digits < '0' || *digits > '9' || *end != '\0' || seed > 0xffffffffUL) return answer;
    answer.seed_ = static_cast<uint32_t>(seed);
    answer.action_ = TAction::kGenerate;
  }
  return answer;
}

void TDialogAutoAnswer::Schedule(TMainDialog& dialog) {
  if (!Active()) return;
  generationStarted_ = false;
  timer_ = std::make_unique<wxTimer>(&dialog);
  dialog.Bind(wxEVT_TIMER, [this, &dialog](wxTimerEvent&) { Answer(dialog); }, timer_->GetId());
  dialog.CallAfter([this] {
    // Started from CallAfter so the countdown begins only once the modal loop handles events. The
    // guard skips the start when Unschedule ran first, and a zero delay becomes 1 ms.
    if (timer_) timer_->StartOnce(delayMs_ > 0 ? delayMs_ : 1);
  });
}

void TDialogAutoAnswer::PressButton(TMainDialog& dialog, int id) {
  // Sending through the content window lets the content's handler run before the event travels up
  // to the dialog.
  wxWindow* target = dialog.Content() ? dialog.Content()->Window() : &dialog;
  wxCommandEvent press(wxEVT_BUTTON, id);
  press.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(press);
}

void TDialogAutoAnswer::Answer(TMainDialog& dialog) {
  switch (action_) {
    case TAction::kNone: return;
    case TAction::kCancel: PressButton(dialog, wxID_CANCEL); return;
    case TAction::kDone: PressButton(dialog, wxID_OK); return;
    case TAction::kClose: dialog.Close(); return;
    case TAction::kGenerate: break;
  }
  TDialogContent* content = dialog.Content();
  if (!generationStarted_) {
    if (!content || !content->StartGeneration(seed_)) {
      std::fprintf(stderr, "answer: this dialog cannot generate; cancelled\n");
      PressButton(dialog, wxID_CANCEL);
      return;
    }
    generationStarted_ = true;
  }
  if (content->IsGenerating()) {
    // Polls every 100 ms until the generation ends, then falls through to press Done.
    timer_->StartOnce(kGenerationPollMs);
    return;
  }
  PressButton(dialog, wxID_OK);
}
