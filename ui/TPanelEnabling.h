#pragma once
// Which of the editor panel's controls are enabled in a given situation.
#include <cstdint>

struct TPanelSituation {
  bool generating = false;
  bool seedSelected = false;
  bool seedHasPattern = false;
  bool canUndo = false;
  bool canRedo = false;
  int32_t zoomState = 0;  // TCanvasWindow::ZoomState bits: 8 in, 4 out, 2 one to one, 1 fit
};

class TPanelEnabling {
public:
  // Whether the control with identifier id is enabled; controls without a rule are.
  static bool Enabled(int id, const TPanelSituation& situation);
  // The identifiers the panel keeps up to date, ending with 0.
  static const int* ControlIds();
};
