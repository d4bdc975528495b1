/*
 * Registers the procedure with the image editor and serves its calls. TessaranQuery installs the
 * seven parameters, the one return value and the menu entry. TessaranRun initialises GEGL, turns
 * the raw parameters into a TGimpCall, and RunCall runs it through a TLibGimpHost. The interactive
 * mode runs it with the toolkit dialog; the other modes run it with only the toolkit's base and a
 * settings store. The outcome's status, and either the random seed or the error text, go back in
 * static return values that stay valid after the call returns.
 */
#include "gimp/libgimp/GimpProcedure.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <wx/init.h>

#include "gimp/exchange/TGimpRun.h"
#include "gimp/libgimp/TLibGimpHost.h"
#include "ui/TSettingsStore.h"
#include "ui/hosted/TPanelContent.h"
#include "ui/hosted/TToolkitPluginUi.h"

namespace {

constexpr const char* kProcedure = "plug-in-tessaran";

constexpr const char* kBlurb = "Fill the selection with new texture generated from seed photographs";

constexpr const char* kHelp =
    "Generates new texture from example photographs (seeds) into the selection's bounding box of the "
    "active layer (the selection's shape and feathering apply when the result is merged). Interactive: "
    "the Tessaran editor opens over the area. Non-interactive, parameters in this order: "
    "run-mode; image; drawable; "
    "seeds: seed image files, one path per line, empty for the seeds of the last use; "
    "tiling: 0 none, 1 horizontal, 2 vertical, 3 both; "
    "random-seed: 0 for a fresh one, any other value gives the same result again; "
    "options: key=value pairs separated by ';', empty for each seed's stored or automatic settings: "
    "scale=H[,V] (percent, 40..240), light=on|off, color=on|off (equalisation), "
    "symmetry=none or a comma list of horizontal, vertical, both, "
    "pattern=auto|none|detected|WxH (repeat period in seed pixels). "
    "Returns the random seed used. With last values: the last use's seeds, settings and tiling with "
    "a fresh random seed.";

// Handed to TToolkitPluginUi as the factory of the dialog's content. The panel is allocated with
// new and is not deleted here.
TDialogContent* MakeContent(wxWindow* parent, TCanvasImage& canvas, const wxSize& size,
                            const TContentEnvironment& environment) {
  return new TPanelContent(parent, canvas, size, environment);
}

// Installed as the toolkit's assertion handler in the non-interactive run. It writes the file,
// line, function, condition and message as one UTF-8 line to standard error.
void PrintAssertion(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "tessaran: assertion failed: %s(%d) in %s: %s %s\n", file.utf8_str().data(), line,
               func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
}

// A missing parameter (index at or past nparams) and a null string both read as "". A caller that
// passes fewer values therefore gets the empty seed list and empty options.
const char* Text(const GimpParam* params, gint nparams, gint index) {
  return index < nparams && params[index].data.d_string ? params[index].data.d_string : "";
}

gint32 Int(const GimpParam* params, gint nparams, gint index, gint32 fallback) {
  return index < nparams ? params[index].data.d_int32 : fallback;
}

GimpPDBStatusType Status(TGimpStatus status) {
  switch (status) {
    case TGimpStatus::kSuccess: return GIMP_PDB_SUCCESS;
    case TGimpStatus::kCancel: return GIMP_PDB_CANCEL;
    case TGimpStatus::kCallingError: return GIMP_PDB_CALLING_ERROR;
    case TGimpStatus::kExecutionError: return GIMP_PDB_EXECUTION_ERROR;
  }
  return GIMP_PDB_EXECUTION_ERROR;
}

TGimpOutcome RunCall(const TGimpCall& call, gint32 image, gint32 drawable) {
  TLibGimpHost host(image, drawable);
  if (call.mode == TGimpRunMode::kInteractive) {
    // The editor opens on the display the image editor runs on.
    const gchar* display = gimp_display_name();
    // An empty or missing display name leaves DISPLAY as the environment already has it.
    if (display && *display) setenv("DISPLAY", display, 1);
    TToolkitPluginUi ui(host.Window(), MakeContent);
    TGimpOutcome outcome = TGimpRun(host, &ui, nullptr).Run(call);
    // Only a successful interactive run flushes the displays so the merged result shows. The
    // non-interactive path does not flush.
    if (outcome.status == TGimpStatus::kSuccess) gimp_displays_flush();
    return outcome;
  }
  // No window: the toolkit's base only (the generation runs on its thread); an assertion is a line
  // on the standard error stream, never a box waiting for someone.
  wxInitializer toolkit;
  wxSetAssertHandler(PrintAssertion);
  TSettingsStore store(false);
  return TGimpRun(host, nullptr, &store).Run(call);
}

}  // namespace

