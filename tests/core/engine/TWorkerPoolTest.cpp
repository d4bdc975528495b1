/*
 * Exercises TWorkerPool. start(n) sets up n slots with threads. dispatch hands an item and up to
 * four uint32 arguments to a free slot and returns that slot's index, or -1 when no slot is free
 * or there are none. wait on a slot blocks until its item has run, then frees the slot. Items are
 * TThreadCallable objects owned by the test, and shutdown or destruction ends the threads.
 */
#include "core/engine/TWorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Records its arguments and the thread it ran on.
class TRecorder : public TThreadCallable {
public:
  // Stores the arguments and the calling thread; the test reads them only after wait returns.
  void call(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) override {
    args[0] = a0;
    args[1] = a1;
    args[2] = a2;
    args[3] = a3;
    thread = std::this_thread::get_id();
    ++calls;
  }
  uint32_t args[4] = {0, 0, 0, 0};
  std::thread::id thread;
  int calls = 0;
};

// Blocks in call until released, so the slot stays busy.
class TGate : public TThreadCallable {
public:
  // Signals entered as soon as it runs, then holds its slot until the test sets release.
  void call(uint32_t, uint32_t, uint32_t, uint32_t) override {
    entered.set();
    release.wait();
    ++calls;
  }
  TAutoResetEvent entered;
  TAutoResetEvent release;
  std::atomic<int> calls{0};
};

class TThrower : public TThreadCallable {
public:
  // Kind 0 throws a std::exception type and any other kind throws an int, so both kinds of throw
  // are covered.
  void call(uint32_t kind, uint32_t, uint32_t, uint32_t) override {
    ++calls;
    if (kind == 0) throw std::runtime_error("work item failed");
    throw 42;
  }
  std::atomic<int> calls{0};
};

// Two items that can only finish when both run at the same time.
class TRendezvous : public TThreadCallable {
public:
  // Each side signals its arrival and waits up to 5 s for the other. If the two ran one after the
  // other, the first side would time out and its met flag would stay false.
  void call(uint32_t side, uint32_t, uint32_t, uint32_t) override {
    arrived[side].set();
    met[side] = arrived[1 - side].waitFor(5s);
  }
  TAutoResetEvent arrived[2];
  bool met[2] = {false, false};
};

}  // namespace

TEST(TWorkerPoolTest, DispatchRunsTheItemOnAPoolThreadWithItsArguments) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.start(2));
  EXPECT_EQ(pool.count(), 2u);

  TRecorder recorder;
  // 0xFFFFFFFF checks that the full 32 bit range reaches the item.
  const int32_t slot = pool.dispatch(&recorder, 7, 0xFFFFFFFFu, 0, 123456);
  EXPECT_EQ(slot, 0);
  ASSERT_TRUE(pool.wait(slot));
  EXPECT_EQ(recorder.calls, 1);
  EXPECT_EQ(recorder.args[0], 7u);
  EXPECT_EQ(recorder.args[1], 0xFFFFFFFFu);
  EXPECT_EQ(recorder.args[2], 0u);
  EXPECT_EQ(recorder.args[3], 123456u);
  EXPECT_NE(recorder.thread, std::this_thread::get_id());

  // A wait consumes the finished item, so a second wait on the same slot finds nothing.
  EXPECT_FALSE(pool.wait(slot));  // already waited for
  EXPECT_EQ(pool.dispatch(&recorder), 0);  // the slot is free again
  EXPECT_TRUE(pool.wait(0));
  EXPECT_EQ(recorder.calls, 2);
  EXPECT_EQ(pool.dispatch(nullptr), 0);  // an empty item just reports done
  EXPECT_TRUE(pool.wait(0));
}

TEST(TWorkerPoolTest, WaitWithoutADispatchedItemReturnsFalseAtOnce) {
  TWorkerPool pool;
  EXPECT_FALSE(pool.wait(0));  // empty pool
  ASSERT_TRUE(pool.start(2));
  // Idle slots, an index past the count, and negative or large indexes all return false without
  // blocking.
  for (int32_t index : {0, 1, 2, -1, 1000}) EXPECT_FALSE(pool.wait(index)) << index;
}

