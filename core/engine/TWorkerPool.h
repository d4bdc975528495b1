#pragma once
// Fixed set of long-lived worker threads, each sleeping on its own start event.
// Used by one client thread at a time; work items must not touch the pool.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/TAutoResetEvent.h"
#include "core/engine/TThreadCallable.h"

class TWorkerPool {
public:
  static constexpr uint32_t kGrowthStep = 48;

  TWorkerPool() = default;
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Shuts down, then starts count threads. On failure everything created is shut down
  // and false is returned.
  bool start(uint32_t count);
  // Hands the item to the first idle slot; the slot index, or -1 when every slot is busy.
  int32_t dispatch(TThreadCallable* callable, uint32_t arg0 = 0, uint32_t arg1 = 0, uint32_t arg2 = 0,
                   uint32_t arg3 = 0);
  // Waits until the item of that slot has finished and frees the slot. False at once for
  // an index out of range or a slot that holds no dispatched item.
  bool wait(int32_t index);
  // Ends every thread; the count becomes 0.
  void shutdown();

  uint32_t count() const { return static_cast<uint32_t>(slots.size()); }

private:
  struct TSlot {
    std::thread thread;
    TAutoResetEvent startEvent;
    TAutoResetEvent doneEvent;
    bool busy = false;              // client side only
    std::atomic<bool> quit{false};  // read by the thread after a work item as well
    TThreadCallable* callable = nullptr;
    uint32_t args[4] = {0, 0, 0, 0};
  };

  static void SlotProcedure(TSlot* slot);

  // Slots are heap objects so they never move while their threads run.
  std::vector<std::unique_ptr<TSlot>> slots;
};