void TessaranQuery() {
  // The order here is the order TessaranRun reads params in: 0 run mode, 1 image, 2 drawable, 3
  // seeds, 4 tiling, 5 random seed, 6 options.
  static const GimpParamDef kArgs[] = {
      {GIMP_PDB_INT32, const_cast<gchar*>("run-mode"),
       const_cast<gchar*>("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1), RUN-WITH-LAST-VALS (2) }")},
      {GIMP_PDB_IMAGE, const_cast<gchar*>("image"), const_cast<gchar*>("Input image")},
      {GIMP_PDB_DRAWABLE, const_cast<gchar*>("drawable"), const_cast<gchar*>("Input drawable")},
      {GIMP_PDB_STRING, const_cast<gchar*>("seeds"),
       const_cast<gchar*>("Seed image files, one path per line; empty: the seeds of the last use")},
      {GIMP_PDB_INT32, const_cast<gchar*>("tiling"),
       const_cast<gchar*>("Tiling { NONE (0), HORIZONTAL (1), VERTICAL (2), BOTH (3) }")},
      {GIMP_PDB_INT32, const_cast<gchar*>("random-seed"),
       const_cast<gchar*>("Random seed; 0: a fresh one")},
      {GIMP_PDB_STRING, const_cast<gchar*>("options"),
       const_cast<gchar*>("Seed settings, key=value pairs separated by ';': scale=H[,V], light=on|off, "
                          "color=on|off, symmetry=none|horizontal,vertical,both, pattern=auto|none|detected|WxH; "
                          "empty: each seed's stored or automatic settings")},
  };
  static const GimpParamDef kReturns[] = {
      {GIMP_PDB_INT32, const_cast<gchar*>("random-seed"), const_cast<gchar*>("The random seed used; 0 from the editor")},
  };
  gimp_install_procedure(kProcedure, kBlurb, kHelp, "Tessaran", "Tessaran", "2026", "_Tessaran...", "RGB*, GRAY*",
                         GIMP_PLUGIN, G_N_ELEMENTS(kArgs), G_N_ELEMENTS(kReturns), kArgs, kReturns);
  gimp_plugin_menu_register(kProcedure, "<Image>/Filters/Map");
}

void TessaranRun(const gchar*, gint nparams, const GimpParam* params, gint* nreturnVals, GimpParam** returnVals) {
  // The values handed back must outlive this call: the library sends them after it returns.
  static GimpParam values[2];
  static std::string message;
  *returnVals = values;
  *nreturnVals = 1;
  values[0].type = GIMP_PDB_STATUS;

  TGimpOutcome outcome;
  // With fewer than three values there is no run mode, image and drawable to read. The call ends
  // here as a calling error, before GEGL is initialised.
  if (nparams < 3) {
    outcome.status = TGimpStatus::kCallingError;
    outcome.message = "Tessaran needs at least the run mode, the image and the drawable";
  } else {
    gegl_init(nullptr, nullptr);
    TGimpCall call;
    std::string error;
    // The menu and the last values pass only what the procedure needs to run: the rest reads as
    // empty, the tiling as both.
    if (!TGimpCall::FromParameters(params[0].data.d_int32, Text(params, nparams, 3), Int(params, nparams, 4, 3),
                                   Int(params, nparams, 5, 0), Text(params, nparams, 6), &call, &error)) {
      outcome.status = TGimpStatus::kCallingError;
      outcome.message = error;
    } else {
      // Any exception that leaves RunCall, of any type, ends the call as an execution error with
      // TGimpRun::kMemoryText, so none of them reaches the library's C code.
      try {
        outcome = RunCall(call, params[1].data.d_image, params[2].data.d_drawable);
      } catch (...) {
        outcome.status = TGimpStatus::kExecutionError;
        outcome.message = TGimpRun::kMemoryText;
      }
    }
  }

  // Success returns two values, the status and the random seed. A failure with text returns the
  // status and that text; a failure without text returns the status alone.
  values[0].data.d_status = Status(outcome.status);
  if (outcome.status == TGimpStatus::kSuccess) {
    values[1].type = GIMP_PDB_INT32;
    values[1].data.d_int32 = static_cast<gint32>(outcome.randomSeed);
    *nreturnVals = 2;
  } else if (!outcome.message.empty()) {
    // An error's text goes back with it: scripts and the editor's error console show it.
    message = outcome.message;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = const_cast<gchar*>(message.c_str());
    *nreturnVals = 2;
  }
}
