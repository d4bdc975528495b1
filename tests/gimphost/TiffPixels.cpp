/*
 * Finds the first TIFF page of the requested size and copies its rows, without padding, into
 * bytes, recording the sample layout beside them. SamePixel then compares two loaded files byte
 * for byte at one position, so Load must have succeeded on both first.
 */
#include "gimphost/TiffPixels.h"

#include <cstring>

#include <tiffio.h>

namespace gimptest {

bool TTiffPixels::Load(const std::string& path, int32_t pageWidth, int32_t pageHeight) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (!tiff) return false;
  uint32_t w = 0, h = 0;
  // The current directory is checked before TIFFReadDirectory moves on, so a single-page file
  // needs no step; when no page matches, the loop stops on the last page and the size test below
  // rejects it.
  do {
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  } while ((w != static_cast<uint32_t>(pageWidth) || h != static_cast<uint32_t>(pageHeight)) && TIFFReadDirectory(tiff));
  uint16_t bits = 0, samples = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  // Samples must fill whole bytes and lie contiguously, so a pixel is bits / 8 * samples bytes:
  // 16-bit RGBA gives 2 * 4 = 8.
  bool ok = w == static_cast<uint32_t>(pageWidth) && h == static_cast<uint32_t>(pageHeight) && bits % 8 == 0 && samples > 0 && planar == PLANARCONFIG_CONTIG;
  if (ok) {
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    bitsPerSample = bits;
    samplesPerPixel = samples;
    sampleFormat = format;
    pixelBytes = bits / 8 * samples;
    const size_t rowBytes = static_cast<size_t>(pixelBytes) * w;
    // Rows are copied at a stride of pixelBytes * width, so a file whose scanline has any other
    // size is refused rather than misread.
    ok = static_cast<size_t>(TIFFScanlineSize(tiff)) == rowBytes;
    bytes.assign(rowBytes * h, 0);
    // Each scanline lands at its own row offset; the first failed read ends the loop and Load
    // returns false.
    for (uint32_t y = 0; ok && y < h; ++y) ok = TIFFReadScanline(tiff, bytes.data() + rowBytes * y, y, 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

bool TTiffPixels::SamePixel(const TTiffPixels& other, int32_t x, int32_t y) const {
  // Files with different pixel sizes never match, whatever their bytes.
  return pixelBytes == other.pixelBytes && std::memcmp(Pixel(x, y), other.Pixel(x, y), pixelBytes) == 0;
}

}  // namespace gimptest
