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

// Hand-overs that come quickly are caught while the waiter watches the signal, slower ones
// after it has gone to sleep; either way each set wakes exactly one wait and none is lost.
TEST(TAutoResetEventTest, PingPongLosesNoSignal) {
  TAutoResetEvent ping, pong;
  constexpr int kRounds = 3000;
  int received = 0;
  std::thread partner([&] {
    for (int i = 0; i < kRounds; ++i) {
      ping.wait();
      ++received;
      if (i % 100 == 0) std::this_thread::sleep_for(200us);  // past the watching time
      pong.set();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    ping.set();
    pong.wait();
    ASSERT_EQ(received, i + 1);
  }
  partner.join();
  EXPECT_FALSE(ping.waitFor(0ms));
  EXPECT_FALSE(pong.waitFor(0ms));
}
