#pragma once
#include <cstdint>

// Receiver of reports from child windows and from the synthesis (code 0 once per cell).
class TGenericObserver {
public:
  virtual ~TGenericObserver() = default;
  virtual void Notify(int32_t code, int32_t a, int32_t b) = 0;
};
