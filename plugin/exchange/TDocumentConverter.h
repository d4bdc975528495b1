#pragma once
// Converts rows of document pixels to packed 8-bit RGB and back through the host's colour-space
// suite. One converter serves one pass over an area: it acquires the suite when made and releases it
// when destroyed, so every path out of a pass releases it.
#include <cstdint>
#include <memory>

#include "plugin/exchange/TImageModeInfo.h"
#include "plugin/host/BasicSuite.h"
#include "plugin/host/ColorSpaceSuite.h"

class TDocumentConverter {
public:
  // width pixels per row; with transparency each pixel carries one more sample after its colours.
  TDocumentConverter(const BasicSuite* basic, int16_t mode, int32_t width, bool transparency);
  ~TDocumentConverter();
  TDocumentConverter(const TDocumentConverter&) = delete;
  TDocumentConverter& operator=(const TDocumentConverter&) = delete;

  // False when the host has no colour-space suite, refused it, the mode has no conversion or the
  // work rows could not be allocated; the conversions then fail.
  bool Ready() const { return suite_ != nullptr && work_ != nullptr; }
  // Whether the host offered its colour-space suite (a converter may still not be ready: the mode
  // has no conversion, or memory ran out).
  bool SuiteOffered() const { return basic_ != nullptr; }

  // Document row to 3 * width bytes of RGB; the transparency samples go to alphaRow (8-bit, width
  // bytes), which is used only with transparency.
  bool ToRgb(const void* documentRow, uint8_t* rgbRow, uint8_t* alphaRow);
  // RGB row (and with transparency the 8-bit alpha row) to a document row.
  bool FromRgb(const uint8_t* rgbRow, const uint8_t* alphaRow, void* documentRow);

private:
  const BasicSuite* basic_ = nullptr;
  const ColorSpaceSuite1* suite_ = nullptr;
  TImageModeInfo info_;
  int32_t width_ = 0;
  int32_t samplesPerPixel_ = 0;
  bool transparency_ = false;
  std::unique_ptr<uint8_t[]> row8_;    // 8-bit samples of a 16-bit row
  std::unique_ptr<uint16_t[]> row16_;  // the 16-bit row, aligned (host rows may start at any byte)
  std::unique_ptr<Color8[]> work_;    // one colour per pixel
};
