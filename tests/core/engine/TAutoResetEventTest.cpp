#include "core/engine/TAutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(TAutoResetEventTest, SignalIsConsumedByOneWaitAndSetsDoNotAccumulate) {
  TAutoResetEvent event;
  EXPECT_FALSE(event.waitFor(1ms));  // starts not signalled
  event.set();
  event.set();
  EXPECT_TRUE(event.waitFor(0ms));
  EXPECT_FALSE(event.waitFor(1ms));  // the second set did not count
}

TEST(TAutoResetEventTest, WakesAThreadBlockedInWait) {
  TAutoResetEvent event;
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    event.wait();
    woke = true;
  });
  std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(woke.load());
  event.set();
  waiter.join();
  EXPECT_TRUE(woke.load());
  EXPECT_FALSE(event.waitFor(0ms));  // the waiter took the signal
}
