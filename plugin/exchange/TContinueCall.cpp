/*
 * Carries out the continue selector: it describes the host's area, refuses areas too small or
 * modes it cannot place, builds an RGB canvas with an 8-bit mask, runs the editor and writes the
 * result back. Plain 8-bit RGB without transparency is edited over the host's own rows. Other
 * modes are converted row by row through the colour-space suite into a packed RGB copy. On Done, a
 * converted area gets back only the pixels whose colour or mask differ from their start, converted
 * over a copy of the input.
 */
#include "plugin/exchange/TContinueCall.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/engine/InitCanvasImage.h"
#include "plugin/exchange/TDocumentArea.h"
#include "plugin/exchange/TDocumentConverter.h"
#include "plugin/host/PluginCodes.h"

namespace {

// Returns null instead of throwing when memory runs out; every caller checks the pointer.
std::unique_ptr<uint8_t[]> Allocate(size_t bytes) { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]); }

// The area in packed RGB with its 8-bit transparency, as converted before editing.
struct TRgbCopy {
  std::unique_ptr<uint8_t[]> rgb;    // 3 * width * height
  std::unique_ptr<uint8_t[]> alpha;  // width * height, with transparency only
};

enum class TConversion { kDone, kNoSuite, kFailed };

// Fills copy.rgb and, with transparency, copy.alpha one row at a time. kNoSuite means the host
// never handed out the colour-space suite. kFailed means it did, but the converter was not ready
// or a row failed; the difference decides the message shown.
TConversion ConvertToRgb(const FilterRecord& record, const TDocumentArea& area, TRgbCopy& copy) {
  TDocumentConverter converter(record.sSPBasic, area.mode, area.width, area.transparency);
  if (!converter.Ready()) return converter.SuiteOffered() ? TConversion::kFailed : TConversion::kNoSuite;
  for (int32_t y = 0; y < area.height; ++y) {
    uint8_t* rgbRow = copy.rgb.get() + 3 * static_cast<size_t>(area.width) * y;
    uint8_t* alphaRow = area.transparency ? copy.alpha.get() + static_cast<size_t>(area.width) * y : nullptr;
    if (!converter.ToRgb(area.InRow(y), rgbRow, alphaRow)) return TConversion::kFailed;
  }
  return TConversion::kDone;
}

// Whether the editor changed pixel x of a row: its colour or its mask differs from what the canvas
// started with (pixels without any opacity started black, partly transparent ones with mask 0).
inline bool Changed(const uint8_t* canvasPx, uint8_t mask, const uint8_t* startPx, int32_t startAlpha) {
  // A pixel that started fully opaque is unchanged only at mask 255; any other starting alpha is
  // unchanged only at mask 0, e.g. start alpha 128 with mask 0 goes on to the colour test.
  const uint8_t startMask = startAlpha == 255 ? 255 : 0;
  if (mask != startMask) return true;
  if (startAlpha == 0) return canvasPx[0] != 0 || canvasPx[1] != 0 || canvasPx[2] != 0;
  return canvasPx[0] != startPx[0] || canvasPx[1] != startPx[1] || canvasPx[2] != startPx[2];
}

// Output = input, then every pixel the editor changed in the document's mode (colour from the canvas,
// transparency from the canvas mask). False when the conversion fails.
bool WriteBackChanged(const FilterRecord& record, const TDocumentArea& area, const TRgbCopy& start,
                      const TCanvasImage& canvas) {
  // Output starts as the input, so skipped rows and pixels keep the document's own samples and
  // depth instead of a round trip through 8-bit RGB.
  area.CopyInToOut();
  TDocumentConverter converter(record.sSPBasic, area.mode, area.width, area.transparency);
  std::unique_ptr<uint8_t[]> documentRow = Allocate(area.RowBytes());
  if (!converter.Ready() || !documentRow) return false;
  const size_t width = static_cast<size_t>(area.width);
  for (int32_t y = 0; y < area.height; ++y) {
    const uint8_t* canvasRow = canvas.image->RowPtr(y);
    const uint8_t* maskRow = canvas.mask->Row(y);
    const uint8_t* startRow = start.rgb.get() + 3 * width * y;
    const uint8_t* startAlpha = area.transparency ? start.alpha.get() + width * y : nullptr;
    bool any = false;
    for (int32_t x = 0; x < area.width && !any; ++x) {
      any = Changed(canvasRow + 3 * x, maskRow[x], startRow + 3 * x, startAlpha ? startAlpha[x] : 255);
    }
    if (!any) continue;
    // The whole row is converted once, then only changed pixels are copied, pixelBytes each at x *
    // pixelBytes; for 16-bit CMYK with transparency pixelBytes is 10, so pixel 3 takes bytes 30 to
    // 39.
    if (!converter.FromRgb(canvasRow, maskRow, documentRow.get())) return false;
    uint8_t* outRow = area.OutRow(y);
    for (int32_t x = 0; x < area.width; ++x) {
      if (Changed(canvasRow + 3 * x, maskRow[x], startRow + 3 * x, startAlpha ? startAlpha[x] : 255)) {
        const size_t at = static_cast<size_t>(x) * area.pixelBytes;
        std::memcpy(outRow + at, documentRow.get() + at, area.pixelBytes);
      }
    }
  }
  return true;
}

