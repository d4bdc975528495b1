/*
 * Formats warnings and errors from the image file library and the TIFF codec into one
 * standard-error line, prefixed by the library name and, when known, the module or file format.
 * Nothing is written unless the environment switch read once by LibraryMessagesShown is on.
 * RouteLibraryMessages installs the three handlers only on its first call.
 */
#include "core/image/LibraryMessages.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void Show(const char* library, const char* module, const char* text) {
  if (!LibraryMessagesShown()) return;
  std::fprintf(stderr, "%s%s%s: %s\n", library, module && *module ? " " : "", module ? module : "", text);
}

void DLL_CALLCONV FileLibraryMessage(FREE_IMAGE_FORMAT fif, const char* message) {
  const char* format = fif != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF(fif) : nullptr;
  Show("image library", format, message ? message : "");
}

void TiffMessage(const char* module, const char* fmt, va_list args) {
  if (!LibraryMessagesShown()) return;
  // Formatting is skipped when messages are hidden. Text longer than 511 characters is cut short
  // by vsnprintf and never written past the buffer.
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, args);
  Show("tiff", module, text);
}

}  // namespace

bool LibraryMessagesShown() {
  // The lambda runs once, on the first call, so changing the variable later in the process has no
  // effect.
  static const bool shown = [] {
    const char* v = std::getenv("TESSARAN_LIBRARY_MESSAGES");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return shown;
}

void RouteLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    FreeImage_SetOutputMessage(FileLibraryMessage);
    TIFFSetWarningHandler(TiffMessage);
    TIFFSetErrorHandler(TiffMessage);
  });
}
