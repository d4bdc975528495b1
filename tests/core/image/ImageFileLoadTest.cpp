/*
 * Exercises loading image files into the three sample types through LoadA, LoadW and LoadWithinA.
 * Most inputs are written on the fly by the image library from the shared pattern. Damaged or
 * oversized files are assembled byte by byte with small header builders and a PNG chunk encoder.
 * Each test checks the returned status, the format code written to the optional out-parameter, the
 * size and the samples. For failures it also checks that the target image is left empty or
 * unchanged. The photograph tests read the shared texture folder instead of generated files.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/image/ImageFileFormats.h"
#include "core/image/TBitmap3Float.h"
#include "core/image/TBitmap3S16.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"
#include "ImageFileFixtures.h"

using namespace imagefixtures;

namespace {

// Stored in the format out-parameter before each load, so a value still equal to it afterwards
// shows the loader reported no format.
constexpr TImageFileFormat kNotReported = -77;
const TSampleType kAllTypes[] = {kSampleU8, kSampleS16, kSampleFloat};

// Appends the low two bytes, least significant first; e.g. 54 gives 36 00.
void Put16Le(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32Le(std::string& s, uint32_t v) {
  // Low half first gives the four bytes in little-endian order, e.g. 40 becomes 28 00 00 00.
  Put16Le(s, v & 0xFFFF);
  Put16Le(s, v >> 16);
}
void Put32Be(std::string& s, uint32_t v) {
  // Most significant byte first, the order PNG uses for chunk lengths and checksums.
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // Bitwise form of the CRC-32 that PNG chunks carry; 0u - (crc & 1) is all ones when the low
    // bit is set and zero otherwise, so the constant is XORed in only for odd values, with no
    // branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  Put32Be(chunk, static_cast<uint32_t>(data.size()));
  chunk += type + data;
  // The checksum covers the type and the data but not the length field, as PNG requires.
  Put32Be(chunk, Crc32(type + data));
  return chunk;
}

// A well-formed PNG header declaring the size, followed by a few bytes of pixel data.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string ihdr;
  // Width and height are big-endian in IHDR; the huge case declares 100000 x 100000 with no
  // matching pixel data, so its expected kLoadTooLarge must come from the declared size, not from
  // decoded pixels.
  Put32Be(ihdr, w);
  Put32Be(ihdr, h);
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
         PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + PngChunk("IEND", "");
}

std::string BmpHeader(uint32_t w, uint32_t h) {
  std::string b = "BM";
  // Declared file size and pixel offset are both 54, the 14-byte file header plus the 40-byte info
  // header, so the file ends exactly where pixel data would start.
  Put32Le(b, 54);
  Put32Le(b, 0);
  Put32Le(b, 54);
  Put32Le(b, 40);
  Put32Le(b, w);
  Put32Le(b, h);
  Put16Le(b, 1);
  Put16Le(b, 24);
  // Six 32-bit fields close the info header: 4 + 4 + 4 + 2 + 2 + 24 = 40 bytes.
  for (int i = 0; i < 6; ++i) Put32Le(b, i == 2 || i == 3 ? 2835 : 0);
  return b;
}

std::string GifHeader(uint16_t w, uint16_t h) {
  std::string g = "GIF89a";
  // Logical screen size, low byte first; the image descriptor below repeats the same width and
  // height.
  Put16Le(g, w);
  Put16Le(g, h);
  g += std::string("\x80\x00\x00" "\x00\x00\x00" "\xff\xff\xff", 9);
  g += '\x2c';
  // Image descriptor: left and top at 0, then the width and height.
  for (uint16_t v : {uint16_t{0}, uint16_t{0}, w, h}) Put16Le(g, v);
  g += std::string("\x00\x08\x02\x00\x01\x00\x3b", 7);
  return g;
}

std::string SgiHeader(uint16_t w, uint16_t h) {
  std::string s("\x01\xda\x00\x01\x00\x03", 6);
  // SGI header fields are written high byte first.
  for (uint16_t v : {w, h, uint16_t{3}}) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
  }
  // Pads with zero bytes to 512 + 64 = 576 bytes in all.
  s.resize(512 + 64, '\0');
  return s;
}

// Bytes of the pattern written by the library in the given format.
std::string PatternFileBytes(const testsupport::TempDir& dir, FREE_IMAGE_FORMAT fif, const char* name, int flags = 0) {
  TFreeImageBitmap dib = Pattern24(96, 64);
  const std::string path = dir.file(std::string("source_") + name);
  // The 24-bit pattern is quantised to a palettised copy before the GIF save; if quantising fails,
  // dib becomes empty and the save below returns false.
  if (fif == FIF_GIF) dib.reset(FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT));
  // An empty result signals failure; the damaged-file test asserts that no source came back empty.
  if (!SaveWithLibrary(dib.get(), fif, path, flags)) return {};
  return ReadAll(path);
}

std::string Cut(const std::string& bytes, double fraction) {
  // Keeps the first floor(size * fraction) bytes; e.g. a 1000-byte file at 0.6 keeps 600.
  return bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
}

// A JPEG whose frame header declares 60000 x 60000 (the decoder's own limit is 65500).
std::string HugeJpeg(const std::string& jpeg) {
  std::string b = jpeg;
  // First baseline frame marker; after it come a 2-byte length and a 1-byte precision, so height
  // sits at sof + 5 and width at sof + 7, each big-endian.
  const size_t sof = b.find(std::string("\xFF\xC0", 2));
  // If there is no marker, or the file is too short to hold both fields, the result is an empty
  // string and nothing is written out of range.
  if (sof == std::string::npos || sof + 9 > b.size()) return {};
  for (size_t i = sof + 5; i < sof + 9; i += 2) {
    b[i] = '\xEA';
    b[i + 1] = '\x60';
  }
  return b;
}

// An image with known content, to see that failed loads leave it alone.
std::unique_ptr<TBitmap3> Prefilled(TSampleType type) {
  // A null image or a failed Create gives nullptr, which the caller asserts on.
  auto img = NewBitmap3(type);
  if (!img || !img->Create(2, 2, 0, 0)) return nullptr;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img->SetPixel8(x, y, static_cast<uint8_t>(10 * x), static_cast<uint8_t>(20 * y), 99);
  return img;
}

std::vector<uint8_t> RawBytes(const TBitmap3& img) {
  // Copies stride * height bytes, padding included, so any write anywhere in the buffer shows in a
  // comparison.
  return std::vector<uint8_t>(img.data, img.data + static_cast<size_t>(img.stride) * img.height);
}

TEST(ImageFileLoad, FindsTheFormatFromContentThenFromTheName) {
  struct Case {
    FREE_IMAGE_FORMAT writer;
    int flags;
    const char* name;
    TImageFileFormat code;
    bool lossless;
  };
  const Case cases[] = {
      {FIF_PNG, 0, "png_named.jpg", kFormatPng, true},
      {FIF_JPEG, 90, "jpeg_named.png", kFormatJpeg, false},
      {FIF_BMP, 0, "plain.bmp", kFormatBmp, true},
      {FIF_TIFF, 0, "plain.tif", kFormatTiff, true},
      {FIF_TARGA, 0, "plain.tga", kFormatTarga, true},
      {FIF_TARGA, TARGA_SAVE_RLE, "packed.tga", kFormatTarga, true},
      {FIF_PNG, 0, "no_extension", kFormatPng, true},
  };
  testsupport::TempDir dir;
  // The first two cases are named as the other format and one has no extension, so their expected
  // codes can only come from the content.
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    TFreeImageBitmap dib = Pattern24(9, 6);
    ASSERT_TRUE(SaveWithLibrary(dib.get(), c.writer, path, c.flags)) << c.name;
    for (TSampleType type : kAllTypes) {
      auto img = NewBitmap3(type);
      TImageFileFormat format = kNotReported;
      // The same file is loaded into all three sample types, so detection and size are checked
      // once per type.
      ASSERT_EQ(img->LoadA(path.c_str(), 0, &format), kLoadOk) << c.name << " type " << type;
      EXPECT_EQ(format, c.code) << c.name;
      EXPECT_EQ(img->GetWidth(), 9) << c.name;
      EXPECT_EQ(img->GetHeight(), 6) << c.name;
      // Stride equals width times pixel size, so loaded rows carry no padding.
      EXPECT_EQ(img->GetStride(), 9 * static_cast<int32_t>(img->PixelBytes())) << c.name;
      // JPEG is lossy, so exact samples are checked only for the lossless writers.
      if (type == kSampleU8 && c.lossless) {
        EXPECT_TRUE(ShowsPattern(static_cast<TBitmap3U8&>(*img), 9, 6)) << c.name;
      }
      if (type == kSampleFloat && c.lossless) {
        const auto& f = static_cast<TBitmap3Float&>(*img);
        // Without a requested maximum the float image has maximum 1.0, so a byte v loads as v /
        // 255; e.g. the red of pixel (4, 3) is 181 / 255.
        EXPECT_EQ(f.GetMaxValueExact(), 1.0);
        EXPECT_NEAR(f.Pixel(4, 3)[0], PatternRgb(4, 3).r / 255.0, 1e-6) << c.name;
        EXPECT_NEAR(f.Pixel(8, 5)[2], PatternRgb(8, 5).b / 255.0, 1e-6) << c.name;
      }
    }
  }
}

// Formats the library reads but the program does not offer are refused, whatever the name.
TEST(ImageFileLoad, OnlyTheOfferedFormatsAreRead) {
  struct Case {
    FREE_IMAGE_FORMAT writer;
    const char* name;
    int32_t expected;
    TImageFileFormat format;
  };
  // Each case saves with a writer the program does not offer; the expected status and the reported
  // format are paired per case.
  const Case cases[] = {
      {FIF_PPMRAW, "other.ppm", kLoadUnknownFormat, kNotReported},
      {FIF_PSD, "layers.psd", kLoadUnknownFormat, kNotReported},
      {FIF_WEBP, "web.webp", kLoadUnknownFormat, kNotReported},
      {FIF_XPM, "pixmap.xpm", kLoadUnknownFormat, kNotReported},
      // Named as an offered format: that decoder alone sees it, and finds no image.
      {FIF_PPMRAW, "other_named.png", kLoadFailed, kFormatPng},
      {FIF_PSD, "layers_named.bmp", kLoadFailed, kFormatBmp},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    TFreeImageBitmap dib = Pattern24(9, 6);
    ASSERT_TRUE(SaveWithLibrary(dib.get(), c.writer, path)) << c.name;
    TBitmap3U8 img;
    TImageFileFormat format = kNotReported;
    // A refused or failed load must leave the default image without pixels.
    EXPECT_EQ(img.LoadA(path.c_str(), 0, &format), c.expected) << c.name;
    EXPECT_EQ(format, c.format) << c.name;
    EXPECT_FALSE(img.HasPixels()) << c.name;
  }
}

TEST(ImageFileLoad, DialogWildcardListsTheOfferedFormats) {
  // Compared as one whole string, so the order and case of every pattern matter.
  EXPECT_EQ(ImageFileDialogWildcard(),
            L"All Formats|*.bmp;*.BMP;*.gif;*.GIF;*.jpg;*.jpeg;*.jpe;*.JPG;*.JPEG;*.JPE;*.png;*.PNG"
            L";*.tga;*.vda;*.icb;*.vst;*.TGA;*.VDA;*.ICB;*.VST;*.tif;*.tiff;*.TIF;*.TIFF"
            L"|BMP (*.BMP)|*.bmp|GIF (*.GIF)|*.gif|JPEG (*.JPG;*.JPEG;*.JPE)|*.jpg;*.jpeg;*.jpe|PNG (*.PNG)|*.png"
            L"|Targa (*.TGA;*.VDA;*.ICB;*.VST)|*.tga;*.vda;*.icb;*.vst|TIFF (*.TIF;*.TIFF)|*.tif;*.tiff");
  size_t count = 0;
  const TImageFileType* types = ImageFileTypes(&count);
  // Six offered types, matching the six entries of the dialog filter.
  ASSERT_EQ(count, 6u);
  for (size_t i = 0; i < count; ++i) {
    // A lookup by library format must return the table entry itself, not an equal copy.
    EXPECT_EQ(ImageFileTypeOf(types[i].libraryFormat), &types[i]);
    EXPECT_TRUE(FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(types[i].libraryFormat))) << i;
  }
  // A format the library reads but the program does not offer has no entry.
  EXPECT_EQ(ImageFileTypeOf(FIF_PSD), nullptr);
}

// A pipe, a directory or a device is never opened for reading: a pipe would block.
TEST(ImageFileLoad, OnlyRegularFilesAreOpened) {
  testsupport::TempDir dir;
  const std::string fifo = dir.file("pipe.png");
  // Both the pipe and the folder get a .png name, so the refusal cannot come from the extension.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.file("folder.png");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // /dev/zero is a device whose reads never reach an end.
  for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
    TBitmap3U8 img;
    TBitmap3Float fimg;
    EXPECT_NE(img.LoadA(path.c_str()), kLoadOk) << path;
    EXPECT_NE(fimg.LoadA(path.c_str()), kLoadOk) << path;
    // Neither image may gain pixels from a refused path.
    EXPECT_FALSE(img.HasPixels() || fimg.HasPixels()) << path;
  }
}

TEST(ImageFileLoad, SizeLimitIsCheckedBeforeDecoding) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    FREE_IMAGE_FORMAT writer;
  };
  const Case files[] = {{"limit.png", FIF_PNG}, {"limit.jpg", FIF_JPEG}, {"limit.bmp", FIF_BMP},
                        {"limit.tif", FIF_TIFF}, {"limit.tga", FIF_TARGA}, {"limit.gif", FIF_GIF}};
  struct Limit {
    TImageSizeLimit limit;
    int32_t expected;
  };
  // The image is 20 x 10.
  const Limit limits[] = {{{200, 20}, kLoadOk}, {{199, 100}, kLoadTooLarge}, {{1000, 19}, kLoadTooLarge}};
  // The image has 20 x 10 = 200 pixels and a longest side of 20, so the first limit is met exactly
  // and passes. Both bounds are therefore inclusive: 199 pixels, or 19 in the second field, is one
  // short and fails.
  for (const Case& f : files) {
    const std::string path = dir.file(f.name);
    TFreeImageBitmap dib = Pattern24(20, 10);
    // GIF gets the quantised copy, as in PatternFileBytes.
    if (f.writer == FIF_GIF) dib.reset(FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT));
    ASSERT_TRUE(SaveWithLibrary(dib.get(), f.writer, path)) << f.name;
    for (const Limit& l : limits) {
      TBitmap3U8 img;
      EXPECT_EQ(img.LoadWithinA(path.c_str(), l.limit), l.expected) << f.name << " " << l.limit.maxPixels;
      // A refused load leaves the image without pixels.
      EXPECT_EQ(img.HasPixels(), l.expected == kLoadOk) << f.name;
    }
  }
}

TEST(ImageFileLoad, PalettisedGifLoadsAsRgb) {
  testsupport::TempDir dir;
  // The 8-bit image has 256 palette entries whose colours repeat every 8, and the pixels use
  // indices 0 to 7.
  TFreeImageBitmap dib(FreeImage_Allocate(4, 2, 8));
  ASSERT_TRUE(dib);
  RGBQUAD* pal = FreeImage_GetPalette(dib.get());
  auto colour = [](int i) { return Rgb{uint8_t(i * 60), uint8_t(255 - i * 30), uint8_t(i * 13 + 7)}; };
  for (int i = 0; i < 256; ++i) {
    const Rgb c = colour(i % 8);
    pal[i].rgbRed = c.r;
    pal[i].rgbGreen = c.g;
    pal[i].rgbBlue = c.b;
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) FreeImage_GetScanLine(dib.get(), 1 - y)[x] = static_cast<BYTE>(x + 4 * y);
  const std::string path = dir.file("palette.gif");
  ASSERT_TRUE(SaveWithLibrary(dib.get(), FIF_GIF, path));

  TBitmap3U8 img;
  TBitmap3Float fimg;
  TImageFileFormat format = kNotReported;
  ASSERT_EQ(img.LoadA(path.c_str(), 0, &format), kLoadOk);
  EXPECT_EQ(format, kFormatGif);
  ASSERT_EQ(fimg.LoadA(path.c_str()), kLoadOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const Rgb c = colour(x + 4 * y);
      EXPECT_EQ(img.Pixel(x, y)[0], c.r);
      EXPECT_EQ(img.Pixel(x, y)[1], c.g);
      EXPECT_EQ(img.Pixel(x, y)[2], c.b);
      // The float sample is the palette byte over 255.
      EXPECT_NEAR(fimg.Pixel(x, y)[1], c.g / 255.0, 1e-6);
    }
}

// Four pixels in a row written in a layout the library supports, with the samples each
// load must produce.
struct LayoutCase {
  const char* name;
  FREE_IMAGE_FORMAT writer;
  // Builds the library bitmap to save; if allocation fails it returns an empty bitmap, which
  // SaveWithLibrary rejects.
  std::function<TFreeImageBitmap()> make;
  std::vector<Rgb> expected8;
  std::vector<std::array<float, 3>> expectedFloat;
};

template <typename P>
P* Line(const TFreeImageBitmap& dib) {
  return reinterpret_cast<P*>(FreeImage_GetScanLine(dib.get(), 0));
}

TFreeImageBitmap Grey16(std::vector<uint16_t> values) {
  TFreeImageBitmap dib(FreeImage_AllocateT(FIT_UINT16, 4, 1));
  // Reads values[0] to values[3], so callers must pass four values.
  for (int x = 0; dib && x < 4; ++x) Line<uint16_t>(dib)[x] = values[x];
  return dib;
}

std::array<float, 3> GreyOf(float v) { return {v, v, v}; }
Rgb Grey8(uint8_t v) { return {v, v, v}; }

TEST(ImageFileLoad, BringsEveryPixelLayoutToRgb) {
  const uint16_t rgb16[4][4] = {
      {0, 256, 65535, 0}, {4660, 22136, 39612, 65535}, {65535, 65280, 255, 100}, {1, 2, 3, 4}};
  auto rgb16Float = [&](int i) {
    return std::array<float, 3>{rgb16[i][0] / 65535.0f, rgb16[i][1] / 65535.0f, rgb16[i][2] / 65535.0f};
  };
  // The 8-bit expectation keeps the high byte, v >> 8, unlike the grey cases; e.g. 255 gives 0
  // here, while 255 / 257 would round to 1.
  auto rgb16Byte = [&](int i) {
    return Rgb{uint8_t(rgb16[i][0] >> 8), uint8_t(rgb16[i][1] >> 8), uint8_t(rgb16[i][2] >> 8)};
  };
  // Alpha includes 0, so the test also sees that colour is kept under full transparency.
  const uint8_t rgba[4][4] = {{10, 20, 30, 0}, {200, 100, 50, 128}, {1, 2, 3, 255}, {255, 255, 255, 0}};
  // 5-6-5 bit pixels and their 8-bit expansion v * 255 / (2^bits - 1).
  const int rgb565[4][3] = {{31, 0, 0}, {0, 63, 31}, {16, 32, 8}, {0, 0, 0}};

  // For the grey cases, 16384 / 257 = 63.75 rounds to 64 and 32768 / 257 = 127.5 rounds to 128,
  // while the narrow range gives 1100 / 257 = 4.28, so 4, and is not stretched. Their float
  // expectations divide by 65536 and the RGB ones by 65535; the 1e-6 tolerance tells the two
  // apart.
  const LayoutCase cases[] = {
      // 8 bits: round(v / 257), whatever range the image uses.
      {"16-bit grey, full range", FIF_PNG, [] { return Grey16({0, 16384, 32768, 65535}); },
       {Grey8(0), Grey8(64), Grey8(128), Grey8(255)},
       {GreyOf(0), GreyOf(16384 / 65536.0f), GreyOf(32768 / 65536.0f), GreyOf(65535 / 65536.0f)}},
      {"16-bit grey, narrow range", FIF_PNG, [] { return Grey16({100, 1100, 2100, 16448}); },
       {Grey8(0), Grey8(4), Grey8(8), Grey8(64)},
       {GreyOf(100 / 65536.0f), GreyOf(1100 / 65536.0f), GreyOf(2100 / 65536.0f), GreyOf(16448 / 65536.0f)}},
      {"32-bit with alpha", FIF_PNG,
       [&] {
         // Alpha is written, but the expected colour ignores it; e.g. the last pixel is white at
         // alpha 0 and loads as 1.0 in float.
         TFreeImageBitmap dib(FreeImage_Allocate(4, 1, 32));
         for (int x = 0; dib && x < 4; ++x) {
           BYTE* p = FreeImage_GetScanLine(dib.get(), 0) + 4 * x;
           p[FI_RGBA_RED] = rgba[x][0];
           p[FI_RGBA_GREEN] = rgba[x][1];
           p[FI_RGBA_BLUE] = rgba[x][2];
           p[FI_RGBA_ALPHA] = rgba[x][3];
         }
         return dib;
       },
       {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}, {255, 255, 255}},
       {{{10 / 255.0f, 20 / 255.0f, 30 / 255.0f}},
        {{200 / 255.0f, 100 / 255.0f, 50 / 255.0f}},
        {{1 / 255.0f, 2 / 255.0f, 3 / 255.0f}},
        {{1, 1, 1}}}},
      {"48-bit RGB", FIF_PNG,
       [&] {
         // Only the first three columns of rgb16 are used here; the fourth serves as alpha in the
         // 64-bit case.
         TFreeImageBitmap dib(FreeImage_AllocateT(FIT_RGB16, 4, 1));
         for (int x = 0; dib && x < 4; ++x) Line<FIRGB16>(dib)[x] = {rgb16[x][0], rgb16[x][1], rgb16[x][2]};
         return dib;
       },
       {rgb16Byte(0), rgb16Byte(1), rgb16Byte(2), rgb16Byte(3)},
       {rgb16Float(0), rgb16Float(1), rgb16Float(2), rgb16Float(3)}},
      {"64-bit RGBA", FIF_PNG,
       [&] {
         // The fourth column, 0, 65535, 100 and 4, is alpha and does not change the expected
         // colour.
         TFreeImageBitmap dib(FreeImage_AllocateT(FIT_RGBA16, 4, 1));
         for (int x = 0; dib && x < 4; ++x)
           Line<FIRGBA16>(dib)[x] = {rgb16[x][0], rgb16[x][1], rgb16[x][2], rgb16[x][3]};
         return dib;
       },
       {rgb16Byte(0), rgb16Byte(1), rgb16Byte(2), rgb16Byte(3)},
       {rgb16Float(0), rgb16Float(1), rgb16Float(2), rgb16Float(3)}},
      {"16-bit 5-6-5 colour", FIF_BMP,
       [&] {
         // Expansion truncates: 16 of 31 gives 131.6, so 131; 32 of 63 gives 129.5, so 129; 8 of
         // 31 gives 65.8, so 65.
         TFreeImageBitmap dib(FreeImage_Allocate(4, 1, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK));
         // Red goes into bits 11 to 15, green into 5 to 10 and blue into 0 to 4, matching the
         // 5-6-5 masks.
         for (int x = 0; dib && x < 4; ++x)
           Line<uint16_t>(dib)[x] = static_cast<uint16_t>(rgb565[x][0] << 11 | rgb565[x][1] << 5 | rgb565[x][2]);
         return dib;
       },
       {{255, 0, 0}, {0, 255, 255}, {131, 129, 65}, {0, 0, 0}},
       {{{1, 0, 0}}, {{0, 1, 1}}, {{131 / 255.0f, 129 / 255.0f, 65 / 255.0f}}, {{0, 0, 0}}}},
      {"8-bit grey", FIF_PNG,
       [] {
         TFreeImageBitmap dib(FreeImage_Allocate(4, 1, 8));
         const BYTE values[4] = {0, 77, 200, 255};
         // Each palette entry i is grey level i, so a pixel's index equals its grey value.
         for (int i = 0; dib && i < 256; ++i) {
           RGBQUAD& q = FreeImage_GetPalette(dib.get())[i];
           q.rgbRed = q.rgbGreen = q.rgbBlue = static_cast<BYTE>(i);
         }
         for (int x = 0; dib && x < 4; ++x) FreeImage_GetScanLine(dib.get(), 0)[x] = values[x];
         return dib;
       },
       {Grey8(0), Grey8(77), Grey8(200), Grey8(255)},
       {GreyOf(0), GreyOf(77 / 255.0f), GreyOf(200 / 255.0f), GreyOf(1)}},
  };

  testsupport::TempDir dir;
  int n = 0;
  for (const LayoutCase& c : cases) {
    // The counter keeps the names unique; BMP cases get a .bmp name to match their writer.
    const std::string path = dir.file("layout" + std::to_string(n++) + (c.writer == FIF_BMP ? ".bmp" : ".png"));
    TFreeImageBitmap dib = c.make();
    ASSERT_TRUE(SaveWithLibrary(dib.get(), c.writer, path)) << c.name;

    TBitmap3U8 img;
    // Both sample types load the same file, checked against the per-pixel 8-bit and float
    // expectations.
    ASSERT_EQ(img.LoadA(path.c_str()), kLoadOk) << c.name;
    ASSERT_EQ(img.width, 4) << c.name;
    TBitmap3Float fimg;
    ASSERT_EQ(fimg.LoadA(path.c_str()), kLoadOk) << c.name;
    ASSERT_EQ(fimg.width, 4) << c.name;
    for (int x = 0; x < 4; ++x) {
      const Rgb e = c.expected8[x];
      EXPECT_EQ(img.Pixel(x, 0)[0], e.r) << c.name << " pixel " << x;
      EXPECT_EQ(img.Pixel(x, 0)[1], e.g) << c.name << " pixel " << x;
      EXPECT_EQ(img.Pixel(x, 0)[2], e.b) << c.name << " pixel " << x;
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(fimg.Pixel(x, 0)[ch], c.expectedFloat[x][ch], 1e-6)
            << c.name << " pixel " << x << " channel " << ch;
    }
  }
}

TEST(ImageFileLoad, RequestedMaximumScalesTheSamples) {
  testsupport::TempDir dir;
  // Grey levels 0, 128 and 255 in one row.
  TFreeImageBitmap dib(FreeImage_Allocate(3, 1, 24));
  const BYTE values[3] = {0, 128, 255};
  for (int x = 0; x < 3; ++x) {
    BYTE* p = FreeImage_GetScanLine(dib.get(), 0) + 3 * x;
    p[FI_RGBA_RED] = p[FI_RGBA_GREEN] = p[FI_RGBA_BLUE] = values[x];
  }
  const std::string path = dir.file("levels.png");
  ASSERT_TRUE(SaveWithLibrary(dib.get(), FIF_PNG, path));

  TBitmap3Float f;
  // A requested maximum of 2.0 scales v / 255 by 2, so 128 loads as about 1.004 and 255 as 2.0.
  ASSERT_EQ(f.LoadA(path.c_str(), 2.0), kLoadOk);
  EXPECT_EQ(f.GetMaxValueExact(), 2.0);
  EXPECT_NEAR(f.Pixel(1, 0)[0], 2.0 * 128 / 255, 1e-5);
  EXPECT_NEAR(f.Pixel(2, 0)[2], 2.0, 1e-5);

  // 16-bit: trunc(v / 255 * maximum), through a float image.
  struct S16Case {
    double requested;
    int16_t expectedMax;
    int16_t mid;
  };
  // A request of 0 gives the default maximum 32767. The mid value is 128 / 255 * maximum, 16447.6
  // or 501.96 before truncation, and the tolerance of 1 covers either rounding.
  for (const S16Case& c : {S16Case{0, 32767, 16448}, S16Case{1000, 1000, 501}}) {
    TBitmap3S16 s;
    ASSERT_EQ(s.LoadA(path.c_str(), c.requested), kLoadOk);
    EXPECT_EQ(s.maxValue, c.expectedMax);
    // 3 pixels of 3 channels at 2 bytes each make 18 bytes, so rows have no padding.
    EXPECT_EQ(s.GetStride(), 3 * 6);
    EXPECT_EQ(s.Pixel(0, 0)[1], 0);
    EXPECT_NEAR(s.Pixel(1, 0)[1], c.mid, 1);
    EXPECT_EQ(s.Pixel(2, 0)[1], c.expectedMax);
  }
}

TEST(ImageFileLoad, DamagedHostileAndForeignFilesReportErrors) {
  testsupport::TempDir dir;
  // The sources are 96 x 64 pattern files written by the library, which the cases below cut or
  // patch.
  const std::string jpeg = PatternFileBytes(dir, FIF_JPEG, "p.jpg", 90);
  const std::string png = PatternFileBytes(dir, FIF_PNG, "p.png");
  const std::string bmp = PatternFileBytes(dir, FIF_BMP, "p.bmp");
  const std::string tga = PatternFileBytes(dir, FIF_TARGA, "p.tga");
  const std::string tif = PatternFileBytes(dir, FIF_TIFF, "p.tif");
  const std::string gif = PatternFileBytes(dir, FIF_GIF, "p.gif");
  ASSERT_FALSE(jpeg.empty() || png.empty() || bmp.empty() || tga.empty() || tif.empty() || gif.empty());

  struct Case {
    const char* name;
    std::string bytes;
    bool exists;
    int32_t expected;
    TImageFileFormat format;
  };
  // Unknown content under an unknown or missing name gives kLoadUnknownFormat and no reported
  // format. A name with an offered extension picks that decoder, so empty, missing, text or cut
  // files give kLoadFailed with the name's format. Headers that declare huge sizes must give
  // kLoadTooLarge.
  const Case cases[] = {
      {"notes.txt", "Not an image, just a line of text.\n", true, kLoadUnknownFormat, kNotReported},
      {"empty.dat", "", true, kLoadUnknownFormat, kNotReported},
      {"empty.png", "", true, kLoadFailed, kFormatPng},
      {"missing.png", "", false, kLoadFailed, kFormatPng},
      {"missing.qqq", "", false, kLoadUnknownFormat, kNotReported},
      {"text_named.png", "Not an image, just a line of text.\n", true, kLoadFailed, kFormatPng},
      {"cut_header.jpg", Cut(jpeg, 0.1), true, kLoadFailed, kFormatJpeg},
      {"cut_scan.jpg", Cut(jpeg, 0.6), true, kLoadFailed, kFormatJpeg},
      {"cut.png", Cut(png, 0.6), true, kLoadFailed, kFormatPng},
      {"cut.bmp", Cut(bmp, 0.6), true, kLoadFailed, kFormatBmp},
      {"cut.tga", Cut(tga, 0.6), true, kLoadFailed, kFormatTarga},
      {"cut.tif", Cut(tif, 0.6), true, kLoadFailed, kFormatTiff},
      {"cut.gif", Cut(gif, 0.6), true, kLoadFailed, kFormatGif},
      {"huge.png", PngHeader(100000, 100000), true, kLoadTooLarge, kFormatPng},
      {"huge.bmp", BmpHeader(100000, 100000), true, kLoadTooLarge, kFormatBmp},
      {"huge.jpg", HugeJpeg(jpeg), true, kLoadTooLarge, kFormatJpeg},
      {"huge.gif", GifHeader(65535, 65535), true, kLoadTooLarge, kFormatGif},
      {"huge.sgi", SgiHeader(65535, 65535), true, kLoadUnknownFormat, kNotReported},
      // Few pixels, but a side beyond the limit.
      {"wide.bmp", BmpHeader(178956971, 1), true, kLoadTooLarge, kFormatBmp},
      {"tall.bmp", BmpHeader(2, 100000000), true, kLoadTooLarge, kFormatBmp},
      // A reader that cannot stop after the header is not used at all.
      {"lines.xbm", "#define a_width 100000\n#define a_height 100000\nstatic char a_bits[] = {\n0x00 };\n", true,
       kLoadUnknownFormat, kNotReported},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    // Cases marked as missing are never written, so their path does not exist.
    if (c.exists) {
      ASSERT_TRUE(testsupport::WriteFile(path, c.bytes)) << c.name;
    }
    for (TSampleType type : kAllTypes) {
      // Every type starts from the same known 2 x 2 content.
      auto img = Prefilled(type);
      ASSERT_TRUE(img);
      const std::vector<uint8_t> before = RawBytes(*img);
      TImageFileFormat format = kNotReported;
      EXPECT_EQ(img->LoadA(path.c_str(), 0, &format), c.expected) << c.name << " type " << type;
      EXPECT_EQ(format, c.format) << c.name << " type " << type;
      {
        // Whatever the status, the image must keep its size and every byte of its buffer.
        const bool sameSize = img->GetWidth() == 2 && img->GetHeight() == 2;
        EXPECT_TRUE(sameSize && RawBytes(*img) == before) << c.name << " type " << type << " changed the image";
      }
    }
  }
}

TEST(ImageFileLoad, WidePathsReachTheSameFiles) {
  testsupport::TempDir dir;
  const std::string name = "gr\xC3\xBCn_\xE7\x9F\xB3.png";  // "grün_石.png" in UTF-8
  const std::string path = dir.file(name);
  TFreeImageBitmap dib = Pattern24(5, 4);
  ASSERT_TRUE(SaveWithLibrary(dib.get(), FIF_PNG, path));
  // Widens byte by byte, which matches the narrow path only while the folder path is ASCII.
  std::wstring wide(dir.path().begin(), dir.path().end());
  // The same name that was written as UTF-8 above, spelled in wide characters, so a successful
  // load shows both spellings reach one file.
  wide += L"/gr\u00FCn_\u77F3.png";

  TBitmap3U8 img;
  TImageFileFormat format = kNotReported;
  ASSERT_EQ(img.LoadW(wide.c_str(), 0, &format), kLoadOk);
  EXPECT_EQ(format, kFormatPng);
  EXPECT_TRUE(ShowsPattern(img, 5, 4));
  TBitmap3S16 s;
  EXPECT_EQ(s.LoadW(wide.c_str()), kLoadOk);
  // An unpaired surrogate is not a file name.
  const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), L'.', L'p', L'n', L'g', 0};
  // The refusal is reported as an unknown format, the same status a null path gives below.
  EXPECT_EQ(img.LoadW(bad), kLoadUnknownFormat);
  EXPECT_EQ(img.LoadW(nullptr), kLoadUnknownFormat);
  EXPECT_EQ(img.LoadA(nullptr), kLoadUnknownFormat);
}

TEST(ImageFileLoad, PhotographLoadsAtItsSize) {
  REQUIRE_TEXTURE(path, "stone.jpg");
  TBitmap3U8 img;
  TImageFileFormat format = kNotReported;
  ASSERT_EQ(img.LoadA(path.c_str(), 0, &format), kLoadOk);
  EXPECT_EQ(format, kFormatJpeg);
  EXPECT_EQ(img.width, 1024);
  EXPECT_EQ(img.height, 1024);
  // A uniform image would mean the decode produced no real content.
  EXPECT_FALSE(img.IsUniformColor(img.Pixel(0, 0)[0], img.Pixel(0, 0)[1], img.Pixel(0, 0)[2]));

  // Scaled back by 255, the float load must match the byte load within 0.01 at three points on the
  // diagonal.
  TBitmap3Float f;
  ASSERT_EQ(f.LoadA(path.c_str()), kLoadOk);
  ASSERT_EQ(f.width, 1024);
  // The two loads decode the same file the same way.
  for (int i : {0, 511, 1023}) EXPECT_NEAR(f.Pixel(i, i)[1] * 255.0f, img.Pixel(i, i)[1], 0.01);
}

// Every shared photograph is a complete file: none may be taken for a cut one.
TEST(ImageFileLoad, AllSharedPhotographsLoad) {
  REQUIRE_TEXTURE(stone, "stone.jpg");
  const std::filesystem::path folder = std::filesystem::path(stone).parent_path();
  int loaded = 0;
  // Only lower-case .jpg and .png entries count; loaded must exceed 1, so at least two photographs
  // were found.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".jpg" && ext != ".png") continue;
    TBitmap3U8 img;
    EXPECT_EQ(img.LoadA(entry.path().string().c_str()), kLoadOk) << entry.path();
    EXPECT_GT(img.width, 0) << entry.path();
    ++loaded;
  }
  EXPECT_GT(loaded, 1);
}

}  // namespace
