#pragma once
// Work item run by a worker pool thread. The meaning of the four arguments is the
// implementer's. The pool never owns or destroys a callable.
#include <cstdint>

class TThreadCallable {
public:
  virtual ~TThreadCallable() = default;
  virtual void call(uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3) = 0;
};
