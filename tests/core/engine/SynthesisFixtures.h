/*
 * Test helpers for the synthesis and generation jobs. LoadResized and Crop build seed images and
 * return null on failure. SameBytes compares bitmaps exactly. The column and row difference
 * measures let tests weigh the step across a seam against the ordinary step between neighbours
 * inside a region. TRig bundles an engine context, a synthesizer bound to it and a canvas: create
 * it, call makeCanvas, then generate.
 */
#pragma once
// Seeds, canvases and seam measures shared by the synthesis and generation job tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/engine/TCanvasImage.h"
#include "core/engine/TEngineContext.h"
#include "core/engine/TSynthesizer.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"

namespace synthesis {

#if defined(__SANITIZE_ADDRESS__)
// True when AddressSanitizer is on, detected either through the GCC macro or through Clang's
// __has_feature.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A photograph resized to w x h; null when it cannot be loaded.
inline std::unique_ptr<TBitmap3U8> LoadResized(const std::string& path, int32_t w, int32_t h) {
  TBitmap3U8 photo;
  // LoadA reports failure with a nonzero result.
  if (photo.LoadA(path.c_str()) != 0) return nullptr;
  auto image = std::make_unique<TBitmap3U8>();
  if (!image->ResizeTo(w, h, photo)) return nullptr;
  return image;
}

inline std::unique_ptr<TBitmap3U8> Crop(const TBitmap3U8& src, const TRect& r) {
  auto image = std::make_unique<TBitmap3U8>();
  // The crop is made at the origin with r's size, so r must lie inside src.
  if (!image->Create(r.Width(), r.Height())) return nullptr;
  image->CopyRect({0, 0}, src, r);
  return image;
}

inline bool SameBytes(const TBitmap3U8& a, const TBitmap3U8& b, const TRect& r) {
  // Reads every pixel of r in both bitmaps without bounds checks, so r must fit both.
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      for (int c = 0; c < 3; ++c)
        if (a.PixelPtr(x, y)[c] != b.PixelPtr(x, y)[c]) return false;
  return true;
}

inline bool SameBytes(const TBitmap3U8& a, const TBitmap3U8& b) {
  // The sizes are compared first, so that the scan over a's bounds never reads outside b.
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && SameBytes(a, b, a.Bounds());
}

// Mean absolute sample difference between columns xa and xb over rows y0..y1.
inline double ColumnDifference(const TBitmap3U8& im, int32_t xa, int32_t xb, int32_t y0, int32_t y1) {
  double sum = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int c = 0; c < 3; ++c) sum += std::abs(im.PixelPtr(xa, y)[c] - im.PixelPtr(xb, y)[c]);
  // The sum is averaged over three samples per row, so y1 must exceed y0.
  return sum / (3.0 * (y1 - y0));
}

inline double RowDifference(const TBitmap3U8& im, int32_t ya, int32_t yb, int32_t x0, int32_t x1) {
  double sum = 0;
  for (int32_t x = x0; x < x1; ++x)
    for (int c = 0; c < 3; ++c) sum += std::abs(im.PixelPtr(x, ya)[c] - im.PixelPtr(x, yb)[c]);
  return sum / (3.0 * (x1 - x0));
}

// Mean of the differences between neighbouring columns (rows) inside r.
inline double InteriorColumnDifference(const TBitmap3U8& im, const TRect& r) {
  double sum = 0;
  for (int32_t x = r.left; x + 1 < r.right; ++x) sum += ColumnDifference(im, x, x + 1, r.top, r.bottom);
  // A one-column r gives 0 / 0, so r needs at least two columns.
  return sum / (r.Width() - 1);
}

inline double InteriorRowDifference(const TBitmap3U8& im, const TRect& r) {
  double sum = 0;
  for (int32_t y = r.top; y + 1 < r.bottom; ++y) sum += RowDifference(im, y, y + 1, r.left, r.right);
  return sum / (r.Height() - 1);
}

// An engine context with the given pool threads, a synthesizer and a black canvas.
struct TRig {
  TEngineContext context;
  TSynthesizer synthesizer;
  TCanvasImage canvas;

  // The pool is started only for a nonzero count. EXPECT reports a failed start but lets
  // construction finish.
  explicit TRig(uint32_t poolThreads = 0, TGenericObserver* observer = nullptr) : synthesizer(&context, observer) {
    if (poolThreads > 0) {
      EXPECT_TRUE(context.pool.start(poolThreads));
    }
  }
  void makeCanvas(int32_t w, int32_t h) { ASSERT_TRUE(canvas.Create(w, h)); }
  int32_t generate(const TRect& rect, uint32_t tiling, uint32_t randomSeed, float splitThreshold = 0.02f) {
    // The canvas is rebound on every call, so makeCanvas must come before the first generate.
    EXPECT_TRUE(synthesizer.bindCanvas(canvas.image.get(), canvas.mask.get()));
    TGenerationRequest request;
    request.rect = rect;
    request.tiling = tiling;
    request.randomSeed = randomSeed;
    request.splitThreshold = splitThreshold;
    return synthesizer.generate(request);
  }
  int32_t generateWhole(uint32_t tiling, uint32_t randomSeed) {
    return generate(canvas.image->Bounds(), tiling, randomSeed);
  }
};

}  // namespace synthesis
