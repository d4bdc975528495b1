#pragma once
// What a plug-in host adapter needs from the user interface: one message sink and the modal editor.
#include <cstdint>

#include "core/engine/TCanvasImage.h"

class TPluginUi {
public:
  // End codes of the editor.
  static constexpr int32_t kDone = 5100;
  static constexpr int32_t kCancel = 5101;
  // The editor could not be shown (no display, the toolkit did not start).
  static constexpr int32_t kUnavailable = -1;

  virtual ~TPluginUi() = default;
  // Modal error message over the host's window; returns when the user has closed it.
  virtual void ShowError(const char* caption, const char* text) = 0;
  // Runs the editor modally on the canvas; kDone when the user accepted the canvas.
  virtual int32_t RunEditor(TCanvasImage& canvas) = 0;
};
