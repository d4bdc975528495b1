/*
 * Keeps the file name, format and a pending tiling-shift flag for the panel's canvas, and runs the
 * new, load, save and clipboard commands through the dialogs and message sink it is given. Each
 * command that replaces the canvas runs PromptSaveCanvas first and then ReplaceCanvas, which
 * checks the size, builds the new image and swaps it into the panel. Forget and Saved then reset
 * the unsaved state. A save writes the image and then its maps, and changes the file name and
 * format only after both succeed.
 */
#include "app/TCanvasDocument.h"

#include <cerrno>
#include <string>
#include <utility>

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/CanvasFileFormats.h"
#include "app/CanvasMapFiles.h"
#include "app/CanvasFileSave.h"
#include "app/CanvasSizeMessages.h"
#include "app/TCanvasDialogs.h"
#include "app/TSaveSignalGuard.h"
#include "core/engine/InitCanvasImage.h"
#include "core/image/ImageFileReasons.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/WidePath.h"
#include "ui/ImageBridge.h"
#include "ui/TCanvasWindow.h"
#include "ui/TMessageSink.h"
#include "ui/TPanelControls.h"
#include "ui/TPlugPanel.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSettingsStore.h"

namespace {

// Passed on every save; only JPEG uses it.
constexpr int32_t kJpegQuality = 100;
constexpr const char* kSaveErrorCaption = "Error saving canvas image";


}  // namespace

TCanvasDocument::TCanvasDocument(TPlugPanel& panel, TMessageSink& sink, TCanvasDialogs& dialogs)
    : panel_(panel), sink_(sink), dialogs_(dialogs) {}

void TCanvasDocument::Error(const wxString& text, const wxString& caption) {
  sink_.Show(text, caption, wxOK | wxICON_ERROR | wxCENTRE, &panel_);
}

// For a canvas with no file (new or pasted): kFormatOther makes the next Save open the dialog.
void TCanvasDocument::Forget() {
  fileName_.clear();
  format_ = kFormatOther;
  panel_.MarkCanvasSaved();
  shiftUnsaved_ = false;
}

void TCanvasDocument::Saved() {
  panel_.MarkCanvasSaved();
  shiftUnsaved_ = false;
}

// Reads the window's shift flag without taking it, so the title's "*" does not clear the window's
// state.
bool TCanvasDocument::Unsaved() const {
  return panel_.CanvasModified() || shiftUnsaved_ || panel_.Controls().canvas->ShiftChanged();
}

bool TCanvasDocument::PromptSaveCanvas() {
  // Taking the window's shift state clears it there; it is kept here until saved or discarded.
  if (panel_.Controls().canvas->TakeShiftChanged()) shiftUnsaved_ = true;
  if (!panel_.CanvasModified() && !shiftUnsaved_) return true;
  const int answer = sink_.Show("Save Canvas changes?", "Save Canvas?", wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE,
                                &panel_);
  // Yes saves under the current name when there is one, and that save's result decides whether to
  // go on.
  if (answer == wxYES) return SaveCanvas(false);
  if (answer == wxNO) {
    // No counts as saved, so the same changes are not asked about again.
    Saved();
    return true;
  }
  return false;
}

