#include "app/CanvasSizeMessages.h"

#include <wx/msgdlg.h>

#include "ui/TMessageSink.h"

bool CheckCanvasSize(uint64_t width, uint64_t height, TMessageSink& sink, wxWindow* parent) {
  if (width < TCanvasSizeLimits::kMin || height < TCanvasSizeLimits::kMin) {
    sink.Show(wxString::Format(
                  "Tessaran can only generate image areas with a size of at least %ux%u pixels.\n \nIf you're "
                  "generating into a selection area and the image is larger than this minimum size, \nplease "
                  "increase the size of the selection area and Tessaran again.\nOtherwise if the entire image is "
                  "smaller, please generate at this minimum size \nor larger and then scale-down the result image.",
                  TCanvasSizeLimits::kMin, TCanvasSizeLimits::kMin),
              "Canvas size too small", wxOK | wxICON_ERROR | wxCENTRE, parent);
    return false;
  }
  if (width > TCanvasSizeLimits::kMax || height > TCanvasSizeLimits::kMax) {
    sink.Show(wxString::Format("Tessaran can only generate image areas up to %ux%u pixels.", TCanvasSizeLimits::kMax,
                               TCanvasSizeLimits::kMax),
              "Canvas size too big", wxOK | wxICON_ERROR | wxCENTRE, parent);
    return false;
  }
  return true;
}
