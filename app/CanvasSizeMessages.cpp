/*
 * Refuses a canvas size outside TCanvasSizeLimits by showing an error through the sink and
 * returning false.
 */
#include "app/CanvasSizeMessages.h"

#include <wx/msgdlg.h>

#include "core/generation/HostAreaLimits.h"
#include "ui/TMessageSink.h"

// The message names the plug-in's smallest area, which is the same size.
static_assert(TCanvasSizeLimits::kMin == kMinHostAreaSide);

bool CheckCanvasSize(uint64_t width, uint64_t height, TMessageSink& sink, wxWindow* parent) {
  // The small case is checked first, so 10 × 20000 gets only the too-small message.
  if (width < TCanvasSizeLimits::kMin || height < TCanvasSizeLimits::kMin) {
    sink.Show(wxString::FromUTF8(kHostAreaTooSmallText), "Canvas size too small", wxOK | wxICON_ERROR | wxCENTRE, parent);
    return false;
  }
  if (width > TCanvasSizeLimits::kMax || height > TCanvasSizeLimits::kMax) {
    // %u matches the uint32_t limits; the sides are 64-bit, so callers can pass sizes beyond int
    // without wrapping.
    sink.Show(wxString::Format("Tessaran can only generate image areas up to %ux%u pixels.", TCanvasSizeLimits::kMax,
                               TCanvasSizeLimits::kMax),
              "Canvas size too big", wxOK | wxICON_ERROR | wxCENTRE, parent);
    return false;
  }
  return true;
}
