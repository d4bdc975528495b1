#include "cli/TCliInterrupt.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/TCliExitCode.h"

namespace {

// A signal handler can only reach data of static storage.
volatile std::sig_atomic_t gReceived = 0;
volatile std::sig_atomic_t gImmediate = 0;
// The save in progress: its temporary file's name is valid from kSaveTemporary on. The handler
// may run on any thread (the image writer has its own), so the state is a lock-free atomic.
enum TSaveState : int { kSaveNone, kSaveCreating, kSaveTemporary, kSaveReplacing, kSaveWritten };
char gTempPath[4096];
std::atomic<int> gSaveState{kSaveNone};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads gSaveState");

constexpr char kInterruptedMessage[] = "\ntessaran-cli: interrupted; nothing was written\n";
constexpr char kWrittenFallback[] = "\ntessaran-cli: interrupted after the output was written\n";
char gWrittenMessage[4200];
volatile std::sig_atomic_t gWrittenLength = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Say(const char* text, size_t length) {
  const ssize_t ignored = write(STDERR_FILENO, text, length);
  (void)ignored;
}

[[noreturn]] void ExitNow(int signal) {
  // Only async-signal-safe calls here.
  const int state = gSaveState.load();
  bool written = state == kSaveWritten;
  if (state == kSaveTemporary) {
    unlink(gTempPath);
  } else if (state == kSaveReplacing) {
    // Either the rename is done and the name is gone, or removing it now makes the rename fail.
    written = unlink(gTempPath) != 0 && errno == ENOENT;
  }
  if (!written)
    Say(kInterruptedMessage, sizeof kInterruptedMessage - 1);
  else if (gWrittenLength > 0)
    Say(gWrittenMessage, static_cast<size_t>(gWrittenLength));
  else
    Say(kWrittenFallback, sizeof kWrittenFallback - 1);
  _exit(TCliInterrupt::ExitCodeFor(signal));
}

void OnSignal(int signal) {
  // While the temporary file is being created its name is not known yet: the save takes the
  // signal up once it is.
  if (gImmediate && gSaveState.load() != kSaveCreating) ExitNow(signal);
  if (gReceived == 0) gReceived = signal;
}

}  // namespace

int TCliInterrupt::ExitCodeFor(int signal) { return signal == SIGINT ? kExitInterrupted : 128 + signal; }

TCliInterrupt::TCliInterrupt() {
  gReceived = 0;
  gImmediate = 0;
  gSaveState.store(kSaveNone);
  gWrittenLength = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESETHAND;  // once flagged, a second signal takes its default action
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
  sigaction(SIGHUP, &action, &oldHup_);
}

TCliInterrupt::~TCliInterrupt() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGHUP, &oldHup_, nullptr);
  gSaveState.store(kSaveNone);
}

void TCliInterrupt::SetImmediate(bool immediate) {
  gImmediate = immediate ? 1 : 0;
  if (immediate && gReceived != 0) ExitNow(gReceived);
}

int TCliInterrupt::Signal() const { return gReceived; }

void TCliInterrupt::SetOutputName(const std::string& printable) {
  gWrittenLength = 0;
  const std::string text = "\ntessaran-cli: interrupted after '" + printable + "' was written\n";
  if (text.size() > sizeof gWrittenMessage) return;  // the handler falls back to a shorter text
  std::memcpy(gWrittenMessage, text.data(), text.size());
  gWrittenLength = static_cast<std::sig_atomic_t>(text.size());
}

void TCliInterrupt::Creating() { gSaveState.store(kSaveCreating); }

void TCliInterrupt::TemporaryFile(const char* path) {
  gSaveState.store(kSaveNone);
  const size_t length = path ? std::strlen(path) : 0;
  if (path && length < sizeof gTempPath) {  // a name too long to keep: the writer still removes it on failure
    std::memcpy(gTempPath, path, length + 1);
    gSaveState.store(kSaveTemporary);
  }
  // A signal that came while the file was being created.
  if (gImmediate && gReceived != 0) ExitNow(gReceived);
}

void TCliInterrupt::Replacing() {
  int expected = kSaveTemporary;
  gSaveState.compare_exchange_strong(expected, kSaveReplacing);
}

void TCliInterrupt::Replaced() { gSaveState.store(kSaveWritten); }
