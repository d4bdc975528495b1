/*
 * Wraps one acquisition of the colour-space suite together with the work rows a pass needs. ToRgb
 * widens each document pixel into a four-byte Color8 laid out as the suite expects, converts the
 * row in one call, then packs bytes 1 to 3 as RGB. FromRgb runs the same steps backwards. 16-bit
 * rows are narrowed to 8 bits before conversion, or widened back after packing, so both directions
 * work on 8-bit samples.
 */
#include "plugin/exchange/TDocumentConverter.h"

#include <cstring>
#include <new>

TDocumentConverter::TDocumentConverter(const BasicSuite* basic, int16_t mode, int32_t width, bool transparency)
    : info_(ImageModeInfo(mode)), width_(width), transparency_(transparency) {
  samplesPerPixel_ = info_.channels + (transparency ? 1 : 0);
  if (!basic || !basic->AcquireSuite || !basic->ReleaseSuite || width <= 0) return;
  const void* table = nullptr;
  if (basic->AcquireSuite(kColorSpaceSuiteName, kColorSpaceSuiteVersion, &table) != 0 || !table) return;
  // basic_ is set as soon as the suite is acquired, so the destructor releases it even when a
  // later step leaves the converter not ready.
  basic_ = basic;
  const auto* suite = static_cast<const ColorSpaceSuite1*>(table);
  if (!info_.Convertible() || !suite->Convert8 || !suite->Convert16To8 || !suite->Convert8To16) return;
  suite_ = suite;
  // The buffers hold every sample of a row, transparency included; e.g. a width of 100 in CMYK
  // with transparency is 500 samples.
  const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(samplesPerPixel_);
  if (info_.bytesPerSample == 2) {
    row8_.reset(new (std::nothrow) uint8_t[samples]);
    row16_.reset(new (std::nothrow) uint16_t[samples]);
    if (!row8_ || !row16_) return;
  }
  work_.reset(new (std::nothrow) Color8[width]);
}

TDocumentConverter::~TDocumentConverter() {
  if (basic_) basic_->ReleaseSuite(kColorSpaceSuiteName, kColorSpaceSuiteVersion);
}

bool TDocumentConverter::ToRgb(const void* documentRow, uint8_t* rgbRow, uint8_t* alphaRow) {
  if (!Ready()) return false;
  const uint8_t* src = static_cast<const uint8_t*>(documentRow);
  if (info_.bytesPerSample == 2) {
    const int32_t samples = width_ * samplesPerPixel_;
    std::memcpy(row16_.get(), documentRow, sizeof(uint16_t) * samples);
    if (suite_->Convert16To8(row16_.get(), row8_.get(), samples) != 0) return false;
    src = row8_.get();
  }
  Color8* work = work_.get();
  const int32_t n = samplesPerPixel_;
  for (int32_t x = 0; x < width_; ++x) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(x) * n;
    Color8& c = work[x];
    switch (info_.channels) {
      case 1: c = {{0, 0, 0, s[0]}}; break;
      case 3: c = {{0, s[0], s[1], s[2]}}; break;
      default: c = {{s[0], s[1], s[2], s[3]}}; break;
    }
    // The transparency sample sits right after the colours, at index channels.
    if (transparency_) alphaRow[x] = s[info_.channels];
  }
  // RGB documents skip the suite's colour conversion, since their channels already sit in bytes 1
  // to 3.
  if (info_.space != kColorSpaceRgb && suite_->Convert8(info_.space, kColorSpaceRgb, work, width_) != 0) return false;
  for (int32_t x = 0; x < width_; ++x) {
    rgbRow[3 * x] = work[x].c[1];
    rgbRow[3 * x + 1] = work[x].c[2];
    rgbRow[3 * x + 2] = work[x].c[3];
  }
  return true;
}

bool TDocumentConverter::FromRgb(const uint8_t* rgbRow, const uint8_t* alphaRow, void* documentRow) {
  if (!Ready()) return false;
  Color8* work = work_.get();
  for (int32_t x = 0; x < width_; ++x) work[x] = {{0, rgbRow[3 * x], rgbRow[3 * x + 1], rgbRow[3 * x + 2]}};
  if (info_.space != kColorSpaceRgb && suite_->Convert8(kColorSpaceRgb, info_.space, work, width_) != 0) return false;
  // 8-bit modes are packed straight into the caller's row; 16-bit modes pack into row8_ and are
  // widened below.
  uint8_t* dest = info_.bytesPerSample == 2 ? row8_.get() : static_cast<uint8_t*>(documentRow);
  const int32_t n = samplesPerPixel_;
  for (int32_t x = 0; x < width_; ++x) {
    uint8_t* d = dest + static_cast<ptrdiff_t>(x) * n;
    const Color8& c = work[x];
    switch (info_.channels) {
      case 1: d[0] = c.c[3]; break;
      case 3: d[0] = c.c[1]; d[1] = c.c[2]; d[2] = c.c[3]; break;
      default: d[0] = c.c[0]; d[1] = c.c[1]; d[2] = c.c[2]; d[3] = c.c[3]; break;
    }
    if (transparency_) d[info_.channels] = alphaRow[x];
  }
  if (info_.bytesPerSample == 2) {
    if (suite_->Convert8To16(row8_.get(), row16_.get(), width_ * n) != 0) return false;
    std::memcpy(documentRow, row16_.get(), sizeof(uint16_t) * width_ * n);
  }
  return true;
}
