#pragma once
// Every control of the editor panel and the sizers that arrange them: the canvas column on the
// left, the seed column on the right, the generate bar below. The standalone program and the
// plug-in differ in the right column's foot (logo and links) and the bottom-right bar (Done and
// Cancel, or the help link). The panel owns the behaviour; this class only builds and shows.
#include <wx/bitmap.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include "ui/TSeedControlValues.h"

class TCanvasWindow;
class TClickableStaticText;
class TGenericObserver;
class TImageListWindow;
class TImageShowSelWindow;
class TSliderFloat;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxGauge;
class wxHyperlinkCtrl;
class wxPanel;
class wxStaticBitmap;
class wxStaticText;
class wxWindow;

class TPanelControls {
public:
  static constexpr int kSeedListHeight = 90;
  // Colour of the links' hover state and of the pattern button asking for attention.
  static const wxColour& HighlightColour();

  // Creates every control on panel, reporting to observer, and sets the main sizer. tiling is
  // the tiling selector's entry (0 to 3); rightSideGrowable lets the seed column share extra
  // width.
  TPanelControls(wxPanel* panel, TGenericObserver* observer, bool standalone, int tiling, bool rightSideGrowable);

  // Shows seed control values (values only; enabled states are the panel's).
  void ShowSeedValues(const TSeedControlValues& values, const wchar_t* patternInfo);
  // The values the seed controls show now (the enabled flags are left false).
  TSeedControlValues ReadSeedValues() const;
  // Both percentage labels from their sliders.
  void UpdatePercentLabels();
  void ShowLock(bool locked);

  // Gives the extra width to the canvas column alone or to both columns; the "<"/">" label
  // follows.
  void SetRightSideGrowable(bool growable);
  bool RightSideGrowable() const { return rightSideGrowable_; }

  void ShowProgress(bool show);

  wxFlexGridSizer* mainSizer = nullptr;
  wxSizer* topRow = nullptr;
  wxSizer* rightColumn = nullptr;
  wxSizerItem* rightStretch = nullptr;

  wxStaticText* canvasLabel = nullptr;
  wxGauge* gauge = nullptr;
  // Which of the canvas's maps shows: the colour, then each companion map; hidden without maps.
  wxChoice* mapChoice = nullptr;
  wxButton* zoomIn = nullptr;
  wxButton* zoomOut = nullptr;
  wxButton* zoomOne = nullptr;
  wxButton* zoomFit = nullptr;
  wxButton* fullScreen = nullptr;
  TCanvasWindow* canvas = nullptr;
  wxButton* add = nullptr;
  wxButton* del = nullptr;
  TImageListWindow* seedList = nullptr;
  TImageShowSelWindow* seedEdit = nullptr;
  TClickableStaticText* equalizeLabel = nullptr;
  wxCheckBox* light = nullptr;
  wxCheckBox* color = nullptr;
  wxStaticText* straightenLabel = nullptr;
  wxButton* straightenEdit = nullptr;
  wxStaticText* patternLabel = nullptr;
  wxButton* patternEdit = nullptr;
  TClickableStaticText* scaleLabel = nullptr;
  TSliderFloat* widthSlider = nullptr;
  TClickableStaticText* widthLabel = nullptr;
  TClickableStaticText* widthPercent = nullptr;
  TSliderFloat* heightSlider = nullptr;
  TClickableStaticText* heightLabel = nullptr;
  TClickableStaticText* heightPercent = nullptr;
  wxBitmapButton* lock = nullptr;
  wxCheckBox* snap = nullptr;
  wxStaticText* patternInfo = nullptr;
  TClickableStaticText* symmetryLabel = nullptr;
  wxCheckBox* flipHorizontal = nullptr;
  wxCheckBox* flipVertical = nullptr;
  wxCheckBox* flipBoth = nullptr;
  wxStaticBitmap* logo = nullptr;           // plug-in only
  wxHyperlinkCtrl* helpLink = nullptr;
  wxHyperlinkCtrl* aboutLink = nullptr;     // plug-in only
  wxStaticText* tilingLabel = nullptr;
  wxComboBox* tiling = nullptr;
  wxButton* generate = nullptr;
  wxButton* undo = nullptr;
  wxButton* redo = nullptr;
  wxButton* rightSideToggle = nullptr;
  wxButton* done = nullptr;                 // plug-in only
  wxButton* cancel = nullptr;               // plug-in only

private:
  void BuildTopRow(wxWindow* p);
  void BuildRightColumn(wxWindow* p, TGenericObserver* observer);
  wxSizer* BuildBottomBar(wxWindow* p);
  wxSizer* BuildBottomRightBar(wxWindow* p);
  wxHyperlinkCtrl* MakeLink(wxWindow* p, int id, const wxString& label);

  wxPanel* panel_;
  bool standalone_;
  bool rightSideGrowable_;
  wxBitmap locked_;
  wxBitmap unlocked_;
};
