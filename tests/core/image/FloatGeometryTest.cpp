// The float forms of the pyramid steps, the bilinear resize and the perspective warp sample the
// same positions with the same weights as the 8-bit forms: on an 8-bit picture taken as
// fractions they agree with them up to the 8-bit rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3U8.h"
#include "tests/core/image/RandomImages.h"

namespace {

void ToFloat(const TBitmap3U8& src, TBitmap3Float& dst) {
  ASSERT_TRUE(dst.Create(src.width, src.height, 1.0));
  for (int32_t y = 0; y < src.height; ++y)
    for (int32_t i = 0; i < 3 * src.width; ++i) dst.Row(y)[i] = src.Row(y)[i] / 255.0f;
}

// Largest difference in 8-bit levels.
float WorstDifference(const TBitmap3U8& a, const TBitmap3Float& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  float worst = 0;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t i = 0; i < 3 * a.width; ++i) worst = std::max(worst, std::fabs(a.Row(y)[i] - 255.0f * b.Row(y)[i]));
  return worst;
}

struct TStep {
  const char* name;
  std::function<bool(TBitmap3& dst, const TBitmap3& src)> run;
  float tolerance;  // 8-bit levels
};

TEST(FloatGeometry, FloatStepsFollowTheEightBitGeometry) {
  TBitmap3U8 bytes;
  testimages::MakeRandom(bytes, 37, 29, 0, 5);
  // A smooth picture: the random one blurred, so that rounding stays the only difference.
  ASSERT_TRUE(bytes.Blur5());
  ASSERT_TRUE(bytes.Blur5());
  TBitmap3Float floats;
  ToFloat(bytes, floats);
  const std::vector<TStep> steps = {
      {"reduce even", [](TBitmap3& d, const TBitmap3& s) { return d.Create(19, 15) && d.Reduce2xEven(s); }, 1.0f},
      {"reduce odd", [](TBitmap3& d, const TBitmap3& s) { return d.Create(19, 15) && d.Reduce2xOdd(s); }, 1.0f},
      {"expand", [](TBitmap3& d, const TBitmap3& s) { return d.Create(74, 58) && d.Expand2x(s); }, 1.0f},
      {"expand odd size", [](TBitmap3& d, const TBitmap3& s) { return d.Create(75, 59) && d.Expand2x(s); }, 1.0f},
      {"resize down", [](TBitmap3& d, const TBitmap3& s) { return d.ResizeTo(23, 17, s); }, 1.0f},
      {"resize up", [](TBitmap3& d, const TBitmap3& s) { return d.ResizeTo(61, 44, s); }, 1.0f},
      {"warp",
       [](TBitmap3& d, const TBitmap3& s) {
         if (!d.Create(33, 31)) return false;
         d.WarpBilinear({3, 1}, {35, 4}, {1, 27}, {30, 25}, s);
         return true;
       },
       // The 8-bit form's truncated weights may fall short of 1024 by a few.
       2.0f},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    TBitmap3U8 byteResult;
    TBitmap3Float floatResult;
    ASSERT_TRUE(step.run(byteResult, bytes));
    ASSERT_TRUE(step.run(floatResult, floats));
    EXPECT_LE(WorstDifference(byteResult, floatResult), step.tolerance);
  }
}

}  // namespace
