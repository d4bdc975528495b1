#pragma once
// The procedure "plug-in-tessaran": its registration with the image editor and one call of it.
#include <libgimp/gimp.h>

// Installs the procedure with its parameters, help and menu entry (Filters > Map).
void TessaranQuery();
// Runs one call and hands back its status, an error message or the random seed used.
void TessaranRun(const gchar* name, gint nparams, const GimpParam* params, gint* nreturnVals, GimpParam** returnVals);
