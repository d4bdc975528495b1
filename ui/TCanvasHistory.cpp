/*
 * Keeps up to five canvas snapshots in fixed slots ordered oldest to newest: index_ is the one
 * shown, and last_ is the newest one Redo can reach. Record writes the slot after index_, or
 * rotates the slots when all are used. Undo, Redo and RestoreCurrent copy a slot back into the
 * caller's canvas through RestoreSlot, then let the canvas window show it through ShowRestored.
 * Each path ends in UpdateButtons, so the buttons follow CanUndo and CanRedo.
 */
#include "ui/TCanvasHistory.h"

#include <new>
#include <utility>

#include <wx/window.h>

#include "ui/TCanvasWindow.h"

namespace {

// A slot's image buffer is reused only when its size matches and its rows are packed; otherwise
// Record allocates a new buffer.
bool SameSize(const TBitmap3U8* a, const TBitmap3U8& b) {
  return a && a->GetWidth() == b.GetWidth() && a->GetHeight() == b.GetHeight() && a->GetStride() == b.GetWidth() * 3;
}

bool SameSize(const TBitmap1U8* a, const TBitmap1U8& b) {
  // A mask slot with no pixels never counts as matching, so Record gives it a new buffer.
  return a && a->HasPixels() && a->width == b.width && a->height == b.height;
}

}  // namespace

void TCanvasHistory::SetControls(TCanvasWindow* canvasWindow, wxWindow* undoButton, wxWindow* redoButton) {
  canvasWindow_ = canvasWindow;
  undoButton_ = undoButton;
  redoButton_ = redoButton;
}

void TCanvasHistory::Reset() { Destroy(); }

void TCanvasHistory::Destroy() {
  for (auto& slot : slots_) {
    slot.image.reset();
    slot.mask.reset();
    slot.maps.clear();
  }
  index_ = last_ = -1;
}

bool TCanvasHistory::Record(const TCanvasImage& canvas, int32_t tilingSelection, const std::vector<TCanvasMap>& maps) {
  if (!canvas.image || !canvas.image->HasPixels()) return false;
  const TBitmap3U8& image = *canvas.image;
  // The slot to write: the next one, or the oldest (slot 0) when all five are used.
  const bool rotate = index_ + 1 >= kSlots;
  // With index_ 4 (all five slots used), rotate is true and slot 0, the oldest, is overwritten.
  // With index_ 1, slot 2 is written whether or not it held a redo state.
  TCanvasHistoryEntry& slot = slots_[rotate ? 0 : index_ + 1];

  // Everything that can fail first, into new buffers, so that a failure changes nothing.
  std::unique_ptr<TBitmap3U8> newImage;
  if (!SameSize(slot.image.get(), image)) {
    newImage = std::make_unique<TBitmap3U8>();
    if (!newImage->Create(image.GetWidth(), image.GetHeight(), image.GetMaxValueExact(), 0)) return false;
  }
  std::unique_ptr<TBitmap1U8> newMask;
  if (canvas.mask && !SameSize(slot.mask.get(), *canvas.mask)) {
    newMask = std::make_unique<TBitmap1U8>();
    if (!newMask->Create(canvas.mask->width, canvas.mask->height, canvas.mask->maxValue, 0)) return false;
  }
  std::vector<TCanvasMap> newMaps;
  try {
    // Copying the vector copies only shared pointers to the map images, but the vector itself can
    // still throw bad_alloc.
    newMaps = maps;
  } catch (const std::bad_alloc&) {
    return false;
  }

  // The new buffers move into the slot only after every allocation above has succeeded.
  slot.maps = std::move(newMaps);
  if (newImage) slot.image = std::move(newImage);
  if (newMask) slot.mask = std::move(newMask);
  slot.image->CopyFrom(image);
  if (canvas.mask) slot.mask->CopyFrom(*canvas.mask);
  else slot.mask.reset();
  slot.tileH = tilingSelection == 1 || tilingSelection == 3;
  slot.tileV = tilingSelection == 2 || tilingSelection == 3;
  // lastState_ only ever grows, so a number is never given twice, even when slots rotate.
  slot.state = ++lastState_;
  if (rotate) {
    // Slot 0 now holds the newest state: move it to the end, the others down one.
    TCanvasHistoryEntry newest = std::move(slots_[0]);
    // With slots S1..S5 and S6 just written over slot 0, the order [S6, S2, S3, S4, S5] becomes
    // [S2, S3, S4, S5, S6].
    for (int32_t i = 0; i + 1 < kSlots; ++i) slots_[i] = std::move(slots_[i + 1]);
    slots_[kSlots - 1] = std::move(newest);
    index_ = kSlots - 1;
  } else {
    ++index_;
  }
  // Recording makes any slots past index_ unreachable for Redo; their buffers stay for reuse.
  last_ = index_;
  UpdateButtons();
  return true;
}

