/*
 * Runs the editor panel. It builds the controls, turns their events and the child windows' Notify
 * reports into changes to the seed list, the canvas history and the generation session, and keeps
 * enabled states, accelerators and the generate button's label in step. Edits made in the seed
 * controls are gathered and sent through the pipeline by a one-shot timer, or earlier whenever
 * another action needs the seeds exactly as shown: a selection change, an add, a dialog,
 * generating or saving. A job runs in the session and a progress timer polls it. FinishJob settles
 * the canvas, its maps and the undo history when the job ends or is aborted. The generating_ flag
 * gates many handlers, and UpdateEnabling must follow each change in selection, history or
 * generation.
 */
#include "ui/TPlugPanel.h"

#include <algorithm>
#include <utility>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "core/generation/GenerationResultText.h"
#include "core/image/ImageFileFormats.h"
#include "core/seed/TScaleSnapper.h"
#include "core/seed/TSeedAutoShow.h"
#include "core/seed/TStableFileWait.h"
#include "ui/BrowserLaunch.h"
#include "ui/ImageBridge.h"
#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"
#include "ui/TCanvasMaps.h"
#include "ui/TCanvasWindow.h"
#include "ui/TFullScreenDialog.h"
#include "ui/TClickableStaticText.h"
#include "ui/TGenerationTarget.h"
#include "ui/TImageListWindow.h"
#include "ui/TImageShowSelWindow.h"
#include "ui/TMessageBoxSink.h"
#include "ui/TPanelAccelerators.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelEnabling.h"
#include "ui/TPanelIds.h"
#include "ui/TSavedSeedAdapter.h"
#include "ui/THelpAreas.h"
#include "ui/THelpOverlay.h"
#include "ui/THelpWindow.h"
#include "ui/TSeedDialogRunner.h"
#include "ui/TSeedListPersistence.h"
#include "ui/TSeedMapLoader.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSettingsStore.h"
#include "ui/TSliderFloat.h"
#include "ui/TStartSequence.h"
#include "ui/TTessaranAboutDialog.h"
#include "ui/WebLinks.h"

namespace {

using Ids = TPanelIds;

// A drop waits this long before its files are added. DropFiles assigns rather than appends, so a
// second drop within the wait replaces the waiting list and restarts the timer.
constexpr int kDropGatherMs = 400;
// Period of the progress poll while a job runs.
constexpr int kProgressPeriodMs = 250;
// The gauge never shows less than this while a job runs, because ProgressTick takes the larger of
// this and the session's progress.
constexpr int kFirstProgress = 3;

}  // namespace

// Uses the host's canvas, settings store and message sink when they are given, and otherwise makes
// its own. The initialisers rely on member declaration order: ownSink_ must exist before sink_
// reads it, and session_ before seeds_ and pipeline_ take references into it.
TPlugPanel::TPlugPanel(TCanvasImage* hostCanvas, wxWindow* parent, int width, int height, bool standalone,
                       std::unique_ptr<TSettingsStore> config, TMessageSink* sink)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(width, height), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      standalone_(standalone),
      config_(config ? std::move(config) : std::make_unique<TSettingsStore>(standalone)),
      ownSink_(sink ? nullptr : std::make_unique<TMessageBoxSink>()),
      sink_(sink ? sink : ownSink_.get()),
      canvas_(hostCanvas ? hostCanvas : &ownCanvas_),
      seeds_(session_.Seeds()),
      pipeline_(session_.Pipeline()),
      progressTimer_(this, Ids::kProgressTimer),
      seedApplyTimer_(this, Ids::kSeedApplyTimer),
      dropTimer_(this, Ids::kDropTimer) {
  // Kept for OpenHelpFile, which looks for the help page under this directory.
  baseDirectory_ = config_->ReadBaseDirectory();
  // Without a host canvas, the panel's own canvas takes its start size from the settings.
  if (!hostCanvas) {
    int32_t w = 0, h = 0;
    config_->ReadStartCanvasSize(w, h);
    ownCanvas_.Create(w, h);
  }
  // The pipeline is told the canvas size before any seed is added or restored. CanvasReplaced
  // repeats this whenever the canvas changes.
  pipeline_.SetCanvasSize(static_cast<uint32_t>(canvas_->Width()), static_cast<uint32_t>(canvas_->Height()));
  gridAutoShow_ = config_->ReadPatternGridAutoShow();
  straightenAutoShow_ = config_->ReadStraightenAutoShow();
  const bool rightSideGrowable = config_->ReadBool(TSettingsKeys::kRightSideGrowable, false);

  // The face is changed only when SetFaceName accepts it; otherwise the default font stays.
  wxFont font = GetFont();
  if (font.SetFaceName("Verdana")) SetFont(font);

  // The panel is both the parent and the observer of the controls, so child windows report back
  // through Notify.
  controls_ = std::make_unique<TPanelControls>(this, this, standalone_, config_->ReadTiling(), rightSideGrowable);
  TPanelControls& c = *controls_;
  c.canvas->SetImage(canvas_->image.get());

  SetSizer(c.mainSizer);
  // The parent's minimum size needs the main sizer's minimum, so this comes after SetSizer.
  KeepParentMinSize();
  // Setting the parent to its own size is meant to size the panel's client area again now that the
  // sizer is in place.
  parent->SetSize(parent->GetSize());
  Layout();

  // Until a seed exists, the canvas offers no selection, and a click on it reaches Notify as a
  // kCanvas report that opens the add-seed dialog. AfterSeedsAdded reverses both settings.
  c.canvas->FitForTiling(true, true);
  c.ShowProgress(false);
  c.canvas->SetSelectEnabled(false);
  c.canvas->SetClickAdds(true);

  // The history is given the canvas view and the undo and redo buttons before its first Record.
  history_.SetControls(c.canvas, c.undo, c.redo);
  ApplySeedToControls(nullptr);
  // The starting canvas becomes the first history state and is marked as saved, so an untouched
  // canvas counts as saved.
  history_.Record(*canvas_, c.tiling->GetSelection());
  MarkCanvasSaved();
  UpdateEnabling();

  // Files may be dropped only while idle. EnterGenerating turns this off and FinishJob turns it
  // back on.
  DragAcceptFiles(true);
  UpdateAccelerators();

  // Runs before the accelerators are looked up, so the table can be switched according to the
  // focused window.
  Bind(wxEVT_CHAR_HOOK, &TPlugPanel::OnCharHook, this);
  // Used by StartQuickHelp when it must wait for a changed label to be drawn before taking the
  // picture.
  quickHelpTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowQuickHelp(); });
  // Commands are bound as both buttons and menu items, so accelerator tables and popup menus,
  // which send menu events, reach the same handlers as the buttons.
  Bind(wxEVT_BUTTON, &TPlugPanel::OnGenerate, this, Ids::kGenerate);
  Bind(wxEVT_MENU, &TPlugPanel::OnGenerate, this, Ids::kGenerate);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnUndo, this, Ids::kUndo);
  Bind(wxEVT_MENU, &TPlugPanel::OnUndo, this, Ids::kUndo);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnRedo, this, Ids::kRedo);
  Bind(wxEVT_MENU, &TPlugPanel::OnRedo, this, Ids::kRedo);
  // The range binding relies on the four zoom identifiers being consecutive (280 to 283); OnZoom
  // tells them apart.
  Bind(wxEVT_BUTTON, &TPlugPanel::OnZoom, this, Ids::kZoomIn, Ids::kZoomFit);
  Bind(wxEVT_MENU, &TPlugPanel::OnZoom, this, Ids::kZoomIn, Ids::kZoomFit);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnFullScreen, this, Ids::kFullScreen);
  Bind(wxEVT_MENU, &TPlugPanel::OnFullScreen, this, Ids::kFullScreen);
  Bind(wxEVT_MENU, &TPlugPanel::OnAddFromFile, this, Ids::kAddFromFile);
  Bind(wxEVT_MENU, &TPlugPanel::OnAddFromClipboard, this, Ids::kAddFromClipboard);
  Bind(wxEVT_MENU, &TPlugPanel::OnFindSeedsOnline, this, Ids::kFindSeedsOnline);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnAdd, this, Ids::kAdd);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnDel, this, Ids::kDel);
  controls_->seedList->Bind(wxEVT_CONTEXT_MENU, &TPlugPanel::OnSeedListMenu, this);
  // The add and remove-all map commands, 225 and 226, are one range; the remove-one commands are
  // bound as a second range below.
  Bind(wxEVT_MENU, &TPlugPanel::OnSeedMapCommand, this, Ids::kAddSeedMaps, Ids::kRemoveSeedMaps);
  Bind(wxEVT_CHOICE, &TPlugPanel::OnMapChoice, this, Ids::kMapChoice);
  Bind(wxEVT_MENU, &TPlugPanel::OnSeedMapCommand, this, Ids::kRemoveSeedMapFirst, Ids::kRemoveSeedMapLast);
  // Light and colour are consecutive identifiers (230, 231), so one range binding covers both
  // boxes.
  Bind(wxEVT_CHECKBOX, &TPlugPanel::OnBalance, this, Ids::kLight, Ids::kColor);
  // Every scroll event type is bound, so the lock partner and the percentages follow during a drag
  // as well as on key steps and release.
  for (int id : {Ids::kWidthSlider, Ids::kHeightSlider}) {
    Bind(wxEVT_SCROLL_TOP, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_BOTTOM, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_LINEUP, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_LINEDOWN, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_PAGEUP, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_PAGEDOWN, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_THUMBTRACK, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &TPlugPanel::OnSlider, this, id);
    Bind(wxEVT_SCROLL_CHANGED, &TPlugPanel::OnSlider, this, id);
  }
  Bind(wxEVT_BUTTON, &TPlugPanel::OnLock, this, Ids::kScaleLock);
  Bind(wxEVT_CHECKBOX, &TPlugPanel::OnSnap, this, Ids::kSnap);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnStraighten, this, Ids::kStraightenEdit);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnPatternGrid, this, Ids::kPatternEdit);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnRightSide, this, Ids::kRightSideToggle);
  Bind(wxEVT_HYPERLINK, &TPlugPanel::OnHelpLink, this, Ids::kHelpLink);
  Bind(wxEVT_HYPERLINK, &TPlugPanel::OnAboutLink, this, Ids::kAboutLink);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnDoneOrCancel, this, Ids::kDone);
  Bind(wxEVT_BUTTON, &TPlugPanel::OnDoneOrCancel, this, Ids::kCancel);
  Bind(wxEVT_SIZE, &TPlugPanel::OnSize, this);
  Bind(wxEVT_IDLE, &TPlugPanel::OnIdle, this);
  Bind(wxEVT_DROP_FILES, &TPlugPanel::OnDropFiles, this);
  Bind(wxEVT_TIMER, &TPlugPanel::OnDropTimer, this, Ids::kDropTimer);
  Bind(wxEVT_TIMER, &TPlugPanel::OnSeedApplyTimer, this, Ids::kSeedApplyTimer);
  Bind(wxEVT_TIMER, &TPlugPanel::OnProgressTimer, this, Ids::kProgressTimer);
}

