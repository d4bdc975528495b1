/*
 * Creates and lays out every control of the editor panel and copies seed settings between a
 * TSeedControlValues and the controls. The constructor builds the top row and canvas as the left
 * column, the seed settings as the right column and the two bottom bars, then places them in a
 * three-column flex grid whose first row grows. Standalone mode replaces Done, Cancel, the logo
 * and the About link with a single Help link in the bottom-right bar. SetRightSideGrowable later
 * switches whether the right column takes spare width or its inner stretch spacer takes spare
 * height.
 */
#include "ui/TPanelControls.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"
#include "ui/TCanvasWindow.h"
#include "ui/TClickableStaticText.h"
#include "ui/TImageListWindow.h"
#include "ui/TImageShowSelWindow.h"
#include "ui/TPanelIds.h"
#include "ui/TSeedScaleMapping.h"
#include "ui/TSliderFloat.h"
#include "ui/WebLinks.h"

namespace {

using Ids = TPanelIds;

// Minimum width of the right column's row labels, so the controls after them start at the same x.
constexpr int kLabelWidth = 98;
// Minimum width of the two "Click to Edit" buttons.
constexpr int kEditButtonWidth = 140;
const wchar_t kHorizontalBar[] = L"\u2015";

// Exact-fit buttons are only as wide as their label; BuildTopRow then gives the zoom buttons one
// common size.
wxButton* ExactButton(wxWindow* p, int id, const wxString& label) {
  return new wxButton(p, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
}

wxStaticLine* Line(wxWindow* p) { return new wxStaticLine(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL); }

// Raises a control's minimum width to at least width.
void SetMinWidth(wxWindow* w, int width) {
  // The best height is kept. Example: width 98 with a best width of 60 gives 98; a best width of
  // 120 stays 120.
  const wxSize best = w->GetBestSize();
  w->SetMinSize(wxSize(std::max(width, best.x), best.y));
}

}  // namespace

const wxColour& TPanelControls::HighlightColour() {
  // One shared colour, returned by reference; used for the pattern button's warning text and the
  // standalone Help link's hover.
  static const wxColour colour(255, 126, 0);
  return colour;
}

TPanelControls::TPanelControls(wxPanel* panel, TGenericObserver* observer, bool standalone, int tilingSelection,
                               bool rightSideGrowable)
    : panel_(panel), standalone_(standalone), rightSideGrowable_(rightSideGrowable) {
  // Both lock pictures are made once here; ShowLock only swaps between them.
  locked_ = BitmapFromPng(kLockClosedPng, kLockClosedPngSize);
  unlocked_ = BitmapFromPng(kLockOpenPng, kLockOpenPngSize);

  wxBoxSizer* leftColumn = new wxBoxSizer(wxVERTICAL);
  // Must run before topRow is added below, since it creates topRow.
  BuildTopRow(panel);
  canvas = new TCanvasWindow(panel, Ids::kCanvas, observer);
  leftColumn->Add(topRow, 0, wxEXPAND);
  leftColumn->Add(canvas, 1, wxEXPAND | wxALL, 0);

  BuildRightColumn(panel, observer);

  // The bottom bar's widgets are created here, before BuildBottomBar and BuildBottomRightBar read
  // these fields.
  tilingLabel = new wxStaticText(panel, Ids::kTilingLabel, "Tiling:");
  const wxString tilingChoices[] = {"None", "Horizontal", "Vertical", "Both"};
  // The selection is clamped to the four choices, so 7 shows "Both" and -1 shows "None".
  tiling = new wxComboBox(panel, Ids::kTiling, tilingChoices[std::clamp(tilingSelection, 0, 3)], wxDefaultPosition,
                          wxDefaultSize, 4, tilingChoices, wxCB_READONLY | wxCB_DROPDOWN);
  tiling->SetSelection(std::clamp(tilingSelection, 0, 3));
  generate = new wxButton(panel, Ids::kGenerate, "Generate");
  undo = ExactButton(panel, Ids::kUndo, "Undo");
  redo = ExactButton(panel, Ids::kRedo, "Redo");
  // The label follows the growable state the same way SetRightSideGrowable sets it.
  rightSideToggle = ExactButton(panel, Ids::kRightSideToggle, rightSideGrowable_ ? ">" : "<");
  // In the embedded mode the Help and About links are made with the logo in BuildRightColumn;
  // standalone gets only a Help link here.
  if (!standalone_) {
    done = new wxButton(panel, Ids::kDone, "Done");
    cancel = new wxButton(panel, Ids::kCancel, "Cancel");
  } else {
    helpLink = MakeLink(panel, Ids::kHelpLink, "Help");
    wxFont font = panel->GetFont();
    // Integer scaling by 6/5, so a 10-point font becomes 12 and a 9-point font 10.
    font.SetPointSize(font.GetPointSize() * 6 / 5);
    helpLink->SetFont(font);
    // Set after MakeLink, which gives all link colours the parent's foreground.
    helpLink->SetHoverColour(HighlightColour());
  }

  // Three columns: left column, a 3-pixel gap and the right column; then a row of 1x1 spacers, the
  // two bottom bars around another gap, and a last spacer row. Only row 0 grows in height and
  // column 0 in width.
  mainSizer = new wxFlexGridSizer(3, 0, 0);
  mainSizer->AddGrowableRow(0);
  mainSizer->AddGrowableCol(0);
  if (rightSideGrowable_) mainSizer->AddGrowableCol(2, 0);
  mainSizer->Add(leftColumn, 1, wxEXPAND | wxALL, 6);
  mainSizer->Add(3, 3);
  mainSizer->Add(rightColumn, 1, wxEXPAND | wxALL, 6);
  for (int i = 0; i < 3; ++i) mainSizer->Add(1, 1);
  mainSizer->Add(BuildBottomBar(panel), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  mainSizer->Add(3, 3);
  mainSizer->Add(BuildBottomRightBar(panel), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  for (int i = 0; i < 3; ++i) mainSizer->Add(1, 1);
}

void TPanelControls::BuildTopRow(wxWindow* p) {
  canvasLabel = new wxStaticText(p, Ids::kStaticText, "Canvas:");
  const wxSize text = canvasLabel->GetSize();
  // The gauge is 2.8 times as wide as the "Canvas:" label and as tall, e.g. a 50x16 label gives a
  // 140x16 gauge.
  gauge = new wxGauge(p, wxID_ANY, 100, wxDefaultPosition, wxSize(static_cast<int>(2.8 * text.x), text.y),
                      wxGA_HORIZONTAL | wxGA_SMOOTH);
  // Starts with the single "Colour" entry and hidden.
  mapChoice = new wxChoice(p, Ids::kMapChoice);
  mapChoice->Append("Colour");
  mapChoice->SetSelection(0);
  mapChoice->Hide();
  wxStaticText* zoomLabel = new wxStaticText(p, Ids::kStaticText, "Zoom:");
  zoomIn = ExactButton(p, Ids::kZoomIn, "+");
  zoomOut = ExactButton(p, Ids::kZoomOut, kHorizontalBar);
  zoomOne = ExactButton(p, Ids::kZoomOne, "1:1");
  zoomFit = ExactButton(p, Ids::kZoomFit, "Fit");
  fullScreen = ExactButton(p, Ids::kFullScreen, "[  ]");
  wxButton* zoomButtons[] = {zoomIn, zoomOut, zoomOne, zoomFit, fullScreen};
  wxSize largest(0, 0);
  // The largest size among the five buttons becomes every one's minimum, so all come out the same
  // size.
  for (wxButton* b : zoomButtons) largest.IncTo(b->GetSize());
  for (wxButton* b : zoomButtons) b->SetMinSize(largest);

  topRow = new wxBoxSizer(wxHORIZONTAL);
  const int centre = wxALIGN_CENTER_VERTICAL | wxALL;
  topRow->Add(canvasLabel, 0, centre, 0);
  topRow->Add(6, 1);
  topRow->Add(mapChoice, 0, centre, 0);
  topRow->Add(6, 1);
  topRow->Add(gauge, 0, centre, 0);
  // The stretch spacer pushes the zoom group to the row's right end.
  topRow->AddStretchSpacer(1);
  topRow->Add(12, 1);
  topRow->Add(zoomLabel, 0, centre, 0);
  topRow->Add(6, 1);
  topRow->Add(zoomIn, 0, centre, 0);
  topRow->Add(zoomOut, 0, centre, 0);
  topRow->Add(3, 3);
  topRow->Add(zoomOne, 0, centre, 0);
  topRow->Add(zoomFit, 0, centre, 0);
  topRow->Add(6, 6);
  topRow->Add(fullScreen, 0, centre, 0);
}

void TPanelControls::BuildRightColumn(wxWindow* p, TGenericObserver* observer) {
  wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
  rightColumn = column;
  const int vcentre = wxALIGN_CENTER_VERTICAL;

  wxStaticText* seedLabel = new wxStaticText(p, Ids::kStaticText, "Seed Image:");
  add = ExactButton(p, Ids::kAdd, "Add");
  del = ExactButton(p, Ids::kDel, "Del");
  // Add and Del both take the width of the wider one.
  const int addDelWidth = std::max(add->GetSize().x, del->GetSize().x);
  SetMinWidth(add, addDelWidth);
  SetMinWidth(del, addDelWidth);
  wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
  header->Add(seedLabel, 1, vcentre);
  header->Add(add, 0, vcentre);
  header->Add(del, 0, vcentre);
  column->Add(header, 0, wxEXPAND);

  seedList = new TImageListWindow(p, Ids::kSeedList, observer, kSeedListHeight);
  column->Add(seedList, 0, wxEXPAND);
  seedEdit = new TImageShowSelWindow(p, Ids::kSeedEdit, observer);
  // With proportion 5 the edit window takes most of the column's spare height; while rightStretch
  // has proportion 1 it gets 5/6 of it.
  column->Add(seedEdit, 5, wxEXPAND | wxBOTTOM, 0);
  column->Add(Line(p), 0, wxEXPAND);
  column->Add(6, 6);
  column->Add(3, 3);

  equalizeLabel = new TClickableStaticText(observer, p, Ids::kEqualizeLabel, "Equalize Seed:");
  SetMinWidth(equalizeLabel, kLabelWidth);
  light = new wxCheckBox(p, Ids::kLight, "Light");
  color = new wxCheckBox(p, Ids::kColor, "Color");
  wxBoxSizer* equalize = new wxBoxSizer(wxHORIZONTAL);
  equalize->Add(equalizeLabel, 0, vcentre);
  equalize->Add(7, 7);
  equalize->Add(light, 0, wxEXPAND | wxRIGHT, 20);
  equalize->Add(color, 0, wxEXPAND);
  column->Add(equalize, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
  column->Add(9, 9);
  column->Add(Line(p), 0, wxEXPAND);
  column->Add(12, 12);

  // Each edit row is a label of at least kLabelWidth, a gap and a stretched button, then spacing
  // and a separator line; the lambda appends all of it to column.
  auto editRow = [&](int labelId, const wxString& labelText, int buttonId, wxStaticText*& label, wxButton*& button) {
    label = new wxStaticText(p, labelId, labelText);
    SetMinWidth(label, kLabelWidth);
    button = ExactButton(p, buttonId, "Click to Edit");
    SetMinWidth(button, kEditButtonWidth);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, vcentre);
    row->Add(6, 6);
    row->Add(button, 1, wxEXPAND);
    column->Add(row, 0, wxEXPAND);
    column->Add(12, 12);
    column->Add(Line(p), 0, wxEXPAND);
    column->Add(12, 12);
  };
  editRow(Ids::kStraightenLabel, "Straighten Seed:", Ids::kStraightenEdit, straightenLabel, straightenEdit);
  editRow(Ids::kPatternLabel, "Seed Pattern:", Ids::kPatternEdit, patternLabel, patternEdit);

  scaleLabel = new TClickableStaticText(observer, p, Ids::kScaleLabel, "Seed Scale:");
  SetMinWidth(scaleLabel, kLabelWidth);
  column->Add(scaleLabel, 0, wxEXPAND | wxTOP, 0);

  const long sliderStyle = wxSL_HORIZONTAL | wxSL_BOTH;
  // Range 0 to 280 starting at 140; the arrow keys move by 1 and page keys by 10, as set just
  // below.
  widthSlider = new TSliderFloat(p, Ids::kWidthSlider, 140, 0, 280, wxDefaultPosition, wxDefaultSize, sliderStyle);
  widthLabel = new TClickableStaticText(observer, p, Ids::kWidthLabel, "Width:");
  widthPercent = new TClickableStaticText(observer, p, Ids::kWidthPercent, "100%", wxDefaultPosition, wxDefaultSize,
                                          wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  heightSlider = new TSliderFloat(p, Ids::kHeightSlider, 140, 0, 280, wxDefaultPosition, wxDefaultSize, sliderStyle);
  heightLabel = new TClickableStaticText(observer, p, Ids::kHeightLabel, "Height:");
  heightPercent = new TClickableStaticText(observer, p, Ids::kHeightPercent, "100%", wxDefaultPosition,
                                           wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  for (TSliderFloat* s : {widthSlider, heightSlider}) {
    s->SetLineSize(1);
    s->SetPageSize(10);
  }
  // The width measured from the "100%" text becomes both percent labels' minimum, and they do not
  // resize with their text.
  const int percentWidth = widthPercent->GetSize().x;
  for (TClickableStaticText* t : {widthPercent, heightPercent}) {
    SetMinWidth(t, percentWidth);
    t->SetLabel("100%");
  }
  // Four columns: indent spacer, label, slider (the only growable one) and percent label.
  wxFlexGridSizer* scaleGrid = new wxFlexGridSizer(4, 0, 0);
  scaleGrid->AddGrowableCol(2, 1);
  scaleGrid->Add(12, 12);
  scaleGrid->Add(widthLabel, 0, vcentre);
  scaleGrid->Add(widthSlider, 1, wxEXPAND | wxTOP | wxBOTTOM, 0);
  scaleGrid->Add(widthPercent, 0, wxALIGN_RIGHT | vcentre);
  scaleGrid->Add(12, 12);
  scaleGrid->Add(heightLabel, 0, vcentre);
  scaleGrid->Add(heightSlider, 1, wxEXPAND | wxTOP | wxBOTTOM, 0);
  scaleGrid->Add(heightPercent, 0, wxALIGN_RIGHT | vcentre);
  lock = new wxBitmapButton(p, Ids::kScaleLock, locked_, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
  const int h = lock->GetSize().y;
  // The lock button is made taller: a height of 24 becomes 24 + 12 - 3 = 33.
  lock->SetMinSize(wxSize(lock->GetMinSize().x, h + h / 2 - 3));
  wxBoxSizer* scaleRow = new wxBoxSizer(wxHORIZONTAL);
  scaleRow->Add(scaleGrid, 1, wxEXPAND);
  scaleRow->Add(5, 5);
  scaleRow->Add(lock, 0, vcentre);
  column->Add(scaleRow, 0, wxEXPAND | wxTOP, 8);

  snap = new wxCheckBox(p, Ids::kSnap, "Snap to Seed Pattern: ", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
  patternInfo = new wxStaticText(p, Ids::kPatternInfo, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  // A colour one third of the way from the window text towards the window background, e.g. black
  // text on white gives 85 per channel.
  patternInfo->SetForegroundColour(wxColour((window.Red() + 2 * text.Red()) / 3, (window.Green() + 2 * text.Green()) / 3,
                                            (window.Blue() + 2 * text.Blue()) / 3));
  wxBoxSizer* snapRow = new wxBoxSizer(wxHORIZONTAL);
  snapRow->Add(8, 8);
  snapRow->Add(snap, 0, vcentre);
  snapRow->Add(7, 7);
  snapRow->Add(patternInfo, 1, vcentre);
  column->Add(snapRow, 0, wxEXPAND | wxTOP, 8);
  column->Add(15, 15);
  column->Add(Line(p), 0, wxEXPAND);
  column->Add(6, 6);

  symmetryLabel = new TClickableStaticText(observer, p, Ids::kSymmetryLabel, "Extra Seed Symmetry:");
  column->Add(symmetryLabel, 0, wxEXPAND | wxTOP, 6);
  flipHorizontal = new wxCheckBox(p, Ids::kFlipHorizontal, "Horizontal");
  flipVertical = new wxCheckBox(p, Ids::kFlipVertical, "Vertical");
  flipBoth = new wxCheckBox(p, Ids::kFlipBoth, "Both");
  wxBoxSizer* symmetry = new wxBoxSizer(wxHORIZONTAL);
  symmetry->Add(12, 12);
  symmetry->Add(flipHorizontal, 0, vcentre);
  symmetry->Add(flipVertical, 0, vcentre | wxLEFT | wxRIGHT, 12);
  symmetry->Add(flipBoth, 0, vcentre);
  column->Add(symmetry, 0, wxEXPAND | wxTOP | wxBOTTOM, 12);
  column->Add(4, 4);
  column->Add(Line(p), 0, wxEXPAND);
  column->Add(6, 6);

  // Kept so SetRightSideGrowable can change its proportion; with 1 it takes a share of the
  // column's spare height, with 0 the edit window takes it all.
  rightStretch = column->Add(0, 1, rightSideGrowable_ ? 0 : 1);

  // The logo with Help and About links sits at the column foot only in the embedded mode.
  if (!standalone_) {
    logo = new wxStaticBitmap(p, Ids::kLogo, BitmapFromPng(kLogoPng, kLogoPngSize));
    helpLink = MakeLink(p, Ids::kHelpLink, "Help");
    aboutLink = MakeLink(p, Ids::kAboutLink, "About");
    wxBoxSizer* links = new wxBoxSizer(wxVERTICAL);
    links->Add(helpLink, 0, wxALIGN_RIGHT | wxALL, 6);
    links->Add(aboutLink, 0, wxALIGN_RIGHT | wxALL, 6);
    wxBoxSizer* logoRow = new wxBoxSizer(wxHORIZONTAL);
    logoRow->Add(logo, 0, vcentre);
    logoRow->Add(3, 3);
    logoRow->Add(links, 0, 0);
    column->Add(logoRow, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 6);
  }
}

// The window argument is unused; the widgets it places were created in the constructor.
wxSizer* TPanelControls::BuildBottomBar(wxWindow*) {
  wxBoxSizer* bar = new wxBoxSizer(wxHORIZONTAL);
  bar->Add(tilingLabel, 0, wxALIGN_CENTER_VERTICAL);
  bar->Add(tiling, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
  bar->Add(10, 10);
  bar->Add(generate, 1, wxEXPAND);
  bar->Add(10, 10);
  bar->Add(undo, 0, wxALIGN_CENTER_VERTICAL);
  bar->Add(redo, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 0);
  return bar;
}

wxSizer* TPanelControls::BuildBottomRightBar(wxWindow*) {
  wxBoxSizer* bar = new wxBoxSizer(wxHORIZONTAL);
  bar->Add(rightSideToggle, 0, wxALIGN_CENTER_VERTICAL);
  // The stretch spacer keeps the toggle at the left and the other buttons at the right.
  bar->AddStretchSpacer(10);
  if (!standalone_) {
    bar->Add(done, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bar->Add(cancel, 0, wxALIGN_CENTER_VERTICAL);
  } else {
    bar->Add(helpLink, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }
  return bar;
}

wxHyperlinkCtrl* TPanelControls::MakeLink(wxWindow* p, int id, const wxString& label) {
  // All three link colours are the parent's foreground, so the link looks like plain label text.
  wxHyperlinkCtrl* link = new wxHyperlinkCtrl(p, id, label, BuildHomeLink(), wxDefaultPosition, wxDefaultSize,
                                              wxNO_BORDER | wxHL_ALIGN_CENTRE);
  const wxColour fg = p->GetForegroundColour();
  link->SetNormalColour(fg);
  link->SetHoverColour(fg);
  link->SetVisitedColour(fg);
  return link;
}

void TPanelControls::ShowSeedValues(const TSeedControlValues& v, const wchar_t* info) {
  light->SetValue(v.light);
  color->SetValue(v.color);
  widthSlider->SetFloatValue(v.widthPosition);
  heightSlider->SetFloatValue(v.heightPosition);
  snap->SetValue(v.snap);
  // A null info shows as empty, and the label is set only when its text differs.
  const wxString infoText = info ? info : L"";
  if (patternInfo->GetLabel() != infoText) patternInfo->SetLabel(infoText);
  flipHorizontal->SetValue(v.flipHorizontal);
  flipVertical->SetValue(v.flipVertical);
  flipBoth->SetValue(v.flipBoth);
  // Whether the pattern is needed is held in the label text itself: ReadSeedValues compares
  // against "Click to Edit!", so the two strings must stay the same.
  patternEdit->SetLabel(v.patternNeeded ? "Click to Edit!" : "Click to Edit");
  // Without a colour of its own the button keeps the system's, greyed when disabled.
  patternEdit->SetForegroundColour(v.patternNeeded ? HighlightColour() : wxNullColour);
  // The percent labels are refreshed from the slider positions just set.
  UpdatePercentLabels();
  ShowLock(v.scaleLock);
}

TSeedControlValues TPanelControls::ReadSeedValues() const {
  // The scale lock is not read back here; the returned value keeps TSeedControlValues's own
  // setting for it.
  TSeedControlValues v;
  v.light = light->GetValue();
  v.color = color->GetValue();
  v.widthPosition = widthSlider->GetFloatValue();
  v.heightPosition = heightSlider->GetFloatValue();
  v.snap = snap->GetValue();
  v.flipHorizontal = flipHorizontal->GetValue();
  v.flipVertical = flipVertical->GetValue();
  v.flipBoth = flipBoth->GetValue();
  // Reads back the flag that ShowSeedValues put into the button's label.
  v.patternNeeded = patternEdit->GetLabel() == "Click to Edit!";
  return v;
}

void TPanelControls::UpdatePercentLabels() {
  widthPercent->SetLabel(TSeedScaleMapping::PercentLabel(widthSlider->GetFloatValue()));
  heightPercent->SetLabel(TSeedScaleMapping::PercentLabel(heightSlider->GetFloatValue()));
}

void TPanelControls::ShowLock(bool locked) {
  lock->SetBitmapLabel(locked ? locked_ : unlocked_);
  // Repainted so the swapped bitmap shows.
  lock->Refresh();
}

void TPanelControls::SetRightSideGrowable(bool growable) {
  // No change means no relayout.
  if (growable == rightSideGrowable_) return;
  rightSideGrowable_ = growable;
  // Growable: column 2 takes spare width and the stretch spacer gives up its height; otherwise the
  // column keeps its width and the spacer takes spare height below the controls.
  if (growable) {
    rightStretch->SetProportion(0);
    mainSizer->AddGrowableCol(2, 0);
  } else {
    rightStretch->SetProportion(1);
    mainSizer->RemoveGrowableCol(2);
  }
  rightSideToggle->SetLabel(growable ? ">" : "<");
  mainSizer->Layout();
  for (wxWindow* w : std::initializer_list<wxWindow*>{light, color, snap, flipHorizontal, flipVertical, flipBoth, lock})
    w->Refresh();
  // aboutLink exists only in the embedded mode, hence the null checks.
  if (helpLink) helpLink->Refresh();
  if (aboutLink) aboutLink->Refresh();
}

void TPanelControls::ShowProgress(bool show) {
  gauge->Show(show);
  // The row is laid out again so the stretch spacer takes up or gives back the gauge's space.
  topRow->Layout();
}
