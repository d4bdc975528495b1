#pragma once
// What a call needs from the image editor: the drawable's area, its pixels in and out, progress.
// The adapter over the editor's library implements it; nothing else calls that library.
#include <cstdint>

#include "core/engine/TCanvasImage.h"
#include "gimp/exchange/TGimpArea.h"

// What the procedure was called on.
struct TGimpTarget {
  enum class TKind {
    kOk,
    kIndexed,        // an indexed image (a script may call the procedure on one)
    kGroup,          // a layer group
    kOutside,        // the selection does not touch the drawable
    kNotADrawable,   // the drawable is gone or was never one
  };
  TKind kind = TKind::kNotADrawable;
  // The selection's bounding box within the drawable (the whole drawable without a selection), in
  // the drawable's own coordinates.
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool alpha = false;
};

class TGimpHost {
public:
  virtual ~TGimpHost() = default;
  virtual TGimpTarget Target() = 0;
  // Reads the target's area into area (already initialised to its size and alpha); false when
  // reading fails.
  virtual bool ReadArea(TGimpArea& area) = 0;
  // Writes the pixels the editor changed back, as one undo step; every other pixel keeps its value.
  // The editor applies the selection's mask (feathering, shape) while merging. False on failure.
  virtual bool WriteArea(const TGimpArea& area, const TCanvasImage& canvas) = 0;
  // Progress of a run without a window: fraction 0..1.
  virtual void ProgressStart(const char* text) = 0;
  virtual void Progress(double fraction) = 0;
  // The editor's window the dialog belongs above (an X11 window id), 0 when none.
  virtual uint64_t Window() = 0;
};