TEST(TWorkerPoolTest, EmptyPoolShutsDownAndRefusesWork) {
  TWorkerPool pool;
  pool.shutdown();
  EXPECT_EQ(pool.count(), 0u);
  // start(0) succeeds but leaves no slot, so dispatch has nowhere to go.
  EXPECT_TRUE(pool.start(0));
  EXPECT_EQ(pool.count(), 0u);
  TRecorder recorder;
  EXPECT_EQ(pool.dispatch(&recorder), -1);
  pool.shutdown();
  EXPECT_EQ(recorder.calls, 0);
}

TEST(TWorkerPoolTest, AllSlotsBusyRefusesDispatchUntilAWait) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.start(2));
  TGate first, second;
  ASSERT_EQ(pool.dispatch(&first), 0);
  ASSERT_EQ(pool.dispatch(&second), 1);
  TRecorder recorder;
  EXPECT_EQ(pool.dispatch(&recorder), -1);

  // Slot 1 finishes first; once waited for it is the only free slot.
  ASSERT_TRUE(second.entered.waitFor(5s));
  second.release.set();
  ASSERT_TRUE(pool.wait(1));
  EXPECT_EQ(pool.dispatch(&recorder), 1);
  EXPECT_TRUE(pool.wait(1));

  first.release.set();
  EXPECT_TRUE(pool.wait(0));
  EXPECT_EQ(first.calls.load(), 1);
  EXPECT_EQ(second.calls.load(), 1);
  EXPECT_EQ(recorder.calls, 1);
}

TEST(TWorkerPoolTest, SlotsRunTheirItemsConcurrently) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.start(2));
  TRendezvous rendezvous;
  // One rendezvous side goes to each slot; both met flags need the two slots running at once.
  const int32_t a = pool.dispatch(&rendezvous, 0);
  const int32_t b = pool.dispatch(&rendezvous, 1);
  ASSERT_TRUE(pool.wait(a));
  ASSERT_TRUE(pool.wait(b));
  EXPECT_TRUE(rendezvous.met[0]);
  EXPECT_TRUE(rendezvous.met[1]);
}

TEST(TWorkerPoolTest, ExceptionOfAWorkItemIsSwallowedAndTheSlotStaysUsable) {
  TWorkerPool pool;
  ASSERT_TRUE(pool.start(1));
  TThrower thrower;
  for (uint32_t kind : {0u, 1u}) {
    ASSERT_EQ(pool.dispatch(&thrower, kind), 0);
    // wait still reports the item done after it threw.
    EXPECT_TRUE(pool.wait(0));
  }
  EXPECT_EQ(thrower.calls.load(), 2);
  TRecorder recorder;
  ASSERT_EQ(pool.dispatch(&recorder, 5), 0);
  EXPECT_TRUE(pool.wait(0));
  EXPECT_EQ(recorder.args[0], 5u);
}

TEST(TWorkerPoolTest, RepeatedStartAndShutdownCycles) {
  TWorkerPool pool;
  TRecorder recorders[3];
  for (uint32_t cycle = 0; cycle < 30; ++cycle) {
    const uint32_t count = cycle % 4;  // includes 0; start also ends the previous threads
    ASSERT_TRUE(pool.start(count));
    ASSERT_EQ(pool.count(), count);
    // After each start, slots are handed out from 0 upward.
    for (uint32_t i = 0; i < count && i < 3; ++i) ASSERT_EQ(pool.dispatch(&recorders[i], cycle), int32_t(i));
    for (uint32_t i = 0; i < count && i < 3; ++i) {
      ASSERT_TRUE(pool.wait(int32_t(i)));
      EXPECT_EQ(recorders[i].args[0], cycle);
    }
    // Only odd cycles shut down, so in even cycles start has to replace live threads.
    if (cycle % 2) pool.shutdown();
  }
  pool.shutdown();
  EXPECT_EQ(pool.count(), 0u);
}

TEST(TWorkerPoolTest, ShutdownEndsThreadsWhoseItemsWereNeverWaitedFor) {
  TGate gate;
  TRecorder recorder;
  {
    TWorkerPool pool;
    ASSERT_TRUE(pool.start(2));
    ASSERT_EQ(pool.dispatch(&gate), 0);
    ASSERT_TRUE(gate.entered.waitFor(5s));
    ASSERT_EQ(pool.dispatch(&recorder, 9), 1);  // may be overtaken by the quit request
    gate.release.set();
    // Destruction shuts down with both items never waited for: the running item is
    // finished, not cut off, and no thread outlives its slot.
  }
  // The gate item ran once, to its end; the recorder may or may not have run.
  EXPECT_EQ(gate.calls.load(), 1);
  EXPECT_LE(recorder.calls, 1);
}
