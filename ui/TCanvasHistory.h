#pragma once
// The last five canvas states for undo and redo. Slot buffers are allocated once and reused;
// recording into a full history drops the oldest state and reuses its buffers.
//
// Invariant: -1 <= index <= last <= 4 and every slot 0..last holds a complete state. Every
// allocation a Record or a restore needs is made before anything moves, so a failure leaves
// the history (and, for restores, the canvas) as it was.
#include <array>
#include <cstdint>

#include "core/engine/TCanvasImage.h"
#include "ui/TCanvasHistoryEntry.h"

class TCanvasWindow;
class wxWindow;

class TCanvasHistory {
public:
  static constexpr int32_t kSlots = 5;

  // The canvas window (tiling flags, display) and the Undo and Redo buttons, each optional.
  void SetControls(TCanvasWindow* canvasWindow, wxWindow* undoButton, wxWindow* redoButton);

  void Reset();
  void Destroy();
  // Stores the canvas and its companion maps as a new state with the tiling of the tiling
  // selection (0 none, 1 horizontal, 2 vertical, 3 both). False when memory runs out (history
  // unchanged).
  bool Record(const TCanvasImage& canvas, int32_t tilingSelection, const std::vector<TCanvasMap>& maps = {});
  bool Undo(TCanvasImage& canvas);
  bool Redo(TCanvasImage& canvas);
  // Copies the current state back into the canvas (after an aborted generation).
  bool RestoreCurrent(TCanvasImage& canvas);
  void UpdateButtons();

  // The number of the state shown now (0 with an empty history); a state keeps its number
  // while it is in the history, and no other state ever gets it.
  uint64_t CurrentState() const { return index_ >= 0 ? slots_[index_].state : 0; }
  // The companion maps of the state shown now (none with an empty history).
  const std::vector<TCanvasMap>& CurrentMaps() const { return index_ >= 0 ? slots_[index_].maps : noMaps_; }
  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < last_; }
  int32_t Index() const { return index_; }
  int32_t Last() const { return last_; }
  const TCanvasHistoryEntry& Slot(int32_t i) const { return slots_[i]; }

private:
  // Copies slot i into the canvas; false (canvas unchanged) when memory runs out.
  bool RestoreSlot(int32_t i, TCanvasImage& canvas);
  // After a restore: the canvas window takes the slot's tiling and recomposes its view.
  void ShowRestored(int32_t i);

  std::array<TCanvasHistoryEntry, kSlots> slots_;
  int32_t index_ = -1;
  int32_t last_ = -1;
  uint64_t lastState_ = 0;
  std::vector<TCanvasMap> noMaps_;
  TCanvasWindow* canvasWindow_ = nullptr;
  wxWindow* undoButton_ = nullptr;
  wxWindow* redoButton_ = nullptr;
};
