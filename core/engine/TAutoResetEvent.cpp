#include "core/engine/TAutoResetEvent.h"

// The notification is sent under the lock so that a waiter that wakes and destroys the
// event cannot race with a setter still inside set().
void TAutoResetEvent::set() {
  std::lock_guard<std::mutex> lock(mutex);
  signalled = true;
  signal.notify_one();
}

void TAutoResetEvent::wait() {
  std::unique_lock<std::mutex> lock(mutex);
  signal.wait(lock, [this] { return signalled; });
  signalled = false;
}

bool TAutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!signal.wait_for(lock, timeout, [this] { return signalled; })) return false;
  signalled = false;
  return true;
}
