#include "core/engine/TAutoResetEvent.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The pool's hand-overs that come soon come within a few microseconds (measured: over 99 % of
// the waits a spin ended did so within 5 us); the others take far longer, and each of those
// costs the whole spin on a core another thread could use.
constexpr std::chrono::microseconds kSpinTime{6};

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

}  // namespace

// The notification is sent under the lock so that a waiter that wakes and destroys the
// event cannot race with a setter still inside set(). A waiter always takes the signal under
// the lock too, so that holds for a waiter that saw it while spinning.
void TAutoResetEvent::set() {
  std::lock_guard<std::mutex> lock(mutex);
  signalled.store(true, std::memory_order_release);
  signal.notify_one();
}

bool TAutoResetEvent::spin() const {
  const auto end = std::chrono::steady_clock::now() + kSpinTime;
  for (;;) {
    for (int i = 0; i < 16; ++i) {
      if (signalled.load(std::memory_order_acquire)) return true;
      CpuRelax();
    }
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

void TAutoResetEvent::wait() {
  spin();
  std::unique_lock<std::mutex> lock(mutex);
  signal.wait(lock, [this] { return signalled.load(std::memory_order_relaxed); });
  signalled.store(false, std::memory_order_relaxed);
}

bool TAutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!signal.wait_for(lock, timeout, [this] { return signalled.load(std::memory_order_relaxed); })) return false;
  signalled.store(false, std::memory_order_relaxed);
  return true;
}
