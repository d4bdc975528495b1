#pragma once
// The host's pixels of the area to filter, as the continue call sees them.
#include <cstddef>
#include <cstdint>

#include "plugin/exchange/TImageModeInfo.h"
#include "plugin/host/FilterRecord.h"

struct TDocumentArea {
  int32_t width = 0;
  int32_t height = 0;
  int16_t mode = 0;
  TImageModeInfo info;
  bool transparency = false;
  // Bytes per pixel of a converted mode, transparency included; 3 for plain RGB.
  int32_t pixelBytes = 0;
  // Top-left pixel of the area in the host's input and output buffers, and their row distances.
  const uint8_t* in = nullptr;
  int32_t inStride = 0;
  uint8_t* out = nullptr;
  int32_t outStride = 0;

  // Plain 8-bit RGB without transparency: edited in the host's rows without conversion.
  bool Direct() const;
  size_t RowBytes() const { return static_cast<size_t>(pixelBytes) * static_cast<size_t>(width); }
  const uint8_t* InRow(int32_t y) const { return in + static_cast<ptrdiff_t>(y) * inStride; }
  uint8_t* OutRow(int32_t y) const { return out + static_cast<ptrdiff_t>(y) * outStride; }
  // Copies the area's input pixels to its output (nothing when they are the same memory).
  void CopyInToOut() const;
};

// Result of reading the record.
enum class TAreaCheck {
  kOk,
  kUnsupported,   // a mode without conversion, or planes the plug-in cannot place
  kBadHostData,   // rectangles, buffers or row distances that do not hold the area
};

// Reads the area from the record. inRect and outRect are the rectangles the host answered (before
// the continue call clears them). Sizes of unsupported modes are still reported.
TAreaCheck DescribeArea(const FilterRecord& record, const Rect16& inRect, const Rect16& outRect, TDocumentArea& area);