bool TCanvasDocument::SaveCanvas(bool askName) {
  TSettingsStore& config = panel_.Config();
  wxString target = fileName_;
  TImageFileFormat format = format_;
  // A loaded GIF, for one, has a format that is not saved, so even plain Save opens the dialog.
  if (askName || fileName_.empty() || !IsCanvasSaveFormat(format_)) {
    int filterIndex = CanvasSaveFilterIndex(format_);
    wxString chosen;
    const wxString folder = config.ReadText(TSettingsKeys::kLastCanvasSaveFolder, wxString());
    const wxString name = fileName_.empty() ? wxString() : wxFileName(fileName_).GetFullName();
    // Cancel, or an empty path, returns before anything is written or remembered.
    if (!dialogs_.ChooseSavePath(&panel_, folder, name, filterIndex, chosen) || chosen.empty()) return false;
    // A name that ends in a format's extension is written in that format, whatever the filter;
    // any other name gets the filter's format and extension, so the file opens as what it is.
    wxFileName chosenName(chosen);
    format = CanvasSaveFormatOfName(chosen);
    if (format == kFormatOther) {
      // Typing "tile" with the JPEG filter gives "tile.jpg"; "tile.gif" has no saved format and
      // becomes "tile.gif.png" under the PNG filter.
      format = CanvasSaveFormat(filterIndex);
      chosenName.SetFullName(chosenName.GetFullName() + "." + CanvasSaveExtension(format));
    }
    target = chosenName.GetFullPath();
    // The dialog asked about the name as typed; a file under the completed name is asked about here.
    if (target != chosen && wxFileExists(target) &&
        sink_.Show(wxString::Format("A file named \"%s\" already exists.\nDo you want to replace it?",
                                    chosenName.GetFullName()),
                   "Save Canvas Image", wxYES_NO | wxICON_WARNING | wxCENTRE, &panel_) != wxYES) {
      return false;
    }
    // The folder is remembered once the name is settled, even if the write below fails.
    config.WriteText(TSettingsKeys::kLastCanvasSaveFolder, chosenName.GetPath());
  }
  TCanvasImage& canvas = panel_.Canvas();
  // An empty canvas is reported the same way as a failed allocation.
  if (!canvas.image || !canvas.image->HasPixels()) {
    Error(wxString::Format("Out of memory saving image file:\n \n%s", target), kSaveErrorCaption);
    return false;
  }
  bool ok = false;
  int error = 0;
  {
    wxBusyCursor busy;
    TSaveSignalGuard guard;
    // errno is cleared first and read inside the block, so the reason shown comes from this save
    // alone.
    errno = 0;
    std::string path;
    // A path that cannot be converted to UTF-8 counts as a failed save.
    ok = WideToUtf8(target.ToStdWstring().c_str(), &path) &&
         SaveCanvasFile(*canvas.image, path, format, kJpegQuality, &guard);
    error = errno;
  }
  if (!ok) {
    const std::string reason = ImageSaveReason(std::string(target.utf8_str()), error);
    Error(wxString::Format("Could not save image file:\n \n%s\n \n%s", target, wxString(ReasonSentence(reason))),
          kSaveErrorCaption);
    return false;
  }
  // The companion maps beside it, each at its own depth.
  wxString failedMap;
  {
    wxBusyCursor busy;
    errno = 0;
    // If a map fails, the canvas file is already written but the file name, format and unsaved
    // state keep their old values.
    ok = SaveCanvasMaps(panel_.CanvasMaps(), target, format, &failedMap);
    error = errno;
  }
  if (!ok) {
    const std::string reason = ImageSaveReason(std::string(failedMap.utf8_str()), error);
    Error(wxString::Format("Could not save map file:\n \n%s\n \n%s", failedMap, wxString(ReasonSentence(reason))),
          kSaveErrorCaption);
    return false;
  }
  fileName_ = target;
  format_ = format;
  Saved();
  return true;
}

void TCanvasDocument::CopyCanvasToClipboard() {
  TCanvasImage& canvas = panel_.Canvas();
  // A missing canvas and a failed clipboard write get the same message.
  if (!canvas.image || !canvas.image->HasPixels() || !CopyImageToClipboard(*canvas.image)) {
    Error("Could not save image into clipboard", kSaveErrorCaption);
  }
}

void TCanvasDocument::NewCanvas() {
  if (panel_.IsGenerating() || !PromptSaveCanvas()) return;
  TSettingsStore& config = panel_.Config();
  int32_t w = 0, h = 0;
  config.ReadLastCanvasSize(w, h);
  uint32_t width = static_cast<uint32_t>(w), height = static_cast<uint32_t>(h);
  if (!dialogs_.ChooseCanvasSize(&panel_, width, height, sink_)) return;
  // Null pixels ask for a black canvas to be generated.
  if (!ReplaceCanvas(nullptr, static_cast<int32_t>(width), static_cast<int32_t>(height), 0)) return;
  // The size is remembered only once the canvas was built.
  config.WriteLastCanvasSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  Forget();
}

