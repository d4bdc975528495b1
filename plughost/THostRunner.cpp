/*
 * Drives a loaded filter module through one run over a document and measures the outcome. Run
 * copies the input into the result, fills a FilterRecord from the options, then calls the entry
 * point with the parameters, prepare and start selectors. While the module asks for an input or
 * output area it calls continue, and it calls finish only after a successful start. Each
 * continue's output buffer is compared with the input and, on success, copied into the result
 * within the filter rectangle. Afterwards the parameter block is checked or disposed, and every
 * changed pixel is counted inside and outside that rectangle.
 */
#include "plughost/THostRunner.h"

#include <algorithm>
#include <cstring>

#include "plugin/host/PluginCodes.h"

namespace {

// Caps the continue loop so a module that never empties its rectangles cannot keep the host
// looping; reaching the cap ends the loop without setting an error.
constexpr int32_t kMaxContinueCalls = 64;
// Fill for each output buffer: bytes the module does not write keep this value, so they count in
// outputDiffers unless the input pixel happens to hold the same bytes.
constexpr uint8_t kBlankOutput = 0xA5;
constexpr char kForeignText[] = "host-owned parameters";

// Edges are half-open: a rectangle whose bottom equals the height is accepted, and so is an empty
// one at 0,0.
bool Inside(const Rect16& r, const THostDocument& doc) {
  return r.top >= 0 && r.left >= 0 && r.bottom <= doc.Height() && r.right <= doc.Width();
}

Rect16 Intersect(const Rect16& a, const Rect16& b) {
  return Rect16{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                std::min(a.right, b.right)};
}

}  // namespace

bool THostRunner::Run(const TPluginModule& module, THostServices& services, const THostDocument& input,
                      THostDocument& result, const THostRunOptions& options, THostRunResult& run) {
  run = THostRunResult();
  result = input;
  const PluginMainProc entry = module.Entry();
  if (!entry) {
    run.error = "no module loaded";
    return false;
  }
  PlatformData platform{options.hostWindow};
  FilterRecord record{};
  // Point16 takes the vertical size first; main limits images to 30000 pixels a side, so both
  // casts fit.
  record.imageSize = Point16{static_cast<int16_t>(input.Height()), static_cast<int16_t>(input.Width())};
  record.planes = input.Planes();
  // An empty option rectangle means the whole image, built from imageSize.
  record.filterRect = IsEmptyRect16(options.filterRect)
                          ? Rect16{0, 0, record.imageSize.v, record.imageSize.h}
                          : options.filterRect;
  if (!Inside(record.filterRect, input)) {
    run.error = "the filter rectangle is not inside the document";
    return false;
  }
  record.imageMode = input.Mode();
  record.platformData = &platform;
  record.sSPBasic = services.Basic();
  std::vector<char> foreign;
  if (options.parameters == THostRunOptions::TParameters::kHandle) {
    record.parameters = services.NewHandle(64);
    record.handleProcs = services.Handles();
  } else if (options.parameters == THostRunOptions::TParameters::kForeign) {
    // The copy includes the terminating zero, and handleProcs stays null in this case, so the
    // module gets a block without any handle procedures to manage it.
    foreign.assign(kForeignText, kForeignText + sizeof(kForeignText));
    record.parameters = reinterpret_cast<Handle>(foreign.data());
  } else {
    record.handleProcs = services.Handles();
  }

  // data is passed to every selector call, so whatever the module stores in it during parameters
  // reaches prepare, start, continue and finish.
  intptr_t data = 0;
  entry(kSelectorParameters, &record, &data, &run.parametersResult);
  entry(kSelectorPrepare, &record, &data, &run.prepareResult);
  run.bufferSpace = record.bufferSpace;
  entry(kSelectorStart, &record, &data, &run.startResult);

  const Rect16& filter = record.filterRect;
  const int32_t pixelBytes = input.PixelBytes();
  std::vector<uint8_t> out;
  if (run.startResult == kResultNoError) {
    run.continueResult = kResultNoError;
    // The module sets inRect and outRect in start and in each continue; the loop ends when both
    // are empty, on a bad area, on a failing continue, or after kMaxContinueCalls calls.
    while ((!IsEmptyRect16(record.inRect) || !IsEmptyRect16(record.outRect)) && run.continueCalls < kMaxContinueCalls) {
      if (!Inside(record.inRect, input) || !Inside(record.outRect, input)) {
        run.error = "the module asked for an area outside the document";
        break;
      }
      const Rect16 served = record.outRect;
      record.inData = input.Pixel(record.inRect.left, record.inRect.top);
      record.inRowBytes = input.RowBytes();
      // Example: a 10-pixel-wide outRect with 3 bytes per pixel and outPadding 4 gives 34 bytes
      // per row, and five rows make a 170-byte buffer; an outRect of zero height still gets one
      // row.
      record.outRowBytes = (served.right - served.left) * pixelBytes + options.outPadding;
      out.assign(static_cast<size_t>(record.outRowBytes) * std::max(served.bottom - served.top, 1), kBlankOutput);
      record.outData = out.data();
      ++run.continueCalls;
      entry(kSelectorContinue, &record, &data, &run.continueResult);
      // Only the part of the served area inside the filter rectangle is compared and applied; an
      // area that misses it leaves both loops empty.
      const Rect16 area = Intersect(served, filter);
      for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
          const uint8_t* o = out.data() + static_cast<size_t>(y - served.top) * record.outRowBytes +
                             static_cast<size_t>(x - served.left) * pixelBytes;
          if (std::memcmp(o, input.Pixel(x, y), pixelBytes) != 0) ++run.outputDiffers;
          // A failing continue still counts differing pixels but leaves the result untouched for
          // that call, and the check below then ends the loop.
          if (run.continueResult == kResultNoError) std::memcpy(result.Pixel(x, y), o, pixelBytes);
        }
      }
      if (run.continueResult != kResultNoError) break;
    }
    run.finishCalled = true;
    entry(kSelectorFinish, &record, &data, &run.finishResult);
  }

  if (options.parameters == THostRunOptions::TParameters::kForeign) {
    // True only when the module left the pointer in place and the text, terminator included, is
    // byte for byte unchanged.
    run.foreignKept = record.parameters == reinterpret_cast<Handle>(foreign.data()) &&
                      std::memcmp(foreign.data(), kForeignText, sizeof(kForeignText)) == 0;
  } else if (record.parameters) {
    // A block the module left to the host.
    services.DisposeHandle(record.parameters);
  }

  // Counts every pixel where the result differs from the input, split by whether it lies in the
  // half-open filter rectangle.
  for (int32_t y = 0; y < input.Height(); ++y) {
    for (int32_t x = 0; x < input.Width(); ++x) {
      if (std::memcmp(result.Pixel(x, y), input.Pixel(x, y), pixelBytes) == 0) continue;
      const bool inside = y >= filter.top && y < filter.bottom && x >= filter.left && x < filter.right;
      ++(inside ? run.changedInside : run.changedOutside);
    }
  }
  // Module result codes do not affect the return value; only a host-side error, such as a
  // requested area outside the document, makes it false.
  return run.error.empty();
}
