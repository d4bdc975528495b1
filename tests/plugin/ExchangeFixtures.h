#pragma once
// Documents and records for driving the plug-in's host exchange directly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/image/TBitmap3U8.h"
#include "plughost/THostDocument.h"
#include "plughost/THostServices.h"
#include "ui/hosted/TPluginUi.h"
#include "plugin/host/FilterRecord.h"

namespace exchangetest {

constexpr uint8_t kBlank = 0xA5;

// Random RGB pixels and a transparency plane cycling through opaque, partly and fully transparent.
void RandomRgb(TBitmap3U8& image, int32_t width, int32_t height, uint32_t seed);
std::vector<uint8_t> AlphaLevels(int32_t width, int32_t height);

// A record over a document as a host answers the start call: the whole document in, a separate output
// buffer (filled with kBlank, outPadding extra bytes per row) out, and the filter rectangle.
struct TRecordFixture {
  TRecordFixture(const THostDocument& document, THostServices& services, Rect16 filterRect, int32_t outPadding);
  const uint8_t* OutPixel(int32_t x, int32_t y) const;

  const THostDocument& document;
  std::vector<uint8_t> out;
  PlatformData platform{0};
  FilterRecord record{};
};

// The UI double: records messages and runs an editing step instead of the dialog.
class TScriptedUi : public TPluginUi {
public:
  void ShowError(const char* caption, const char* text) override {
    captions.push_back(caption);
    texts.push_back(text);
  }
  int32_t RunEditor(TCanvasImage& canvas) override {
    ++editorRuns;
    if (edit) edit(canvas);
    return end;
  }

  std::vector<std::string> captions;
  std::vector<std::string> texts;
  int32_t editorRuns = 0;
  int32_t end = kCancel;
  std::function<void(TCanvasImage&)> edit;
};

}  // namespace exchangetest
