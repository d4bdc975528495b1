#pragma once
// The main window's title: the canvas file's name ("Untitled" for a canvas without a file), its
// size, and a leading "*" while the canvas holds unsaved changes.
#include <wx/string.h>

// "*stone.png (1024 × 768) – Tessaran".
wxString MainWindowTitle(const wxString& fileName, int width, int height, bool unsaved);