// Plain RGB: the canvas may be the output buffer itself; otherwise its rows are copied there.
void WriteBackDirect(const TDocumentArea& area, const TCanvasImage& canvas) {
  for (int32_t y = 0; y < area.height; ++y) {
    const uint8_t* canvasRow = canvas.image->RowPtr(y);
    if (canvasRow != area.OutRow(y)) std::memmove(area.OutRow(y), canvasRow, area.RowBytes());
  }
}

// Write-back reads image and mask rows across the area's full width and height, so a canvas
// missing either or sized otherwise is not written back.
bool CanvasFits(const TCanvasImage& canvas, const TDocumentArea& area) {
  return canvas.image && canvas.mask && canvas.image->GetWidth() == area.width &&
         canvas.image->GetHeight() == area.height && canvas.mask->width == area.width &&
         canvas.mask->height == area.height;
}

}  // namespace

const char* TContinueCall::TooSmallText() { return kHostAreaTooSmallText; }

int16_t TContinueCall::Run(FilterRecord& record, TPluginUi& ui) {
  // The answered rectangles are kept before they are cleared, and clearing first means every
  // return below tells the host to ask for nothing more.
  const Rect16 inRect = record.inRect;
  const Rect16 outRect = record.outRect;
  record.inRect = Rect16{0, 0, 0, 0};
  record.outRect = Rect16{0, 0, 0, 0};
  record.maskRect = Rect16{0, 0, 0, 0};

  TDocumentArea area;
  const TAreaCheck check = DescribeArea(record, inRect, outRect, area);
  // Only a positive size below the minimum counts as too small, and it is checked before the mode,
  // so a small area in an unsupported mode gets the size message.
  if (area.width > 0 && area.height > 0 && (area.width < kMinAreaSize || area.height < kMinAreaSize)) {
    ui.ShowError(kTooSmallCaption, TooSmallText());
    if (check == TAreaCheck::kOk) area.CopyInToOut();
    return kResultUserCancelled;
  }
  if (check == TAreaCheck::kUnsupported) ui.ShowError(kModeCaption, kUnsupportedModeText);
  if (check != TAreaCheck::kOk) return kResultHostInsufficient;

  // Converted modes edit a packed RGB copy; with transparency the canvas mask works in the alpha copy.
  TRgbCopy start;
  std::unique_ptr<uint8_t[]> maskBuffer;
  const size_t pixels = static_cast<size_t>(area.width) * static_cast<size_t>(area.height);
  if (area.transparency) {
    start.alpha = Allocate(pixels);
    // The mask has its own buffer because the editor works in it, while start.alpha must keep the
    // starting transparency for the change test.
    maskBuffer = Allocate(pixels);
    if (!start.alpha || !maskBuffer) return kResultMemoryFull;
  }
  if (!area.Direct()) {
    start.rgb = Allocate(3 * pixels);
    if (!start.rgb) return kResultMemoryFull;
    const TConversion conversion = ConvertToRgb(record, area, start);
    if (conversion != TConversion::kDone) {
      ui.ShowError(kModeCaption, conversion == TConversion::kNoSuite ? kNoConversionText : kConversionFailedText);
      return kResultHostInsufficient;
    }
    if (area.transparency) std::memcpy(maskBuffer.get(), start.alpha.get(), pixels);
  }

  TCanvasImage canvas;
  const bool built =
      area.Direct()
          ? InitCanvasImage(canvas, area.width, area.height, area.in, area.inStride, area.out, area.outStride, 0, 0,
                            0, nullptr, 0, 255)
          : InitCanvasImage(canvas, area.width, area.height, start.rgb.get(), 3 * area.width, start.rgb.get(),
                            3 * area.width, 0, 0, 0, maskBuffer.get(), area.width, 255);
  if (!built) {
    area.CopyInToOut();
    return kResultMemoryFull;
  }

  const int32_t end = ui.RunEditor(canvas);
  // A canvas that no longer fits after Done is answered as memory full; Unavailable becomes host
  // insufficient and any other end a cancel.
  if (end != TPluginUi::kDone || !CanvasFits(canvas, area)) {
    area.CopyInToOut();
    if (end == TPluginUi::kDone) return kResultMemoryFull;
    return end == TPluginUi::kUnavailable ? kResultHostInsufficient : kResultUserCancelled;
  }
  if (area.Direct()) {
    WriteBackDirect(area, canvas);
    return kResultNoError;
  }
  return WriteBackChanged(record, area, start, canvas) ? kResultNoError : kResultMemoryFull;
}
