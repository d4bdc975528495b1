#include "app/TSaveSignalGuard.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// A signal handler can only reach data of static storage; the handler may run on any thread
// (the image writer has its own), so the save's state is a lock-free atomic.
enum TSaveState : int { kSaveNone, kSaveCreating, kSaveTemporary, kSaveReplacing, kSaveDone };
char gTempPath[4096];
std::atomic<int> gSaveState{kSaveNone};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads gSaveState");
volatile std::sig_atomic_t gPending = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary file, then ends the program by the signal's own default action.
[[noreturn]] void EndBy(int signal) {
  const int state = gSaveState.load();
  // While replacing, removing the name either finds it gone (the rename is done) or makes the
  // rename fail; the old file stays in both cases unless replaced already.
  if (state == kSaveTemporary || state == kSaveReplacing) unlink(gTempPath);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnSignal(int signal) {
  // While the temporary file is being created its name is not known yet: TemporaryFile() takes
  // the signal up once it is.
  if (gSaveState.load() == kSaveCreating) {
    if (gPending == 0) gPending = signal;
    return;
  }
  EndBy(signal);
}

}  // namespace

TSaveSignalGuard::TSaveSignalGuard() {
  gPending = 0;
  gSaveState.store(kSaveNone);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
  sigaction(SIGHUP, &action, &oldHup_);
}

TSaveSignalGuard::~TSaveSignalGuard() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGHUP, &oldHup_, nullptr);
  gSaveState.store(kSaveNone);
  // A signal that came while nothing could be removed yet.
  if (gPending != 0) raise(gPending);
}

void TSaveSignalGuard::Creating() { gSaveState.store(kSaveCreating); }

void TSaveSignalGuard::TemporaryFile(const char* path) {
  gSaveState.store(kSaveNone);
  const size_t length = path ? std::strlen(path) : 0;
  // A name too long to keep: the writer still removes the file on failure.
  if (path && length < sizeof gTempPath) {
    std::memcpy(gTempPath, path, length + 1);
    gSaveState.store(kSaveTemporary);
  }
  if (gPending != 0) EndBy(gPending);
}

void TSaveSignalGuard::Replacing() {
  int expected = kSaveTemporary;
  gSaveState.compare_exchange_strong(expected, kSaveReplacing);
}

void TSaveSignalGuard::Replaced() { gSaveState.store(kSaveDone); }
