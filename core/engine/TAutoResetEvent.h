#pragma once
// Auto-reset event: set() leaves it signalled until one wait consumes the signal.
// Several set() calls before a wait count as one.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class TAutoResetEvent {
public:
  TAutoResetEvent() = default;
  TAutoResetEvent(const TAutoResetEvent&) = delete;
  TAutoResetEvent& operator=(const TAutoResetEvent&) = delete;

  void set();
  // Blocks until signalled, then clears the signal. Watches the signal for a short while
  // before sleeping: the pool hands work back and forth many times a second, and waking a
  // sleeping thread costs more than most of those waits.
  void wait();
  // As wait, giving up after the timeout; true when the signal was taken.
  bool waitFor(std::chrono::milliseconds timeout);

private:
  // Watches the signal for at most the spin time; true when it was seen set.
  bool spin() const;

  std::mutex mutex;
  std::condition_variable signal;
  // Written only under the mutex; read without it while spinning.
  std::atomic<bool> signalled{false};
};
