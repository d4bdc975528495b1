// tessaran-gimp: the image editor starts it for each call of the procedure.
#include <libgimp/gimp.h>

#include "gimp/libgimp/GimpProcedure.h"

namespace {

const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, TessaranQuery, TessaranRun};

}  // namespace

MAIN()
