/*
 * Produces 32-bit pseudo-random numbers from a state array of kN words. seed fills the state from
 * one value, twist regenerates the whole state, and next tempers one word at a time, twisting when
 * all are used.
 */
#include "core/engine/TMt19937.h"

namespace {
constexpr int32_t kN = TMt19937::kStateWords;
constexpr int32_t kM = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
}  // namespace

void TMt19937::seed(uint32_t value) {
  state[0] = value;
  for (int32_t i = 1; i < kN; ++i)
    state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
  // Setting index to kN makes the first next() call twist before any output.
  index = kN;
}

void TMt19937::twist() {
  int32_t k = 0;
  // The loop is split where k + kM runs past the array, so the second part reads back from its
  // start.
  for (; k < kN - kM; ++k) {
    const uint32_t y = (state[k] & kUpperMask) | (state[k + 1] & kLowerMask);
    state[k] = state[k + kM] ^ (y >> 1) ^ mag01[y & 1u];
  }
  for (; k < kN - 1; ++k) {
    const uint32_t y = (state[k] & kUpperMask) | (state[k + 1] & kLowerMask);
    state[k] = state[k + (kM - kN)] ^ (y >> 1) ^ mag01[y & 1u];
  }
  const uint32_t y = (state[kN - 1] & kUpperMask) | (state[0] & kLowerMask);
  state[kN - 1] = state[kM - 1] ^ (y >> 1) ^ mag01[y & 1u];
  index = 0;
}

uint32_t TMt19937::next() {
  // A twist happens once every kN outputs.
  if (index >= kN) twist();
  uint32_t y = state[index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}