bool TCanvasHistory::RestoreSlot(int32_t i, TCanvasImage& canvas) {
  const TCanvasHistoryEntry& slot = slots_[i];
  // A slot with no image has never been recorded or has been destroyed.
  if (!slot.image || !canvas.image) return false;
  std::unique_ptr<TBitmap1U8> newMask;
  if (slot.mask && !SameSize(canvas.mask.get(), *slot.mask)) {
    newMask = std::make_unique<TBitmap1U8>();
    if (!newMask->Create(slot.mask->width, slot.mask->height, slot.mask->maxValue, 0)) return false;
  }
  // The canvas image object stays the one others point at; it is resized only when the sizes
  // differ (a failed resize leaves it as it was).
  const TBitmap3U8& image = *slot.image;
  if ((canvas.image->GetWidth() != image.GetWidth() || canvas.image->GetHeight() != image.GetHeight()) &&
      !canvas.image->CreateReuse(image.GetWidth(), image.GetHeight(), image.GetMaxValueExact(), 0))
    return false;
  // The new mask buffer replaces the canvas mask only after the image resize has succeeded, so a
  // failure leaves the canvas whole.
  if (newMask) canvas.mask = std::move(newMask);
  if (slot.mask) canvas.mask->CopyFrom(*slot.mask);
  else canvas.mask.reset();
  canvas.image->CopyFrom(*slot.image);
  return true;
}

void TCanvasHistory::ShowRestored(int32_t i) {
  if (!canvasWindow_) return;
  canvasWindow_->SetTileFlags(slots_[i].tileH, slots_[i].tileV);
  canvasWindow_->CanvasRestored();
}

bool TCanvasHistory::Undo(TCanvasImage& canvas) {
  // At index_ 0 there is nothing older, and -1 means an empty history; the buttons are refreshed
  // even on failure.
  if (index_ < 1 || !RestoreSlot(index_ - 1, canvas)) {
    UpdateButtons();
    return false;
  }
  --index_;
  ShowRestored(index_);
  UpdateButtons();
  return true;
}

bool TCanvasHistory::Redo(TCanvasImage& canvas) {
  // index_ equal to last_ means there is nothing to redo.
  if (index_ >= last_ || !RestoreSlot(index_ + 1, canvas)) {
    UpdateButtons();
    return false;
  }
  ++index_;
  ShowRestored(index_);
  UpdateButtons();
  return true;
}

bool TCanvasHistory::RestoreCurrent(TCanvasImage& canvas) {
  if (index_ < 0 || !RestoreSlot(index_, canvas)) {
    UpdateButtons();
    return false;
  }
  ShowRestored(index_);
  UpdateButtons();
  return true;
}

void TCanvasHistory::UpdateButtons() {
  // Enable is called only when the state actually changes.
  if (undoButton_ && undoButton_->IsEnabled() != CanUndo()) undoButton_->Enable(CanUndo());
  if (redoButton_ && redoButton_->IsEnabled() != CanRedo()) redoButton_->Enable(CanRedo());
}
