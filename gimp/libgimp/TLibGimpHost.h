#pragma once
// The image editor's side of a call, through its plug-in library: the drawable and its selection,
// its pixels in any precision and mode, the shadow buffer merged as one undo step, progress, and
// the window the dialog belongs above. Every call into the editor's library is made here or in the
// procedure's registration.
#include <cstdint>

#include "gimp/exchange/TGimpHost.h"

class TLibGimpHost : public TGimpHost {
public:
  TLibGimpHost(int32_t image, int32_t drawable);

  TGimpTarget Target() override;
  bool ReadArea(TGimpArea& area) override;
  bool WriteArea(const TGimpArea& area, const TCanvasImage& canvas) override;
  void ProgressStart(const char* text) override;
  void Progress(double fraction) override;
  uint64_t Window() override;

private:
  int32_t image_;
  int32_t drawable_;
  TGimpTarget target_;
};