TPlugPanel::~TPlugPanel() {
  // Set first, so that FinishJob shows no error message and a start queued through CallAfter does
  // not run once the panel is going away.
  destroying_ = true;
  // A running job is aborted while the controls it updates still exist.
  if (IsGenerating()) FinishJob(true);
  progressTimer_.Stop();
  seedApplyTimer_.Stop();
  quickHelpTimer_.Stop();
  dropTimer_.Stop();
  // The child windows point into the seeds and the canvas: they go first.
  DestroyChildren();
  // The history drops its pointers to the destroyed controls before it frees its states.
  history_.SetControls(nullptr, nullptr, nullptr);
  history_.Destroy();
  pipeline_.RemoveAll();
}

// ---------------------------------------------------------------------------------------------
// Reports from the child windows.

void TPlugPanel::Notify(int32_t code, int32_t a, int32_t b) {
  TPanelControls& c = *controls_;
  // For kSeedList, the controls' edits go to seed b before seed a's values replace them; this
  // order keeps edits made to the old seed. Either index is skipped when it is out of range, such
  // as -1 when nothing was or is selected.
  switch (code) {
    case Ids::kSeedList:
      if (IsGenerating()) return;
      if (b >= 0 && static_cast<size_t>(b) < seeds_.Count()) ApplyPendingSeedEdits(b);
      if (a >= 0 && static_cast<size_t>(a) < seeds_.Count()) {
        ApplySeedToControls(&seeds_[a]);
        c.seedEdit->ShowSeed(&seeds_[a]);
        RunAutoShow();
      }
      return;
    case Ids::kCanvas:
      // A kViewZoomed report only refreshes the zoom buttons. Any other canvas report is a click
      // that asks to add a seed.
      if (a == TCanvasWindow::kViewZoomed) {
        UpdateZoomButtons();
        return;
      }
      AddSeedsFromFileDialog();
      return;
    case Ids::kSeedEdit:
      AddSeedsFromFileDialog();
      return;
    default:
      break;
  }
  // The codes left are clicks on clickable labels, each resetting one group of the selected seed's
  // values.
  const int32_t selected = SelectedSeed();
  if (IsGenerating() || selected < 0) return;
  const TSeed& seed = seeds_[selected];
  TSeedControlValues values = ReadControls();
  int32_t delay = 0;
  switch (code) {
    // Each reset returns a delay in milliseconds before the values are applied. With 0, no apply
    // is scheduled.
    case Ids::kEqualizeLabel: delay = values.ClearBalance(); break;
    case Ids::kSymmetryLabel: delay = values.ClearSymmetry(); break;
    case Ids::kWidthLabel:
    case Ids::kWidthPercent: delay = values.ResetScale(true, false, seed); break;
    case Ids::kHeightLabel:
    case Ids::kHeightPercent: delay = values.ResetScale(false, true, seed); break;
    case Ids::kScaleLabel: delay = values.ResetScale(true, true, seed); break;
    // Codes without a reset rule are ignored, and nothing is shown or scheduled.
    default: return;
  }
  ShowControlValues(values);
  if (delay) RestartSeedApply(delay);
}

// ---------------------------------------------------------------------------------------------
// Seed controls.

int32_t TPlugPanel::SelectedSeed() const {
  // The list's selection is checked against the seed count, so any result that is not negative may
  // index seeds_ directly. Anything out of range becomes -1.
  const int32_t selected = controls_->seedList->Selected();
  return selected >= 0 && static_cast<size_t>(selected) < seeds_.Count() ? selected : -1;
}

TSeedControlValues TPlugPanel::ReadControls() const {
  // The scale lock is kept by the panel rather than read from a control, so it is copied in.
  // enabled is true only with a valid selection.
  TSeedControlValues values = controls_->ReadSeedValues();
  values.scaleLock = scaleLock_;
  values.enabled = SelectedSeed() >= 0;
  return values;
}

void TPlugPanel::ShowControlValues(const TSeedControlValues& values) {
  const int32_t selected = SelectedSeed();
  // Keeps the panel's scaleLock_ in step with what is shown. The pattern text comes from the
  // selected seed, not from values.
  scaleLock_ = values.scaleLock;
  controls_->ShowSeedValues(values, TScaleSnapper::PatternInfoText(selected >= 0 ? &seeds_[selected] : nullptr));
}

void TPlugPanel::ApplySeedToControls(const TSeed* seed) {
  // A null seed gives ForSeed's values for no seed. Enabled states are refreshed afterwards
  // because they depend on the selection.
  const TSeedControlValues values = TSeedControlValues::ForSeed(seed);
  scaleLock_ = values.scaleLock;
  controls_->ShowSeedValues(values, TScaleSnapper::PatternInfoText(seed));
  UpdateEnabling();
}

// StartOnce stops a running timer before starting again, so a burst of edits is applied once, ms
// after the last one.
void TPlugPanel::RestartSeedApply(int32_t ms) { seedApplyTimer_.StartOnce(ms); }

void TPlugPanel::OnBalance(wxCommandEvent&) {
  // Without a selected seed the boxes change nothing; otherwise BalanceClicked decides the delay.
  if (SelectedSeed() < 0) return;
  RestartSeedApply(ReadControls().BalanceClicked());
}

