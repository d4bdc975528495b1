/*
 * Builds inputs for tests of the exchange record: seeded random colour pixels, a repeating alpha
 * pattern, and a record wired to a host document and host services. The fixture's output buffer
 * starts filled with kBlank so untouched bytes can be told apart, and OutPixel addresses it with
 * the record's padded row stride. The record points into doc's data and into out, so both must
 * outlive its use.
 */
#include "plugin/ExchangeFixtures.h"

#include <random>

namespace exchangetest {

// The same seed always gives the same pixels; each 32-bit draw keeps only its low byte.
void RandomRgb(TBitmap3U8& image, int32_t width, int32_t height, uint32_t seed) {
  image.Create(width, height, 255);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = image.RowPtr(y);
    for (int32_t i = 0; i < 3 * width; ++i) row[i] = static_cast<uint8_t>(random());
  }
}

std::vector<uint8_t> AlphaLevels(int32_t width, int32_t height) {
  static const uint8_t kLevels[] = {255, 0, 128, 255, 1, 254, 40};
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
  // Each level covers three consecutive pixels, cycling every 21 and running across row ends:
  // pixels 0 to 2 get 255, 3 to 5 get 0, 6 to 8 get 128.
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = kLevels[(i / 3) % 7];
  return alpha;
}

TRecordFixture::TRecordFixture(const THostDocument& doc, THostServices& services, Rect16 filterRect, int32_t outPadding)
    : document(doc) {
  // The rect is top, left, bottom, right, so the whole image is 0, 0, height, width, and imageSize
  // takes height then width from it.
  const Rect16 whole{0, 0, static_cast<int16_t>(doc.Height()), static_cast<int16_t>(doc.Width())};
  record.imageSize = Point16{whole.bottom, whole.right};
  record.planes = doc.Planes();
  record.filterRect = filterRect;
  record.inRect = whole;
  record.outRect = whole;
  // The highest plane index is one below the plane count: 4 planes give 0 to 3.
  record.inHiPlane = record.outHiPlane = static_cast<int16_t>(doc.Planes() - 1);
  record.inData = doc.Data();
  record.inRowBytes = doc.RowBytes();
  // Output rows carry outPadding extra bytes: width 100 at 3 bytes per pixel with padding 2 gives
  // 302 bytes per row.
  record.outRowBytes = doc.Width() * doc.PixelBytes() + outPadding;
  out.assign(static_cast<size_t>(record.outRowBytes) * doc.Height(), kBlank);
  record.outData = out.data();
  record.imageMode = doc.Mode();
  record.platformData = &platform;
  record.handleProcs = services.Handles();
  record.sSPBasic = services.Basic();
}

const uint8_t* TRecordFixture::OutPixel(int32_t x, int32_t y) const {
  // Rows are stepped by outRowBytes, padding included, and pixels by the document's pixel size.
  return out.data() + static_cast<size_t>(y) * record.outRowBytes + static_cast<size_t>(x) * document.PixelBytes();
}

}  // namespace exchangetest
