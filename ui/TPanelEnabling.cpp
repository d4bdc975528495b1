/*
 * Maps each tracked control of the editor panel to an enabled flag, given a snapshot of the
 * panel's situation. The panel fills a TPanelSituation, walks the zero-terminated list from
 * ControlIds and asks Enabled for each identifier, so the two functions work as a pair. A job in
 * progress disables every seed, history and tiling control. The zoom buttons ignore generation and
 * follow the canvas's zoom bits alone.
 */
#include "ui/TPanelEnabling.h"

#include "ui/TPanelIds.h"

using Ids = TPanelIds;

// Identifiers without a case get true. Each identifier listed by ControlIds has a case here, so a
// control added to that list also needs a rule here, or it stays enabled while a job runs.
bool TPanelEnabling::Enabled(int id, const TPanelSituation& s) {
  const bool idle = !s.generating;
  switch (id) {
    // Each zoom button tests one bit of zoomState. With zoomState 5 (4 | 1), only zoom out and fit
    // are enabled, whether or not a job runs.
    case Ids::kZoomIn: return (s.zoomState & 8) != 0;
    case Ids::kZoomOut: return (s.zoomState & 4) != 0;
    case Ids::kZoomOne: return (s.zoomState & 2) != 0;
    case Ids::kZoomFit: return (s.zoomState & 1) != 0;
    case Ids::kFullScreen:
    case Ids::kAdd:
    case Ids::kSeedList:
    case Ids::kSeedEdit:
    case Ids::kTiling:
    case Ids::kTilingLabel:
      return idle;
    case Ids::kDel: return idle && s.seedSelected;
    case Ids::kUndo: return idle && s.canUndo;
    case Ids::kRedo: return idle && s.canRedo;
    // Snap and the pattern text need a seed that is selected and has a pattern, besides no job
    // running.
    case Ids::kSnap:
    case Ids::kPatternInfo:
      return idle && s.seedSelected && s.seedHasPattern;
    case Ids::kEqualizeLabel:
    case Ids::kLight:
    case Ids::kColor:
    case Ids::kStraightenLabel:
    case Ids::kStraightenEdit:
    case Ids::kPatternLabel:
    case Ids::kPatternEdit:
    case Ids::kScaleLabel:
    case Ids::kWidthLabel:
    case Ids::kWidthSlider:
    case Ids::kWidthPercent:
    case Ids::kHeightLabel:
    case Ids::kHeightSlider:
    case Ids::kHeightPercent:
    case Ids::kScaleLock:
    case Ids::kSymmetryLabel:
    case Ids::kFlipHorizontal:
    case Ids::kFlipVertical:
    case Ids::kFlipBoth:
      return idle && s.seedSelected;
    default:
      return true;
  }
}

// The trailing 0 ends the list for callers that step until they reach zero. All real identifiers
// are positive, so 0 cannot collide with one. The array is static, so the pointer stays valid for
// the life of the program.
const int* TPanelEnabling::ControlIds() {
  static const int kIds[] = {
      Ids::kZoomIn,         Ids::kZoomOut,       Ids::kZoomOne,        Ids::kZoomFit,         Ids::kFullScreen,
      Ids::kAdd,            Ids::kDel,           Ids::kSeedList,       Ids::kSeedEdit,        Ids::kTiling,
      Ids::kTilingLabel,    Ids::kUndo,          Ids::kRedo,           Ids::kSnap,            Ids::kPatternInfo,
      Ids::kEqualizeLabel,  Ids::kLight,         Ids::kColor,          Ids::kStraightenLabel, Ids::kStraightenEdit,
      Ids::kPatternLabel,   Ids::kPatternEdit,   Ids::kScaleLabel,     Ids::kWidthLabel,      Ids::kWidthSlider,
      Ids::kWidthPercent,   Ids::kHeightLabel,   Ids::kHeightSlider,   Ids::kHeightPercent,   Ids::kScaleLock,
      Ids::kSymmetryLabel,  Ids::kFlipHorizontal, Ids::kFlipVertical,  Ids::kFlipBoth,        0};
  return kIds;
}
