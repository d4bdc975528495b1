#pragma once
// The canvas as a document of the standalone program: new, load (file or clipboard), save,
// save as, copy, and the prompt before unsaved changes would be thrown away. Works on the
// editor panel's own canvas; the panel runs the prompt before it writes its settings.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "core/image/TBitmap3.h"
#include "ui/TCanvasMap.h"

class TCanvasDialogs;
class TMessageSink;
class TPlugPanel;

class TCanvasDocument {
public:
  TCanvasDocument(TPlugPanel& panel, TMessageSink& sink, TCanvasDialogs& dialogs);

  // Asks before unsaved changes (a generation, a tiling shift) are lost. True to go on: nothing
  // unsaved, the canvas was saved, or the user chose to discard it. False when the user
  // cancelled, or chose to save and the save was cancelled or failed; the canvas then stays
  // unsaved, so the next prompt asks again.
  bool PromptSaveCanvas();
  // Save (askName false) writes to the canvas's file in its format when it has one the canvas
  // can be saved in; otherwise, and for Save As, the save dialog chooses. The companion maps go
  // beside it as NAME-ROLE.ext at their own depths. True when all was written.
  bool SaveCanvas(bool askName);
  void CopyCanvasToClipboard();
  void NewCanvas();
  void LoadCanvas();
  // Loads path as the canvas (after the prompt when ask is true), with the companion maps saved
  // beside it (NAME-ROLE.ext of its size). True when it replaced the canvas.
  bool LoadCanvasFile(const wxString& path, bool ask = true);
  void LoadCanvasFromClipboard();
  bool SetCanvasFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
  // Replaces the canvas with a copy of the pixels (packed RGB rows, stride bytes apart), known
  // everywhere, or with a black canvas to be generated everywhere when pixels is null; maps are
  // its companion maps. Sizes
  // outside 32..16384 are refused with a message. The new canvas is built before the old one goes,
  // so running out of memory also leaves the old canvas, its file name and format as they were.
  bool ReplaceCanvas(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                     std::vector<TCanvasMap> maps = {});

  const wxString& FileName() const { return fileName_; }
  TImageFileFormat Format() const { return format_; }
  // A tiling shift of the canvas not saved yet.
  bool ShiftUnsaved() const { return shiftUnsaved_; }
  // Whether the prompt would ask: a change since the canvas was saved or loaded, or a tiling shift.
  bool Unsaved() const;

private:
  void Forget();
  void Saved();
  void Error(const wxString& text, const wxString& caption);

  TPlugPanel& panel_;
  TMessageSink& sink_;
  TCanvasDialogs& dialogs_;
  wxString fileName_;
  TImageFileFormat format_ = kFormatOther;
  bool shiftUnsaved_ = false;
};
