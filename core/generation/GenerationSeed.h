#pragma once
// The random seed of a new generation, drawn the way the Generate command draws it.
#include <cstdint>

class TEngineContext;

// Seeds stream 0 of context with (low 32 bits of the time in seconds) + (milliseconds since the
// system started) + (the calling thread's id), unsigned 32-bit sums, and returns its next
// output; 0 becomes 1000, so the result is never 0.
uint32_t DrawGenerationSeed(TEngineContext& context);

// The same from given clock readings: reseeds stream 0 with the sum and draws from it.
uint32_t DrawGenerationSeedFrom(TEngineContext& context, uint32_t timeSeconds, uint32_t millisSinceStart,
                                uint32_t threadId);