void TCanvasDocument::LoadCanvas() {
  if (panel_.IsGenerating() || !PromptSaveCanvas()) return;
  TSettingsStore& config = panel_.Config();
  wxString path;
  if (!dialogs_.ChooseLoadPath(&panel_, config.ReadText(TSettingsKeys::kLastCanvasLoadFolder, wxString()), path) ||
      path.empty()) {
    return;
  }
  config.WriteText(TSettingsKeys::kLastCanvasLoadFolder, wxFileName(path).GetPath());
  // ask is false because the prompt already ran above.
  LoadCanvasFile(path, false);
}

bool TCanvasDocument::LoadCanvasFile(const wxString& path, bool ask) {
  if (panel_.IsGenerating() || (ask && !PromptSaveCanvas())) return false;
  TBitmap3U8 loaded;
  TImageFileFormat format = kFormatOther;
  int32_t result = 0;
  {
    wxBusyCursor busy;
    result = loaded.LoadW(path.ToStdWstring().c_str(), 255, &format);
  }
  if (result != kLoadOk || !loaded.HasPixels()) {
    // A load reported as ok that left no pixels is reported as kLoadFailed.
    const std::string reason = ImageLoadReason(std::string(path.utf8_str()), result != kLoadOk ? result : kLoadFailed);
    Error(wxString::Format("Could not load image file:\n \n%s\n \n%s", path, wxString(ReasonSentence(reason))),
          "Error loading canvas image");
    return false;
  }
  std::vector<TCanvasMap> maps;
  {
    wxBusyCursor busy;
    // Maps of any other size than the loaded image are dropped.
    maps = LoadCanvasMaps(path, loaded.GetWidth(), loaded.GetHeight());
  }
  if (!ReplaceCanvas(loaded.RowPtr(0), loaded.GetWidth(), loaded.GetHeight(), loaded.GetStride(), std::move(maps)))
    return false;
  // The stored name is the full path, so a later Save writes to the same file whatever the current
  // folder.
  fileName_ = wxFileName(path).GetFullPath();
  format_ = format;
  Saved();
  return true;
}

void TCanvasDocument::LoadCanvasFromClipboard() {
  if (panel_.IsGenerating()) return;
  TBitmap3U8 pasted;
  if (!PasteImageFromClipboard(pasted)) return;
  // The prompt runs inside SetCanvasFromPixels, after the paste.
  SetCanvasFromPixels(pasted.RowPtr(0), pasted.GetWidth(), pasted.GetHeight(), pasted.GetStride());
}

bool TCanvasDocument::SetCanvasFromPixels(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  if (!PromptSaveCanvas() || !ReplaceCanvas(pixels, width, height, stride)) return false;
  Forget();
  return true;
}

bool TCanvasDocument::ReplaceCanvas(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                    std::vector<TCanvasMap> maps) {
  if (panel_.IsGenerating()) return false;
  // Negative sides become 0 so they fail the too-small check instead of wrapping to huge unsigned
  // values.
  if (!CheckCanvasSize(static_cast<uint64_t>(width < 0 ? 0 : width), static_cast<uint64_t>(height < 0 ? 0 : height),
                       sink_, &panel_)) {
    return false;
  }
  TCanvasImage fresh;
  // Source and destination rows are the same memory: the canvas gets a copy of its own.
  uint8_t* rows = const_cast<uint8_t*>(pixels);
  if (!InitCanvasImage(fresh, width, height, pixels, stride, rows, stride, 0, 0, 0, nullptr, 0, pixels ? 255 : 0)) {
    Error("Not enough memory to create canvas.", "Out of memory");
    return false;
  }
  TCanvasImage& canvas = panel_.Canvas();
  // The swap happens only after the build succeeded; the old image and mask end in fresh and are
  // freed when it goes out of scope.
  std::swap(canvas.image, fresh.image);
  std::swap(canvas.mask, fresh.mask);
  panel_.CanvasReplaced(std::move(maps));
  return true;
}
