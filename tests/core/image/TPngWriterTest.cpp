/*
 * Tests the PNG row filters and the PNG writer built on them. The filter test compares the fast
 * filter outputs with the plain ones and checks that the chosen filter has the lowest byte cost.
 * The writer tests write generated images with several thread counts and strip sizes and require
 * identical bytes each time. The files are then read back both by the program's own loader and by
 * ImageMagick's `convert`, and writing must fail on a full device or an empty image.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ImageFileFixtures.h"
#include "core/image/ImageFileWriter.h"
#include "core/image/PngRowFilter.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/TPngWriter.h"
#include "support/TestSupport.h"

using namespace imagefixtures;

namespace {

// Gradients, flat runs and noise, so that every filter wins on some row.
void MakeMixed(TBitmap3U8& img, int32_t w, int32_t h, uint32_t seed) {
  // In a void helper a failed ASSERT only returns from this function, so the calling test goes on
  // with an image that was not created.
  ASSERT_TRUE(img.Create(w, h));
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = img.Row(y);
    // Each row picks one kind: pure noise, a ramp along x, a value constant along the row with a
    // fixed step between channels, or a ramp plus noise of 0..3.
    const int kind = static_cast<int>(rng() % 4);
    for (int32_t i = 0; i < 3 * w; ++i) {
      switch (kind) {
        case 0: row[i] = static_cast<uint8_t>(rng()); break;
        case 1: row[i] = static_cast<uint8_t>(i / 3 * 5 + y); break;
        case 2: row[i] = static_cast<uint8_t>(y * 7 + (i % 3) * 40); break;
        default: row[i] = static_cast<uint8_t>((i / 3 + y) * 3 + rng() % 4); break;
      }
    }
  }
}

TPngRowSource RowsOf(const TBitmap3U8& img) {
  // The lambda holds `img` by reference, so the source must not outlive the image. It ignores the
  // scratch buffer and hands out the stored row itself.
  return [&img](int32_t y, uint8_t*) { return static_cast<const uint8_t*>(img.Row(y)); };
}

bool WritePng(const TBitmap3U8& img, const std::string& path, uint32_t threads, size_t stripBytes) {
  TPngWriter writer(img.width, img.height, RowsOf(img), stripBytes);
  return WriteFileReplacing(path.c_str(), [&](std::FILE* file) { return writer.write(file, threads); });
}

// The pixels another decoder reads from the file, as raw RGB bytes.
bool DecodeWithImageMagick(const std::string& png, const std::string& raw) {
  const std::string command = "convert '" + png + "' -depth 8 'rgb:" + raw + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // `system` returns -1 when no shell could be run. Only a normal exit with code 0 counts as a
  // successful decode.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string RawBytes(const TBitmap3U8& img) {
  std::string bytes;
  for (int32_t y = 0; y < img.height; ++y)
    bytes.append(reinterpret_cast<const char*>(img.Row(y)), 3 * static_cast<size_t>(img.width));
  return bytes;
}

TEST(PngRowFilter, FastFiltersMatchThePlainOnesAndPickTheCheapest) {
  std::mt19937 rng(11);
  // The lengths include ones that are not a multiple of 3, plus one long row.
  for (size_t n : {3u, 6u, 18u, 19u, 21u, 48u, 51u, 99u, 3000u}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<uint8_t> row(n), prev(n);
      // Small steps make the predicting filters cheaper than none; wide ones the opposite.
      const unsigned spread = trial % 2 == 0 ? 8u : 256u;
      for (size_t i = 0; i < n; ++i) {
        // `i * trial` gives each trial its own slope, and the random part adds steps of the chosen
        // spread.
        row[i] = static_cast<uint8_t>(i * trial + rng() % spread);
        prev[i] = static_cast<uint8_t>(i * trial + rng() % spread);
      }
      std::vector<uint8_t> work[4];
      uint8_t* out[4];
      for (int k = 0; k < 4; ++k) {
        work[k].assign(n, 0);
        out[k] = work[k].data();
      }
      // Filters other than None are written to `out[0..3]` in filter order, and the function
      // returns the filter it picked.
      const TPngFilter chosen = FilterPngRow(row.data(), prev.data(), n, out);
      uint64_t best = ~0ull;
      TPngFilter expected = kPngFilterNone;
      // The comparison is strict, so on a tie the lower filter number is expected. For example, if
      // None and Sub both cost 100, None is expected.
      for (int f = kPngFilterNone; f <= kPngFilterPaeth; ++f) {
        std::vector<uint8_t> plain(n);
        FilterPngRowPlain(static_cast<TPngFilter>(f), row.data(), prev.data(), n, plain.data());
        if (f != kPngFilterNone) {
          // None has no output buffer, which is why filter f is found in `work[f - 1]`.
          ASSERT_EQ(work[f - 1], plain) << "filter " << f << ", " << n << " bytes";
        }
        uint64_t cost = 0;
        // Each byte is read as a signed value and its size is added. A byte of 200 adds 56, and a
        // byte of 100 adds 100.
        for (uint8_t v : plain) cost += v < 128 ? v : 256 - v;
        EXPECT_EQ(PngFilterCost(plain.data(), n), cost);
        if (cost < best) {
          best = cost;
          expected = static_cast<TPngFilter>(f);
        }
      }
      EXPECT_EQ(chosen, expected) << n << " bytes, trial " << trial;
    }
  }
}

TEST(TPngWriter, FilesReadBackExactlyAndDoNotDependOnTheThreadCount) {
  struct Case {
    int32_t width, height;
    size_t stripBytes;
  };
  // One strip, strips of one row, and several strips with a short last one.
  const Case cases[] = {{1, 1, TPngWriter::kStripBytes}, {37, 23, 1}, {64, 50, 1500}, {300, 41, 4096}};
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    TBitmap3U8 img;
    MakeMixed(img, c.width, c.height, static_cast<uint32_t>(c.width));
    std::string first;
    for (uint32_t threads : {1u, 2u, 3u}) {
      // Every thread count writes to the same path, so the file read back below is the one written
      // with 3 threads.
      const std::string path = dir.file("out.png");
      ASSERT_TRUE(WritePng(img, path, threads, c.stripBytes)) << c.width << "x" << c.height;
      const std::string bytes = ReadAll(path);
      // The single-threaded output is the reference the other thread counts must match byte for
      // byte.
      if (threads == 1) first = bytes;
      EXPECT_EQ(bytes, first) << c.width << "x" << c.height << " on " << threads << " threads";
    }
    TBitmap3U8 back;
    const std::string path = dir.file("out.png");
    TImageFileFormat format = kFormatOther;
    ASSERT_EQ(back.LoadA(path.c_str(), 0, &format), kLoadOk);
    EXPECT_EQ(format, kFormatPng);
    EXPECT_EQ(RawBytes(back), RawBytes(img)) << c.width << "x" << c.height;

    const std::string raw = dir.file("out.rgb");
    ASSERT_TRUE(DecodeWithImageMagick(path, raw)) << "ImageMagick cannot read the file";
    EXPECT_EQ(ReadAll(raw), RawBytes(img)) << c.width << "x" << c.height;
  }
}

TEST(TPngWriter, FailsOnAnEmptyImageAndOnAFailedWrite) {
  TBitmap3U8 img;
  MakeMixed(img, 64, 64, 3);
  // Every write to /dev/full fails for lack of space, so the writer must report failure.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  TPngWriter writer(img.width, img.height, RowsOf(img), 1000);
  EXPECT_FALSE(writer.write(full, 2));
  std::fclose(full);

  std::FILE* null = std::fopen("/dev/null", "wb");
  ASSERT_NE(null, nullptr);
  // Width 0 gives an empty image. Writes to /dev/null succeed, so here the failure can only come
  // from the size.
  TPngWriter empty(0, 5, RowsOf(img));
  EXPECT_FALSE(empty.write(null, 1));
  std::fclose(null);
}

}  // namespace
