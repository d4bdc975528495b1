#include "core/generation/GenerationSeed.h"

#include <gtest/gtest.h>

#include <random>

#include "core/engine/TEngineContext.h"

// Stream 0 is reseeded with the wrapped sum of the three clock readings for every draw, so a
// draw does not depend on what was drawn before.
TEST(GenerationSeedTest, ReseedsStreamZeroWithTheWrappedSumOfTheReadings) {
  TEngineContext context;
  for (int i = 0; i < 5; ++i) context.nextRandom(0);
  EXPECT_EQ(DrawGenerationSeedFrom(context, 1700000000u, 123456u, 4242u), std::mt19937(1700000000u + 123456u + 4242u)());
  EXPECT_EQ(DrawGenerationSeedFrom(context, 0xFFFFFFF0u, 0x20u, 1u), std::mt19937(0x11u)());
  EXPECT_EQ(DrawGenerationSeedFrom(context, 0xFFFFFFF0u, 0x20u, 1u), DrawGenerationSeedFrom(context, 0x11u, 0u, 0u));
  EXPECT_NE(DrawGenerationSeed(context), 0u);
}
