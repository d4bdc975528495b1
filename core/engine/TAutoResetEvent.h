#pragma once
// Auto-reset event: set() leaves it signalled until one wait consumes the signal.
// Several set() calls before a wait count as one.
#include <chrono>
#include <condition_variable>
#include <mutex>

class TAutoResetEvent {
public:
  TAutoResetEvent() = default;
  TAutoResetEvent(const TAutoResetEvent&) = delete;
  TAutoResetEvent& operator=(const TAutoResetEvent&) = delete;

  void set();
  // Blocks until signalled, then clears the signal.
  void wait();
  // As wait, giving up after the timeout; true when the signal was taken.
  bool waitFor(std::chrono::milliseconds timeout);

private:
  std::mutex mutex;
  std::condition_variable signal;
  bool signalled = false;
};