void TPlugPanel::OnSlider(wxScrollEvent& event) {
  const int32_t selected = SelectedSeed();
  if (selected < 0) return;
  TPanelControls& c = *controls_;
  TSeedControlValues values = ReadControls();
  const bool widthMoved = event.GetId() == Ids::kWidthSlider;
  // SliderMoved works on values and may set the other axis's position, which is copied to the
  // other slider only while the lock is on.
  const int32_t delay = values.SliderMoved(widthMoved, seeds_[selected]);
  if (scaleLock_) {
    if (widthMoved) {
      c.heightSlider->SetFloatValue(values.heightPosition);
    } else {
      c.widthSlider->SetFloatValue(values.widthPosition);
    }
  }
  if (delay) RestartSeedApply(delay);
  // The percentages are refreshed on every scroll event, whether or not an apply was scheduled.
  c.UpdatePercentLabels();
}

void TPlugPanel::OnLock(wxCommandEvent&) {
  const int32_t selected = SelectedSeed();
  if (selected < 0) return;
  TSeedControlValues values = ReadControls();
  // Only the height slider takes its position from the result; the width slider keeps its own.
  const int32_t delay = values.LockClicked(seeds_[selected]);
  scaleLock_ = values.scaleLock;
  controls_->ShowLock(scaleLock_);
  controls_->heightSlider->SetFloatValue(values.heightPosition);
  if (delay) RestartSeedApply(delay);
  controls_->UpdatePercentLabels();
}

void TPlugPanel::OnSnap(wxCommandEvent&) {
  const int32_t selected = SelectedSeed();
  if (selected < 0) return;
  TSeedControlValues values = ReadControls();
  const int32_t delay = values.SnapClicked(seeds_[selected]);
  // When snap ends up off, the returned values are shown again because SnapClicked may have
  // changed them. Unlike the other handlers, the apply is restarted whatever delay comes back.
  if (!values.snap) ShowControlValues(values);
  RestartSeedApply(delay);
}

void TPlugPanel::OnSeedApplyTimer(wxTimerEvent&) {
  const int32_t selected = SelectedSeed();
  // A tick during a job does nothing; the edits stay in the controls until the next
  // ApplyPendingSeedEdits.
  if (selected < 0 || IsGenerating()) return;
  ApplyPendingSeedEdits(selected);
}

void TPlugPanel::ApplyPendingSeedEdits(int32_t index) {
  // The timer is stopped first, so a tick still pending does not apply the same edits a second
  // time.
  seedApplyTimer_.Stop();
  TSeed& seed = seeds_[index];
  // The mask drawn in the seed editor is stored before the settings are compared, so it is not
  // lost when the control values are unchanged.
  controls_->seedEdit->StoreMask(seed);
  TSeedSettings edited = seed;
  ReadControlsInto(edited);
  // If the controls change nothing, the seed is not prepared again.
  if (!TSeedControlValues::ChangesSeed(edited, seed)) return;

  ++seedRefreshCount_;
  TSeedResult result;
  {
    // The busy cursor lasts only while the pipeline prepares the seed; the scope ends before any
    // message box.
    wxBusyCursor busy;
    result = pipeline_.ApplySettings(index, edited);
  }
  ShowPreparedSeed(index, result);
}

void TPlugPanel::ShowPreparedSeed(int32_t index, const TSeedResult& result) {
  // A failure shows a message only when ForPrepare has one for the status. The list and the editor
  // are refreshed whether or not preparation succeeded.
  if (!result.Ok()) {
    TSeedMessage message;
    if (TSeedMessages::ForPrepare(result.status, &message)) {
      ShowMessage(message.caption, message.text, wxOK | wxICON_ERROR);
    }
  }
  TSeed& seed = seeds_[index];
  TPanelControls& c = *controls_;
  c.seedEdit->ShowSeed(&seed);
  c.seedList->UpdateItem(seed.scaledImage.get(), index, false);
  // The controls are reloaded only if the seed is still the selected one.
  if (index == SelectedSeed()) ApplySeedToControls(&seed);
}

void TPlugPanel::ReadControlsInto(TSeedSettings& seed) const { ReadControls().ReadInto(seed); }

// ---------------------------------------------------------------------------------------------
// Enabled states.

void TPlugPanel::UpdateEnabling() {
  // A snapshot for TPanelEnabling. seedHasPattern comes from ForSeed's snapEnabled, so snap and
  // the pattern text follow whether the seed can snap.
  TPanelSituation s;
  s.generating = IsGenerating();
  const int32_t selected = SelectedSeed();
  s.seedSelected = selected >= 0;
  s.seedHasPattern = s.seedSelected && TSeedControlValues::ForSeed(&seeds_[selected]).snapEnabled;
  s.canUndo = history_.CanUndo();
  s.canRedo = history_.CanRedo();
  s.zoomState = controls_->canvas->ZoomState();
  // Identifiers with no window under the panel are skipped. Enable is called only when the state
  // differs.
  for (const int* id = TPanelEnabling::ControlIds(); *id; ++id) {
    wxWindow* w = FindWindow(*id);
    if (!w) continue;
    const bool on = TPanelEnabling::Enabled(*id, s);
    if (w->IsEnabled() != on) w->Enable(on);
  }
}

// The zoom bits are part of the full snapshot, so every control is refreshed here.
void TPlugPanel::UpdateZoomButtons() { UpdateEnabling(); }

// ---------------------------------------------------------------------------------------------
// Adding and removing seeds.

