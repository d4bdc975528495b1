/*
 * Builds one known colour pattern in two forms and checks loaded images against it pixel by pixel.
 * Pattern24 fills raw library bitmaps that tests write out with the library's own writers.
 * FillPattern fills program images that the program then saves. Both take their colours from
 * PatternRgb, so ShowsPattern can verify either kind of file after it is read back. ReadAll and
 * Entries let tests compare file bytes and folder listings before and after an operation.
 */
#pragma once
// Image files made with the file library itself, for the load, save and rotation tests.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/image/FreeImageBitmap.h"
#include "core/image/TBitmap3U8.h"

namespace imagefixtures {

struct Rgb {
  uint8_t r, g, b;
};

// The colour of pixel (x, y) in every pattern image.
inline Rgb PatternRgb(int x, int y) {
  // Each channel wraps modulo 256 through the cast, so neighbouring pixels differ in every
  // channel; e.g. (4, 3) gives r = 181, g = 236, b = 42.
  return {static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 5 + y * 71 + 3),
          static_cast<uint8_t>(x * x + y * 3 + 17)};
}

// 24-bit library image of the pattern (rows stored bottom-up, as the library does).
inline TFreeImageBitmap Pattern24(int w, int h) {
  TFreeImageBitmap dib(FreeImage_Allocate(w, h, 24));
  // A failed allocation leaves dib empty; the loop then does nothing and the empty bitmap goes
  // back for the caller to test.
  for (int y = 0; dib && y < h; ++y) {
    // Pattern row y goes into scan line h - 1 - y, so pattern row 0 ends up as the top row of the
    // saved image.
    BYTE* line = FreeImage_GetScanLine(dib.get(), h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const Rgb c = PatternRgb(x, y);
      line[3 * x + FI_RGBA_RED] = c.r;
      line[3 * x + FI_RGBA_GREEN] = c.g;
      line[3 * x + FI_RGBA_BLUE] = c.b;
    }
  }
  return dib;
}

inline bool SaveWithLibrary(FIBITMAP* dib, FREE_IMAGE_FORMAT fif, const std::string& path, int flags = 0) {
  return dib && FreeImage_Save(fif, dib, path.c_str(), flags) != FALSE;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, which tests compare like any other
  // content.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in a folder, sorted.
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  // Passing an error code keeps a missing folder from throwing; it then lists as empty, which
  // tests use to see that nothing was left in it.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline void FillPattern(TBitmap3U8& img) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgb c = PatternRgb(x, y);
      uint8_t* p = img.Pixel(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

inline ::testing::AssertionResult ShowsPattern(const TBitmap3U8& img, int w, int h, int tolerance = 0) {
  if (img.width != w || img.height != h)
    return ::testing::AssertionFailure() << "size " << img.width << "x" << img.height << ", expected " << w << "x" << h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = PatternRgb(x, y);
      const uint8_t* p = img.Pixel(x, y);
      // The difference is taken on promoted ints, so tolerance 0 demands exact bytes; only the
      // first mismatch is reported, with both colours.
      if (std::abs(p[0] - c.r) > tolerance || std::abs(p[1] - c.g) > tolerance || std::abs(p[2] - c.b) > tolerance)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(p[0]) << "," << int(p[1])
                                             << "," << int(p[2]) << ", expected " << int(c.r) << "," << int(c.g)
                                             << "," << int(c.b);
    }
  return ::testing::AssertionSuccess();
}

}  // namespace imagefixtures
