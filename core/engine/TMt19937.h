#pragma once
// 32-bit Mersenne Twister MT19937 random stream.
#include <cstdint>

class TMt19937 {
public:
  static constexpr int32_t kStateWords = 624;
  static constexpr uint32_t kDefaultSeed = 5489;

  TMt19937() { seed(kDefaultSeed); }
  explicit TMt19937(uint32_t value) { seed(value); }

  // Standard initialisation from a single 32-bit seed (multiplier 1812433253).
  void seed(uint32_t value);
  // Next tempered output.
  uint32_t next();

private:
  void twist();

  uint32_t mag01[2] = {0, 0x9908B0DFu};
  uint32_t state[kStateWords];
  int32_t index = kStateWords;  // next state word to temper
};