void TPlugPanel::AddSeedsFromFileDialog() {
  if (IsGenerating()) return;
  const int32_t selected = SelectedSeed();
  // Pending edits go into the selected seed before the dialog, because adding changes the
  // selection.
  if (selected >= 0) ApplyPendingSeedEdits(selected);
  // The dialog opens in the folder that AddSeedFiles last stored.
  wxFileDialog dialog(this, "Add Seed Image...", config_->ReadText(TSettingsKeys::kLastSeedFolder, wxString()),
                      wxString(), ImageFileDialogWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
  if (dialog.ShowModal() != wxID_OK) {
    // On cancel, the seed count is passed as an index one past the end, so nothing new is selected
    // but the controls and enabled states are still refreshed.
    AfterSeedsAdded(static_cast<int32_t>(seeds_.Count()));
    return;
  }
  wxArrayString chosen;
  dialog.GetPaths(chosen);
  std::vector<std::wstring> paths;
  for (const wxString& p : chosen) paths.push_back(p.ToStdWstring());
  AddSeedFiles(paths, TSeedSource::kFileDialog);
}

void TPlugPanel::AddSeedFiles(const std::vector<std::wstring>& paths, TSeedSource source) {
  if (IsGenerating()) return;
  const int32_t selected = SelectedSeed();
  if (selected >= 0) ApplyPendingSeedEdits(selected);
  // Pending paints are done now, before the load blocks the event loop.
  Update();
  TSeedBatchResult batch;
  {
    wxBusyCursor busy;
    const TStableFileWait wait;
    // The selected index goes to the pipeline with the paths. Only drops pass the wait object; the
    // file dialog passes null.
    batch = pipeline_.AddFiles(paths, selected, source == TSeedSource::kDrop ? &wait : nullptr);
    // The batch reports the first new index and a count, and each new seed is added to the list at
    // its own index.
    for (int32_t i = batch.firstIndex; i < batch.firstIndex + batch.added; ++i) {
      controls_->seedList->AddItem(seeds_[i].scaledImage.get(), i);
    }
  }
  // Each failure gets its own message when ForAdd supplies one.
  for (const TSeedFileFailure& failure : batch.failures) {
    TSeedMessage m;
    if (TSeedMessages::ForAdd(failure.result, source, failure.path, &m)) ShowMessage(m.caption, m.text, wxOK | wxICON_ERROR);
  }
  // The folder of the first path is remembered for the next dialog. Only file dialog adds update
  // it.
  if (source == TSeedSource::kFileDialog && !paths.empty()) {
    config_->WriteText(TSettingsKeys::kLastSeedFolder, wxFileName(paths.front()).GetPath());
  }
  AfterSeedsAdded(batch.firstIndex);
}

void TPlugPanel::AfterSeedsAdded(int32_t firstNew) {
  TPanelControls& c = *controls_;
  // An out-of-range firstNew, after a cancel or when nothing was added, leaves the selection as it
  // is.
  if (firstNew >= 0 && static_cast<size_t>(firstNew) < seeds_.Count()) {
    c.seedList->Select(firstNew, true);
    c.seedEdit->ShowSeed(&seeds_[firstNew]);
  }
  const int32_t selected = SelectedSeed();
  if (selected >= 0) {
    ApplySeedToControls(&seeds_[selected]);
    RunAutoShow();
  }
  // Once any seed exists, a click on the canvas selects instead of asking to add a seed.
  if (!seeds_.Empty()) {
    c.canvas->SetSelectEnabled(true);
    c.canvas->SetClickAdds(false);
  }
  UpdateEnabling();
}

void TPlugPanel::AddSeedFromClipboard() {
  if (IsGenerating() || !ClipboardHasBitmap()) return;
  TBitmap3U8 picture;
  const int32_t selected = SelectedSeed();
  if (selected >= 0) ApplyPendingSeedEdits(selected);
  TSeedResult result;
  // Preset so that a failed paste is reported through ForAdd like a seed with bad pixels.
  result.status = TSeedStatus::kBadPixels;
  {
    wxBusyCursor busy;
    if (PasteImageFromClipboard(picture)) {
      // selected + 1 is passed as the position, which is 0 when nothing is selected. The seed gets
      // the pipeline's default settings.
      result = pipeline_.AddFromPixels(picture.RowPtr(0), picture.GetWidth(), picture.GetHeight(),
                                       picture.GetStride(), true, selected + 1, TSeedPipeline::DefaultSettings());
    }
  }
  if (!result.Ok()) {
    TSeedMessage m;
    if (TSeedMessages::ForAdd(result, TSeedSource::kClipboard, std::wstring(), &m))
      ShowMessage(m.caption, m.text, wxOK | wxICON_ERROR);
    return;
  }
  controls_->seedList->AddItem(seeds_[result.index].scaledImage.get(), result.index);
  AfterSeedsAdded(result.index);
}

void TPlugPanel::RemoveSelectedSeed() {
  const int32_t selected = SelectedSeed();
  if (IsGenerating() || selected < 0) return;
  seedApplyTimer_.Stop();
  TPanelControls& c = *controls_;
  // The editor lets go of the seed before the pipeline removes it.
  c.seedEdit->ShowSeed(nullptr);
  c.seedList->RemoveItem(selected);
  pipeline_.Remove(selected);
  // The selection the list keeps after the removal decides what the controls and the editor show.
  const int32_t now = SelectedSeed();
  ApplySeedToControls(now >= 0 ? &seeds_[now] : nullptr);
  c.seedEdit->ShowSeed(now >= 0 ? &seeds_[now] : nullptr);
  UpdateEnabling();
}

// Removes one seed at a time through the selection. It stops when the list reports no selection or
// a job is running.
void TPlugPanel::RemoveAllSeeds() {
  while (!IsGenerating() && SelectedSeed() >= 0) RemoveSelectedSeed();
}

void TPlugPanel::AddSeedMapsFromFileDialog() {
  const int32_t selected = SelectedSeed();
  // Maps can only be added to the selected seed while idle.
  if (IsGenerating() || selected < 0) return;
  wxFileDialog dialog(this, "Add Maps to Seed...", config_->ReadText(TSettingsKeys::kLastSeedFolder, wxString()),
                      wxString(), ImageFileDialogWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString files;
  dialog.GetPaths(files);
  std::vector<std::wstring> paths;
  for (const wxString& file : files) paths.push_back(file.ToStdWstring());
  AddSeedMaps(selected, paths);
}

void TPlugPanel::AddSeedMaps(int32_t index, const std::vector<std::wstring>& paths) {
  if (IsGenerating() || index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return;
  // The seed's pending edits are applied before its maps change.
  ApplyPendingSeedEdits(index);
  wxString failures;
  {
    wxBusyCursor busy;
    // A failing path does not stop the rest. Each failure adds its path and reason to one message,
    // and maps that loaded stay.
    for (const std::wstring& path : paths) {
      std::string reason;
      if (!TSeedMapLoader::Add(seeds_[index], path, &reason))
        failures += "\n \n" + wxString(path) + "\n" + wxString::FromUTF8(reason);
    }
  }
  // The list caption is refreshed even when every map failed.
  ShowSeedMapRoles(index);
  if (!failures.empty())
    ShowMessage("Cannot Add Map", "These maps could not be added to the seed:" + failures, wxOK | wxICON_ERROR);
}

bool TPlugPanel::RemoveSeedMap(int32_t index, const std::string& role) {
  if (IsGenerating() || index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return false;
  // Returns whether the loader removed a map with that role; the caption is refreshed either way.
  const bool removed = TSeedMapLoader::Remove(seeds_[index], role);
  ShowSeedMapRoles(index);
  return removed;
}

void TPlugPanel::RemoveSeedMaps(int32_t index) {
  if (IsGenerating() || index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return;
  // Clears the companions directly, without the loader.
  seeds_[index].companions.clear();
  ShowSeedMapRoles(index);
}

void TPlugPanel::ShowSeedMapRoles(int32_t index) {
  wxString roles;
  // The caption joins the roles with ", ", so roles a and b give "a, b". A seed without maps gets
  // an empty caption.
  for (const TSeedCompanion& companion : seeds_[index].companions)
    roles += (roles.empty() ? "" : ", ") + wxString::FromUTF8(companion.role);
  controls_->seedList->SetCaption(index, roles);
}

std::unique_ptr<wxMenu> TPlugPanel::SeedMapMenu() const {
  const int32_t selected = SelectedSeed();
  // Without a selection there is no menu, and OnSeedListMenu pops nothing up.
  if (selected < 0) return nullptr;
  auto menu = std::make_unique<wxMenu>();
  menu->Append(Ids::kAddSeedMaps, "Add &Maps to Seed...");
  const std::vector<TSeedCompanion>& companions = seeds_[selected].companions;
  if (!companions.empty()) menu->AppendSeparator();
  // At most 100 remove entries fit the identifiers 5200 to 5299; companions beyond that get no
  // entry.
  for (size_t i = 0; i < companions.size() && Ids::kRemoveSeedMapFirst + static_cast<int>(i) <= Ids::kRemoveSeedMapLast;
       ++i)
    menu->Append(Ids::kRemoveSeedMapFirst + static_cast<int>(i),
                 "Remove Map '" + wxString::FromUTF8(companions[i].role) + "'");
  // "Remove All" appears only with two or more maps, since one map already has its own remove
  // entry.
  if (companions.size() > 1) menu->Append(Ids::kRemoveSeedMaps, "Remove &All Maps");
  return menu;
}

void TPlugPanel::OnSeedListMenu(wxContextMenuEvent&) {
  if (IsGenerating()) return;
  std::unique_ptr<wxMenu> menu = SeedMapMenu();
  if (menu) PopupMenu(menu.get());
}

void TPlugPanel::OnSeedMapCommand(wxCommandEvent& event) {
  const int32_t selected = SelectedSeed();
  if (selected < 0) return;
  const int id = event.GetId();
  if (id == Ids::kAddSeedMaps) {
    AddSeedMapsFromFileDialog();
  } else if (id == Ids::kRemoveSeedMaps) {
    RemoveSeedMaps(selected);
  } else {
    // Any other identifier is a remove-one command. i is checked against the current companions
    // before use.
    const size_t i = static_cast<size_t>(id - Ids::kRemoveSeedMapFirst);
    if (i < seeds_[selected].companions.size()) RemoveSeedMap(selected, seeds_[selected].companions[i].role);
  }
}

int32_t TPlugPanel::RestoreLastSeeds() {
  // Returns the number of seeds restored, 0 while a job runs.
  if (IsGenerating()) return 0;
  const int32_t selected = SelectedSeed();
  if (selected >= 0) ApplyPendingSeedEdits(selected);
  TSeedRestoreResult restored;
  {
    wxBusyCursor busy;
    restored = TSeedListPersistence::Restore(*config_, pipeline_);
    for (int32_t i = 0; i < restored.added; ++i) {
      const int32_t at = restored.firstIndex + i;
      controls_->seedList->AddItem(seeds_[at].scaledImage.get(), at);
    }
  }
  // What could not be loaded stays stored for a later run.
  notLoadedSeeds_ = std::move(restored.notLoaded);
  TSeedMessage m;
  if (TSeedListPersistence::Message(restored, &m)) ShowMessage(m.caption, m.text, wxOK | wxICON_ERROR);
  // Only a restore that added seeds changes the selection and the controls.
  if (restored.added > 0) AfterSeedsAdded(restored.firstIndex);
  return restored.added;
}

void TPlugPanel::RunAutoShow() {
  const int32_t selected = SelectedSeed();
  if (selected < 0) return;
  // Each rule marks the seed, so a dialog opens by itself at most once per seed.
  if (TSeedAutoShow::Straighten(&seeds_[selected], straightenAutoShow_)) OpenStraightenDialog();
  // The second rule runs only if the straighten dialog left the same seed selected.
  if (SelectedSeed() == selected && TSeedAutoShow::PatternGrid(&seeds_[selected], gridAutoShow_))
    OpenPatternGridDialog();
}

void TPlugPanel::OpenStraightenDialog() {
  const int32_t selected = SelectedSeed();
  if (selected < 0 || IsGenerating()) return;
  ApplyPendingSeedEdits(selected);
  TSeedDialogRunner runner(this, seeds_, pipeline_, *config_);
  // The mode chosen in the dialog replaces the auto-show setting, which SaveSettings stores.
  const TSeedDialogOutcome outcome = runner.Straighten(selected, straightenAutoShow_);
  straightenAutoShow_ = outcome.mode;
  if (!outcome.changed) return;
  ++seedRefreshCount_;
  ShowPreparedSeed(selected, outcome.result);
  // New corners may reveal (or lose) the pattern: the pattern grid dialog may follow.
  TSeed& seed = seeds_[selected];
  // gridShown is cleared so that PatternGrid may open the grid dialog again for this seed after
  // its corners changed.
  if (gridAutoShow_ == TSeedAutoShow::kGridAlways ||
      (gridAutoShow_ == TSeedAutoShow::kGridWhenNeeded && seed.needsGridPattern)) {
    seed.gridShown = false;
    if (TSeedAutoShow::PatternGrid(&seed, gridAutoShow_)) OpenPatternGridDialog();
  }
}

void TPlugPanel::OpenPatternGridDialog() {
  const int32_t selected = SelectedSeed();
  if (selected < 0 || IsGenerating()) return;
  ApplyPendingSeedEdits(selected);
  TSeedDialogRunner runner(this, seeds_, pipeline_, *config_);
  // As for straightening, the dialog's mode is kept, and the seed is shown again only when the
  // dialog changed it.
  const TSeedDialogOutcome outcome = runner.PatternGrid(selected, gridAutoShow_);
  gridAutoShow_ = outcome.mode;
  if (!outcome.changed) return;
  ++seedRefreshCount_;
  ShowPreparedSeed(selected, outcome.result);
}

void TPlugPanel::DropFiles(const std::vector<std::wstring>& paths) {
  // Drops during a job are ignored, not queued.
  if (IsGenerating()) return;
  pendingDrops_ = paths;
  dropTimer_.StartOnce(kDropGatherMs);
}

void TPlugPanel::OnDropFiles(wxDropFilesEvent& event) {
  std::vector<std::wstring> paths;
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) paths.push_back(event.GetFiles()[i].ToStdWstring());
  DropFiles(paths);
}

void TPlugPanel::OnDropTimer(wxTimerEvent&) { AddPendingDrops(); }

void TPlugPanel::AddPendingDrops() {
  // The timer is stopped and the list moved out, so a call from GenerateCommand leaves nothing for
  // a later tick.
  dropTimer_.Stop();
  if (IsGenerating() || pendingDrops_.empty()) return;
  std::vector<std::wstring> paths = std::move(pendingDrops_);
  pendingDrops_.clear();
  AddSeedFiles(paths, TSeedSource::kDrop);
}

// ---------------------------------------------------------------------------------------------
// Commands.

void TPlugPanel::OnAdd(wxCommandEvent&) {
  wxButton* button = controls_->add;
  wxMenu menu;
  // These identifiers reach the menu handlers bound in the constructor.
  menu.Append(Ids::kAddFromFile, "&Add Seed from File...");
  menu.Append(Ids::kAddFromClipboard, "Add Seed from &Clipboard");
  menu.AppendSeparator();
  menu.Append(Ids::kFindSeedsOnline, "Find Seeds &Online...");
  // The clipboard entry is disabled when the clipboard holds no bitmap.
  menu.Enable(Ids::kAddFromClipboard, ClipboardHasBitmap());
  const wxRect r = button->GetRect();
  const int bx = wxSystemSettings::GetMetric(wxSYS_BORDER_X, this);
  const int by = wxSystemSettings::GetMetric(wxSYS_BORDER_Y, this);
  // The menu drops under the Add button, inset by the system border. When the button lies within
  // 180 pixels of the screen's right edge, x moves to the button's right edge; for example, on a
  // screen 1920 wide a button at 1800 gives 1980, which is at least 1920.
  int x = r.x + (bx > 0 ? bx : 0);
  const int y = r.y + r.height - (by > 0 ? by : 0) - 1;
  const int screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X, this);
  if (button->GetScreenPosition().x + 180 >= screenWidth) x = r.x + r.width - (bx > 0 ? bx : 0) - 1;
  PopupMenu(&menu, x, y);
}

void TPlugPanel::OnAddFromFile(wxCommandEvent&) { AddSeedsFromFileDialog(); }
void TPlugPanel::OnAddFromClipboard(wxCommandEvent&) { AddSeedFromClipboard(); }
void TPlugPanel::OnFindSeedsOnline(wxCommandEvent&) { OpenInBrowser(BuildSeedImagesLink()); }
void TPlugPanel::OnDel(wxCommandEvent&) { RemoveSelectedSeed(); }

void TPlugPanel::MarkCanvasSaved() {
  // The history's current state counts as the saved one from now on.
  savedState_ = history_.CurrentState();
  unrecorded_ = false;
}

void TPlugPanel::UndoCanvas() {
  if (IsGenerating()) return;
  // unrecorded_ is cleared only if the history actually moved; the maps are reloaded from the
  // history and the map choice rebuilt either way.
  if (history_.Undo(*canvas_)) unrecorded_ = false;
  canvasMaps_ = history_.CurrentMaps();
  ShowMapChoices();
  controls_->canvas->CanvasRestored();
  UpdateEnabling();
}

void TPlugPanel::RedoCanvas() {
  if (IsGenerating()) return;
  if (history_.Redo(*canvas_)) unrecorded_ = false;
  canvasMaps_ = history_.CurrentMaps();
  ShowMapChoices();
  controls_->canvas->CanvasRestored();
  UpdateEnabling();
}

// Takes a new canvas as the only history state, marked saved, and prepares each seed again against
// the new size.
void TPlugPanel::CanvasReplaced(std::vector<TCanvasMap> maps) {
  TPanelControls& c = *controls_;
  seedApplyTimer_.Stop();
  canvasMaps_ = std::move(maps);
  // Cleared before ShowMapChoices, so the colour shows rather than a role of the old canvas.
  shownMap_ = -1;
  history_.Destroy();
  history_.Reset();
  c.canvas->ClearSelection();
  c.canvas->SetImage(canvas_->image.get());
  c.canvas->TakeShiftChanged();
  c.canvas->FitForTiling(true, true);
  c.canvas->RefreshDisplay(false);
  history_.Record(*canvas_, c.tiling->GetSelection(), canvasMaps_);
  ShowMapChoices();
  MarkCanvasSaved();
  pipeline_.SetCanvasSize(static_cast<uint32_t>(canvas_->Width()), static_cast<uint32_t>(canvas_->Height()));
  scaleSnaps_.clear();
  {
    wxBusyCursor busy;
    for (size_t i = 0; i < seeds_.Count(); ++i) {
      // A seed that snaps to its pattern fits whole repeats across the new canvas: its scales may
      // change, which the host shows.
      const TSeedScaleSnap before{static_cast<int32_t>(i), seeds_[i].hScale, seeds_[i].vScale, 0, 0};
      pipeline_.Refresh(static_cast<int32_t>(i));
      // Only seeds whose scales changed are listed in scaleSnaps_, with the old and new scales.
      if (seeds_[i].hScale != before.oldH || seeds_[i].vScale != before.oldV) {
        scaleSnaps_.push_back({before.seed, before.oldH, before.oldV, seeds_[i].hScale, seeds_[i].vScale});
      }
      c.seedList->UpdateItem(seeds_[i].scaledImage.get(), static_cast<int32_t>(i), false);
    }
  }
  const int32_t selected = SelectedSeed();
  c.seedEdit->ShowSeed(selected >= 0 ? &seeds_[selected] : nullptr);
  ApplySeedToControls(selected >= 0 ? &seeds_[selected] : nullptr);
  UpdateEnabling();
}

bool TPlugPanel::ClearCanvasSelection() {
  TCanvasWindow* canvas = controls_->canvas;
  TRect selection;
  // Returns false, changing nothing, while a job runs, when selection is off, or when there is no
  // selection.
  if (IsGenerating() || !canvas->SelectEnabled() || !canvas->GetSelection(selection)) return false;
  canvas->ClearSelection();
  return true;
}

void TPlugPanel::OnUndo(wxCommandEvent&) { UndoCanvas(); }
void TPlugPanel::OnRedo(wxCommandEvent&) { RedoCanvas(); }

void TPlugPanel::OnZoom(wxCommandEvent& event) {
  // Any identifier other than in, out or one falls back to fit.
  int32_t code = TCanvasWindow::kZoomFit;
  switch (event.GetId()) {
    case Ids::kZoomIn: code = TCanvasWindow::kZoomIn; break;
    case Ids::kZoomOut: code = TCanvasWindow::kZoomOut; break;
    case Ids::kZoomOne: code = TCanvasWindow::kZoomOne; break;
    default: break;
  }
  controls_->canvas->SetZoom(code);
  controls_->canvas->Refresh();
  UpdateZoomButtons();
}

void TPlugPanel::OnFullScreen(wxCommandEvent&) {
  if (IsGenerating() || !controls_->canvas->HasDisplay()) return;
  const wxBitmap picture = controls_->canvas->DisplayPicture();
  if (!picture.IsOk()) return;
  // The preview uses lastTiling_, the tiling of the last finished job, not what the selector shows
  // now.
  TFullScreenDialog preview(picture, lastTiling_, this);
  preview.ShowModal();
}

void TPlugPanel::OnStraighten(wxCommandEvent&) { OpenStraightenDialog(); }

void TPlugPanel::OnPatternGrid(wxCommandEvent&) { OpenPatternGridDialog(); }

void TPlugPanel::OnRightSide(wxCommandEvent&) {
  controls_->SetRightSideGrowable(!controls_->RightSideGrowable());
  // Changing the column widths may change which zoom steps apply.
  UpdateZoomButtons();
}

void TPlugPanel::OnHelpLink(wxHyperlinkEvent&) { StartQuickHelp(); }

void TPlugPanel::OnAboutLink(wxHyperlinkEvent&) {
  TTessaranAboutDialog about(this, BitmapFromPng(kLogoPng, kLogoPngSize), standalone_);
  about.CentreOnParent();
  about.ShowModal();
}

void TPlugPanel::OnDoneOrCancel(wxCommandEvent& event) {
  // Skip lets the event go on to close the dialog only when SaveSettings returns true.
  if (SaveSettings()) event.Skip();
}

void TPlugPanel::UpdateAccelerators() {
  const bool textFocus = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()) != nullptr;
  // Zoom keys alone while a job runs, a smaller set while a text field has focus, the full set
  // otherwise. acceleratorTable_ caches the table in use, so an unchanged choice sets nothing.
  const int table = generating_ ? 0 : textFocus ? 1 : 2;
  if (table == acceleratorTable_) return;
  acceleratorTable_ = table;
  SetAcceleratorTable(table == 0   ? TPanelAccelerators::ZoomOnly()
                      : table == 1 ? TPanelAccelerators::BesideTextField()
                                   : TPanelAccelerators::Full());
}

void TPlugPanel::OnCharHook(wxKeyEvent& event) {
  // Seen before the accelerators are looked up: they follow where the key goes.
  UpdateAccelerators();
  event.Skip();
}

void TPlugPanel::KeepParentMinSize() {
  // The panel fills its parent's client area. What the parent adds around it (menu bar, status
  // line, the window manager's frame) may be learnt only once it shows: the first window of a
  // program is shown before its frame's size is known.
  wxWindow* parent = GetParent();
  // For example, a parent of 800x600 with a client area of 780x540 gives a border of 20x60, and a
  // sizer minimum of 600x400 then gives a parent minimum of 620x460.
  const wxSize border = parent->GetSize() - parent->GetClientSize();
  const wxSize least = controls_->mainSizer->GetMinSize() + border;
  if (parent->GetMinSize() != least) parent->SetMinSize(least);
}

void TPlugPanel::OnSize(wxSizeEvent& event) {
  KeepParentMinSize();
  Layout();
  // A new size may change which zoom steps apply.
  UpdateZoomButtons();
  event.Skip();
}

void TPlugPanel::OnIdle(wxIdleEvent& event) {
  event.Skip();
  // Nothing below runs during a job, and the generate button keeps its "Abort" label.
  if (IsGenerating()) return;
  // The first idle event marks startup done and queues any start that EnableStartSequence
  // requested earlier.
  if (!startupDone_) {
    startupDone_ = true;
    if (startPending_) CallAfter(&TPlugPanel::RunPendingStart);
  }
  // While quick help shows, the button stays as its picture shows it (Shift+F1 holds Shift).
  const bool shift = !quickHelpShown_ && wxGetKeyState(WXK_SHIFT);
  // Holding Shift relabels the button to match OnGenerate, which reads Shift as current seed only.
  const wxString label = shift ? "Generate from Current Seed Only" : "Generate";
  if (controls_->generate->GetLabel() != label) controls_->generate->SetLabel(label);
}

// ---------------------------------------------------------------------------------------------
// Settings, help, messages.

bool TPlugPanel::SaveSettings() {
  // A declined standalone prompt returns false before anything is written.
  if (standalone_ && savePrompt_ && !savePrompt_()) return false;
  TPanelControls& c = *controls_;
  config_->WriteInt(TSettingsKeys::kTiling, c.tiling->GetSelection());
  config_->WriteBool(TSettingsKeys::kRightSideGrowable, c.RightSideGrowable());
  config_->WriteInt(TSettingsKeys::kLastPatternGridAutoShow, gridAutoShow_);
  config_->WriteInt(TSettingsKeys::kLastStraightenAutoShow, straightenAutoShow_);
  const int32_t selected = SelectedSeed();
  // Pending edits are applied first, so the saved list holds the seeds as the controls show them.
  if (selected >= 0 && !IsGenerating()) ApplyPendingSeedEdits(selected);
  // The seeds that failed to load earlier are saved again with the loaded ones.
  TSeedListPersistence::Save(*config_, seeds_, notLoadedSeeds_);
  if (wxWindow* top = wxGetTopLevelParent(this)) {
    const wxRect r = top->GetRect();
    config_->WriteWindowPlacement(r.x, r.y, r.width, r.height);
  }
  return true;
}

bool TPlugPanel::HandleHelpKey(const wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_F1) return false;
  // Shift+F1 starts quick help; F1 alone opens the help page.
  if (event.ShiftDown()) {
    StartQuickHelp();
  } else {
    OpenHelpFile();
  }
  return true;
}

wxBitmap TPlugPanel::PanelPicture(int32_t menuHeight) {
  const wxSize client = GetClientSize();
  // The size is clamped to 1 so the bitmap can still be created with an empty client area.
  wxBitmap picture(std::max(client.x, 1), std::max(client.y + menuHeight, 1), 24);
  wxMemoryDC dc(picture);
  const wxColour back = GetBackgroundColour();
  dc.SetBackground(wxBrush(back));
  dc.Clear();
  if (menuHeight > 0) {
    // The top menuHeight rows get a gradient from the background with each channel divided by 3
    // down to the background itself; the panel is copied below it.
    const wxColour dark(back.Red() / 3, back.Green() / 3, back.Blue() / 3);
    dc.GradientFillLinear(wxRect(0, 0, client.x, menuHeight), dark, back, wxSOUTH);
  }
  // Read back from the panel's own window: a screen DC reads black under GTK 3.
  wxClientDC source(this);
  dc.Blit(0, menuHeight, client.x, client.y, &source, 0, 0);
  dc.SelectObject(wxNullBitmap);
  return picture;
}

wxBitmap TPlugPanel::WithStatusLine(const wxBitmap& picture, wxWindow* statusBar) {
  const wxSize bar = statusBar->GetClientSize();
  wxBitmap taller(picture.GetWidth(), picture.GetHeight() + bar.y, 24);
  wxMemoryDC dc(taller);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.DrawBitmap(picture, 0, 0);
  wxClientDC source(statusBar);
  dc.Blit(0, picture.GetHeight(), std::min(bar.x, picture.GetWidth()), bar.y, &source, 0, 0);
  dc.SelectObject(wxNullBitmap);
  return taller;
}

std::vector<THelpOverlayArea> TPlugPanel::HelpAreas(int32_t menuHeight) {
  std::vector<THelpOverlayArea> areas;
  // Each table entry covers a consecutive identifier range. Its rectangle is the union of the
  // shown windows in that range, in panel coordinates, moved down by menuHeight to match the
  // picture.
  for (size_t i = 0; i < THelpAreas::Count(); ++i) {
    const THelpArea& entry = THelpAreas::Table()[i];
    wxWindow* first = FindWindow(entry.firstId);
    // An entry is skipped when its first window is missing or hidden, even if later windows in its
    // range show.
    if (!first || !first->IsShown()) continue;
    wxRect rect(ScreenToClient(first->GetScreenPosition()), first->GetSize());
    for (int32_t id = entry.firstId + 1; id <= entry.lastId; ++id) {
      wxWindow* other = FindWindow(id);
      if (other && other->IsShown()) rect.Union(wxRect(ScreenToClient(other->GetScreenPosition()), other->GetSize()));
    }
    rect.Offset(0, menuHeight);
    areas.push_back({rect, wxString::FromUTF8(entry.text), entry.anchor, entry.placement});
  }
  return areas;
}

void TPlugPanel::StartQuickHelp() {
  if (quickHelpShown_) return;
  quickHelpShown_ = true;
  // The picture shows the window as it is without the keys held to start quick help; a label
  // changed back is laid out and drawn before the picture is taken.
  if (controls_->generate->GetLabel() != "Generate") {
    controls_->generate->SetLabel("Generate");
    // After 100 ms ShowQuickHelp runs from the timer bound in the constructor.
    quickHelpTimer_.StartOnce(100);
    return;
  }
  ShowQuickHelp();
}

void TPlugPanel::ShowQuickHelp() {
  Update();
  int32_t menuHeight = 0;
  wxStatusBar* statusBar = nullptr;
  // Only the standalone frame adds its menu bar height and status line to the picture.
  if (standalone_) {
    wxFrame* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    if (frame && frame->GetMenuBar()) menuHeight = frame->GetMenuBar()->GetSize().y;
    if (frame) statusBar = frame->GetStatusBar();
  }
  wxBitmap picture = PanelPicture(menuHeight);
  if (statusBar && statusBar->IsShown()) picture = WithStatusLine(picture, statusBar);
  const std::vector<THelpOverlayArea> areas = HelpAreas(menuHeight);
  wxWindow* top = wxGetTopLevelParent(this);
  wxPoint position = top ? top->GetPosition() : wxDefaultPosition;
  // -1 is wxDefaultCoord, so a real position of -1 is moved to -2 to avoid being read as "use the
  // default".
  if (position.x == -1) position.x = -2;
  if (position.y == -1) position.y = -2;
  const wxSize size = top ? top->GetSize() : GetSize();
  THelpOverlay overlay(top ? top : this, "Tessaran Help: Mouse-over to learn about the interface area, click anywhere to exit help mode.",
                       position, size, picture, areas);
  // The picture starts at the menu bar's place above the panel.
  overlay.AlignPictureWith(ClientToScreen(wxPoint(0, 0)) - wxPoint(0, menuHeight));
  overlay.ShowModal();
  // ShowModal returns only when help mode ends, so the flag covers the whole time the overlay
  // shows.
  quickHelpShown_ = false;
}

void TPlugPanel::OpenHelpFile() {
  const wxString reinstall = "This usually means an incorrect installation - please re-install Tessaran.";
  if (baseDirectory_.empty()) {
    ShowMessage("Error Launching Help", "Could not find Tessaran's help file.\n" + reinstall, wxOK | wxICON_ERROR);
    return;
  }
  wxString dir = baseDirectory_;
  // Backslashes become slashes before the page path is built.
  dir.Replace("\\", "/");
  const wxString page = wxFileName(dir + "/help/index.html").GetFullPath();
  if (!wxFileName::FileExists(page)) {
    ShowMessage("Error Launching Help", "Could not find Tessaran's help file:\n \n" + page + "\n \n" + reinstall,
                wxOK | wxICON_ERROR);
    return;
  }
  // The page shows in a window of the program's own (no browser needed); the program keeps it
  // open beside the editor, a plug-in's modal dialog shows it modally.
  if (helpWindow_) {
    helpWindow_->Raise();
    return;
  }
  wxWindow* top = wxGetTopLevelParent(this);
  auto* window = new THelpWindow(top ? top : this, page);
  if (window->PageShown()) {
    if (standalone_) {
      helpWindow_ = window;
      window->Show();
    } else {
      window->ShowModal();
      window->Destroy();
    }
    return;
  }
  window->Destroy();
  // The help window could not read it: the browser may.
  if (!OpenInBrowser(wxFileName::FileNameToURL(wxFileName(page)))) {
    ShowMessage("Tessaran Help", "Tessaran's help page could not be shown. It is here:\n \n" + page,
                wxOK | wxICON_INFORMATION);
  }
}

void TPlugPanel::ShowMessage(const wxString& caption, const wxString& text, long style) {
  // wxCENTRE is added to every style.
  sink_->Show(text, caption, style | wxCENTRE, this);
}

uint32_t TPlugPanel::TilingFlags() const { return TGenerationTarget::TilingFlags(controls_->tiling->GetSelection()); }

// ---------------------------------------------------------------------------------------------
// Generation.

bool TPlugPanel::IsGenerating() const { return generating_; }

// Shift means current seed only, but only when idle; during a job the call aborts.
void TPlugPanel::OnGenerate(wxCommandEvent&) { GenerateCommand(!IsGenerating() && wxGetKeyState(WXK_SHIFT)); }

void TPlugPanel::EnableStartSequence(bool ask) {
  startPending_ = true;
  startAsks_ = ask;
  // Before the first idle event only the flags are set, and OnIdle queues the run.
  if (startupDone_) CallAfter(&TPlugPanel::RunPendingStart);
}

void TPlugPanel::RunPendingStart() {
  if (!startPending_ || destroying_) return;
  // Cleared before running, so a nested call from GenerateWithSeed does not run the start twice.
  startPending_ = false;
  TStartSequence::Run(*this, *config_, startAsks_);
}

bool TPlugPanel::GenerateWithSeed(uint32_t randomSeed) {
  if (IsGenerating()) return false;
  // A pending start runs first, so it cannot begin after this job starts. Returns whether a job is
  // running.
  RunPendingStart();
  GenerateCommand(false, randomSeed);
  return IsGenerating();
}

void TPlugPanel::GenerateCommand(bool currentSeedOnly, uint32_t randomSeed) {
  if (IsGenerating()) {
    // The same command aborts a running job.
    FinishJob(true);
    return;
  }
  // Files dropped just before count: they join the seeds before the job reads them.
  AddPendingDrops();
  // Checked after the drops, which may have added the first seeds.
  if (seeds_.Empty()) {
    ShowMessage("No seed image",
                "To Generate, please add a seed image first...\n \nTo add a seed image just click the Add button at "
                "the top-right corner.",
                wxOK);
    return;
  }
  // The job uses each seed exactly as the controls show it: pending edits are prepared now.
  const int32_t selected = SelectedSeed();
  if (selected >= 0) ApplyPendingSeedEdits(selected);
  // The job writes the colour, which shows while it runs.
  ShowCanvasMap(-1);
  // Stops, after the message already shown, when the seeds' maps cannot be prepared.
  if (!PrepareMaterial(&materialUsed_)) return;

  TPanelControls& c = *controls_;
  TCanvasWindow* view = c.canvas;
  const int32_t tilingSelection = c.tiling->GetSelection();
  // A tiling offset dragged since the last take is applied to the mask, and the shifted canvas is
  // recorded first so undo can return to it.
  const bool shifted = view->TakeShiftChanged();
  view->ApplyShiftToMask(canvas_->mask.get(), true);
  if (shifted) history_.Record(*canvas_, tilingSelection, canvasMaps_);
  const uint32_t tiling = TGenerationTarget::TilingFlags(tilingSelection);
  // Bit 2 and bit 1 of the tiling flags go to the view in that order.
  view->SetTileFlags((tiling & 2) != 0, (tiling & 1) != 0);
  TRect selection;
  const bool hasSelection = view->GetSelection(selection);
  // Without a selection, the rectangle comes from the canvas size alone.
  const TRect rect = TGenerationTarget::Rect(hasSelection ? &selection : nullptr, canvas_->Width(), canvas_->Height());
  TGenerationStart start;
  start.rect = rect;
  start.tiling = tiling;
  // -1 asks for every seed; a seed index is used only with current seed only and a valid
  // selection.
  start.seedIndex = currentSeedOnly && selected >= 0 ? selected : -1;
  start.randomSeed = randomSeed;
  if (session_.Start(*canvas_, start, materialUsed_ ? &material_ : nullptr) != TStartResult::kStarted) {
    ShowMessage("Message", "Error generating image", wxOK);
    return;
  }
  EnterGenerating();
}

void TPlugPanel::EnterGenerating() {
  // Results from a former canvas replacement are cleared when a job starts.
  scaleSnaps_.clear();
  generating_ = true;
  TPanelControls& c = *controls_;
  // The band starts empty, and ProgressTick widens it as the session reports rows.
  c.canvas->SetRefreshBand(0, 0);
  c.canvas->RefreshDisplay(false);
  progressTimer_.Start(kProgressPeriodMs);
  DragAcceptFiles(false);
  UpdateAccelerators();
  c.canvas->SetSelectEnabled(false);
  c.canvas->SetShiftEnabled(false);
  c.gauge->SetValue(kFirstProgress);
  c.ShowProgress(true);
  c.generate->SetLabel("Abort");
  UpdateEnabling();
}

void TPlugPanel::OnProgressTimer(wxTimerEvent&) { ProgressTick(); }

void TPlugPanel::ProgressTick() {
  if (!IsGenerating()) return;
  // A job that stopped running is finished on the next tick with aborted false; FinishJob reads
  // any error from the session.
  if (!session_.IsJobRunning()) {
    FinishJob(false);
    return;
  }
  // While the job runs but does not yet generate, nothing is updated.
  if (!session_.IsGenerating()) return;
  TPanelControls& c = *controls_;
  c.gauge->SetValue(std::max(kFirstProgress, static_cast<int>(session_.Progress())));
  int32_t first = 0, last = 0;
  session_.RefreshBand(&first, &last);
  // The display is redrawn only when SetRefreshBand reports a change.
  if (c.canvas->SetRefreshBand(first, last)) c.canvas->RefreshDisplay(false);
}

void TPlugPanel::FinishJob(bool aborted) {
  TPanelControls& c = *controls_;
  progressTimer_.Stop();
  c.gauge->SetValue(100);
  c.ShowProgress(false);
  const wchar_t* message = GenerationResultText(session_.Finish());
  // Cleared before the canvas and history work below, which checks IsGenerating.
  generating_ = false;
  // The maps follow the colour: the job's planes (also a failed job's, as the colour keeps what
  // it wrote), none after a job without seed maps.
  if (!aborted || message) {
    std::vector<TCanvasMap> maps;
    // With material, the maps are replaced only when the planes convert. Without material, the
    // maps become empty.
    if (!materialUsed_ || TCanvasMaps::FromPlanes(material_, &maps)) canvasMaps_ = std::move(maps);
  }
  c.canvas->SetRefreshBandAll();
  c.canvas->SetSelectEnabled(true);
  c.canvas->SetShiftEnabled(true);

  UpdateAccelerators();
  DragAcceptFiles(true);
  const int32_t selected = SelectedSeed();
  ApplySeedToControls(selected >= 0 ? &seeds_[selected] : nullptr);
  c.generate->SetLabel("Generate");
  if (message) {
    // The job may have written part of the canvas; that is in no recorded state.
    unrecorded_ = true;
    c.canvas->RefreshDisplay(false);
    UpdateEnabling();
    if (!destroying_) ShowMessage(kGenerationErrorCaption, message, wxOK | wxICON_ERROR);
  } else if (aborted) {
    // The canvas returns to the current history state; unrecorded_ is cleared only if the restore
    // succeeded.
    if (history_.RestoreCurrent(*canvas_)) unrecorded_ = false;
    canvasMaps_ = history_.CurrentMaps();
    c.canvas->CanvasRestored();
    c.canvas->RefreshDisplay(false);
  } else {
    // lastTiling_ changes only after a job that finished without error, which is what the
    // full-screen preview uses.
    lastTiling_ = c.tiling->GetSelection();
    // Not recorded (no memory for the copy), the result is still a change.
    if (!history_.Record(*canvas_, lastTiling_, canvasMaps_)) unrecorded_ = true;
    c.canvas->RefreshDisplay(false);
  }
  ShowMapChoices();
  UpdateEnabling();
}

bool TPlugPanel::PrepareMaterial(bool* used) {
  *used = false;
  // Material is configured only when some seed has maps; otherwise *used stays false and the job
  // writes the colour alone.
  bool any = false;
  for (size_t i = 0; i < seeds_.Count(); ++i) any = any || !seeds_[i].companions.empty();
  if (!any) return true;
  std::string reason;
  if (!material_.Configure(seeds_, false, &reason)) {
    ShowMessage("Cannot Generate Maps", "The seeds' maps do not match:\n \n" + wxString::FromUTF8(reason),
                wxOK | wxICON_ERROR);
    return false;
  }
  if (!material_.CreatePlanes(canvas_->Width(), canvas_->Height())) {
    ShowMessage("Cannot Generate Maps", "There is not enough memory for the canvas's maps.", wxOK | wxICON_ERROR);
    return false;
  }
  // The current canvas maps are written into the new planes before the job starts.
  TCanvasMaps::ToPlanes(canvasMaps_, material_);
  *used = true;
  return true;
}

bool TPlugPanel::ShowCanvasMap(int32_t index) {
  TCanvasWindow* view = controls_->canvas;
  // -1 shows the colour. An index past the maps, or a map that gives no picture, returns false and
  // changes nothing.
  if (index < 0) {
    if (view->Image() != canvas_->image.get()) view->SetImage(canvas_->image.get());
    shownMap_ = -1;
  } else {
    if (static_cast<size_t>(index) >= canvasMaps_.size() ||
        !TCanvasMaps::Picture(canvasMaps_[static_cast<size_t>(index)], &mapPicture_))
      return false;
    shownMap_ = index;
    view->SetImage(&mapPicture_);
  }
  // A map shows as it is: the tiling offset is dragged on the colour alone, and only while the
  // canvas has no maps to keep aligned with it.
  view->SetShiftEnabled(shownMap_ < 0 && canvasMaps_.empty() && !IsGenerating());
  view->RefreshDisplay(false);
  // Entry 0 of the choice is the colour, so map i is entry i + 1.
  if (controls_->mapChoice->GetSelection() != shownMap_ + 1) controls_->mapChoice->SetSelection(shownMap_ + 1);
  return true;
}

void TPlugPanel::ShowMapChoices() {
  wxChoice* choice = controls_->mapChoice;
  // The shown map is remembered by role, so the same role shows again after the choices are
  // rebuilt if the canvas still has it.
  const std::string shownRole = shownMap_ >= 0 ? choice->GetStringSelection().ToStdString(wxConvUTF8) : std::string();
  choice->Clear();
  choice->Append("Colour");
  for (const TCanvasMap& map : canvasMaps_) choice->Append(wxString::FromUTF8(map.role));
  choice->SetSelection(0);
  // The choice is hidden when there are no maps, and the top row is laid out again only when its
  // visibility changes.
  if (choice->IsShown() != !canvasMaps_.empty()) {
    choice->Show(!canvasMaps_.empty());
    controls_->topRow->Layout();
  }
  const int32_t again = shownRole.empty() ? -1 : TCanvasMaps::Find(canvasMaps_, shownRole);
  // A role that is gone, or a map without a picture, falls back to the colour.
  if (!ShowCanvasMap(again)) ShowCanvasMap(-1);
}

void TPlugPanel::OnMapChoice(wxCommandEvent& event) {
  if (IsGenerating()) return;
  // Selection 0 is the colour, which becomes -1 here.
  ShowCanvasMap(event.GetSelection() - 1);
}
