#include "core/engine/TWorkerPool.h"

#include <algorithm>
#include <new>
#include <system_error>

TWorkerPool::~TWorkerPool() { shutdown(); }

void TWorkerPool::SlotProcedure(TSlot* slot) {
  for (;;) {
    slot->startEvent.wait();
    if (slot->quit.load()) break;
    if (slot->callable) {
      try {
        slot->callable->call(slot->args[0], slot->args[1], slot->args[2], slot->args[3]);
      } catch (...) {
        // A failing work item must not take the pool thread down.
      }
    }
    if (slot->quit.load()) break;
    slot->doneEvent.set();
  }
  slot->doneEvent.set();
}

bool TWorkerPool::start(uint32_t count) {
  shutdown();
  if (count == 0) return true;
  try {
    if (slots.capacity() < count) {
      const size_t grown = std::max<size_t>(slots.capacity() + kGrowthStep, count + kGrowthStep / 2);
      slots.reserve(grown);
    }
    for (uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<TSlot> slot(new (std::nothrow) TSlot);
      if (!slot) {
        shutdown();
        return false;
      }
      slot->thread = std::thread(SlotProcedure, slot.get());
      slots.push_back(std::move(slot));  // capacity is reserved: cannot throw
    }
  } catch (...) {
    // Thread creation or a condition variable failed; a slot whose thread did not start
    // was never appended.
    shutdown();
    return false;
  }
  return true;
}

int32_t TWorkerPool::dispatch(TThreadCallable* callable, uint32_t arg0, uint32_t arg1, uint32_t arg2,
                              uint32_t arg3) {
  for (size_t i = 0; i < slots.size(); ++i) {
    TSlot& slot = *slots[i];
    if (slot.busy) continue;
    slot.callable = callable;
    slot.args[0] = arg0;
    slot.args[1] = arg1;
    slot.args[2] = arg2;
    slot.args[3] = arg3;
    slot.busy = true;
    slot.startEvent.set();
    return static_cast<int32_t>(i);
  }
  return -1;
}

bool TWorkerPool::wait(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return false;
  TSlot& slot = *slots[index];
  if (!slot.busy) return false;
  slot.doneEvent.wait();
  slot.busy = false;
  return true;
}

void TWorkerPool::shutdown() {
  for (std::unique_ptr<TSlot>& slot : slots) {
    slot->quit.store(true);
    slot->startEvent.set();
    slot->doneEvent.wait();
    // The done event may stem from an item that was never waited for; joining makes sure
    // the thread itself has ended before its slot goes away.
    if (slot->thread.joinable()) slot->thread.join();
  }
  slots.clear();  // storage is kept
}
