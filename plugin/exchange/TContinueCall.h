#pragma once
// The filter's main call: the host's area goes to the editor as an RGB canvas with a mask of the
// layer's transparency, and on Done the pixels the user changed come back in the document's own mode
// and depth. Every other pixel of the output, and everything after Cancel, is the input unchanged.
#include <cstdint>

#include "core/generation/HostAreaLimits.h"
#include "plugin/host/FilterRecord.h"
#include "ui/hosted/TPluginUi.h"

class TContinueCall {
public:
  static constexpr int32_t kMinAreaSize = kMinHostAreaSide;
  static constexpr const char* kTooSmallCaption = kHostAreaTooSmallCaption;
  // Why a document cannot be edited at all (the host then gets "host insufficient").
  static constexpr const char* kModeCaption = "Cannot edit this document";
  static constexpr const char* kUnsupportedModeText =
      "Tessaran cannot edit documents in this colour mode.\nConvert the document to RGB and run Tessaran again.";
  static constexpr const char* kNoConversionText =
      "Tessaran edits in RGB and needs the image editor's colour conversion for this document's colour mode, "
      "but the image editor does not offer it.\nConvert the document to RGB and run Tessaran again.";
  static constexpr const char* kConversionFailedText =
      "The image editor could not convert the document's colours to RGB for Tessaran.";

  // Runs the call and returns the result code for the host. Leaves inRect, outRect and maskRect
  // empty so that the host asks for nothing more.
  static int16_t Run(FilterRecord& record, TPluginUi& ui);

  // The message shown for an area below the minimum size.
  static const char* TooSmallText();
};
