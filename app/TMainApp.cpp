/*
 * Starts the standalone program. main answers -h and --help and refuses to run without a display,
 * all before the toolkit starts; then wxEntry runs TMainApp. TMainApp takes the optional image
 * argument, opens the main frame at its stored placement, and hands the image to the frame to load
 * once the window is placed.
 */
#include "app/TMainApp.h"

#include <wx/cmdline.h>

#include "app/TMainFrame.h"
#include "ui/ImageBridge.h"
#include "ui/TSettingsStore.h"
#include "ui/TWindowPlacement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The toolkit's own main is left out because main is defined below.
wxIMPLEMENT_APP_NO_MAIN(TMainApp);

namespace {

const char kUsage[] =
    "Usage: TessaranApp [IMAGE]\n"
    "Tessaran makes new texture images from example photographs.\n"
    "Opens the editor; IMAGE (BMP, GIF, JPEG, PNG, Targa or TIFF, 32 to 16384 pixels a side)\n"
    "becomes the canvas.\n"
    "  -h, --help  show this help and exit\n"
    "For generating without a window, see tessaran-cli --help.\n";

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Arguments after "--" are not scanned, so "-- -h" does not print the help.
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // Only the presence of a non-empty DISPLAY or WAYLAND_DISPLAY is checked, not whether a
  // connection works.
  if (!HasDisplay()) {
    std::fputs("TessaranApp: no display to open a window on (DISPLAY is not set).\n"
               "For generating without a window, use tessaran-cli (see tessaran-cli --help).\n",
               stderr);
    return 1;
  }
  return wxEntry(argc, argv);
}

void TMainApp::OnInitCmdLine(wxCmdLineParser& parser) {
  static const wxCmdLineEntryDesc kOptions[] = {
      {wxCMD_LINE_SWITCH, "h", "help", "show this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
      {wxCMD_LINE_PARAM, nullptr, nullptr, "IMAGE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
      {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
  parser.SetDesc(kOptions);
  // With "-" as the only switch character, an argument starting with "/" counts as the image.
  parser.SetSwitchChars("-");
}

bool TMainApp::OnCmdLineParsed(wxCmdLineParser& parser) {
  if (parser.GetParamCount() > 0) image_ = parser.GetParam(0);
  return true;
}

bool TMainApp::OnInit() {
  // The base OnInit runs the command-line parsing and its two handlers, so image_ is set from here
  // on.
  if (!wxApp::OnInit()) return false;
  SetAppName("TessaranApp");
  EnsurePngHandler();
  const wxRect placement = TWindowPlacement::Stored(TSettingsStore(true), TWindowPlacement::ScreenOf(nullptr));
  auto* frame = new TMainFrame("Tessaran", placement.GetPosition(), placement.GetSize());
  frame->Show();
  SetTopWindow(frame);
  // The load waits until the frame is placed; OpenOnStart only starts a timer.
  if (!image_.empty()) frame->OpenOnStart(image_);
  return true;
}
