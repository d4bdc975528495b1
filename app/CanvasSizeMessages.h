#pragma once
// The messages that refuse a canvas size outside 32..16384 on either side.
#include <cstdint>

#include <wx/string.h>

class TMessageSink;
class wxWindow;

struct TCanvasSizeLimits {
  static constexpr uint32_t kMin = 32;
  static constexpr uint32_t kMax = 16384;
};

// Shows the message for a size outside the limits and returns false; true (nothing shown) when
// both sides are within them.
bool CheckCanvasSize(uint64_t width, uint64_t height, TMessageSink& sink, wxWindow* parent);
