#pragma once
// The editor: canvas, seeds, seed controls, generation, undo and redo in one panel. The
// standalone program puts it in its main frame; the plug-in in its modal dialog, over the
// host document's pixels. Everything runs on the user-interface thread but the generation job,
// which reads the seeds and writes the canvas; while it runs every control that could change
// either is disabled and drops are refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "core/engine/TCanvasImage.h"
#include "core/engine/TGenericObserver.h"
#include "core/generation/TGenerationSession.h"
#include "core/seed/TSeedMessages.h"
#include "core/seed/TSeedPipeline.h"
#include "core/seed/TSeedSet.h"
#include "ui/TCanvasHistory.h"
#include "ui/TCanvasMap.h"
#include "ui/TSavedSeed.h"
#include "ui/TSeedControlValues.h"

class TMessageSink;
struct THelpOverlayArea;
class TPanelControls;
class THelpWindow;
class TSettingsStore;
class wxCommandEvent;
class wxDropFilesEvent;
class wxHyperlinkEvent;
class wxIdleEvent;
class wxKeyEvent;
class wxMenu;
class wxContextMenuEvent;
class wxScrollEvent;
class wxSizeEvent;
class wxTimerEvent;

class TPlugPanel : public wxPanel, public TGenericObserver {
public:
  // hostCanvas: the plug-in's canvas (not owned), or null for a canvas of the panel's own.
  // config: the settings store, or null to open the deliverable's own. sink: where messages go
  // (not owned), or null for message boxes.
  TPlugPanel(TCanvasImage* hostCanvas, wxWindow* parent, int width, int height, bool standalone,
             std::unique_ptr<TSettingsStore> config = nullptr, TMessageSink* sink = nullptr);
  ~TPlugPanel() override;

  void Notify(int32_t code, int32_t a, int32_t b) override;

  // Writes every panel setting and the window placement. False (nothing written) when the
  // standalone save prompt was cancelled.
  bool SaveSettings();
  // F1 opens the help file; true when the key was F1.
  bool HandleHelpKey(const wxKeyEvent& event);
  bool IsGenerating() const;
  // Generates the whole canvas (or the selection) from every seed with the given random seed, as
  // a host that answers the dialog by itself does; true when the job started. A start sequence
  // still pending runs first.
  bool GenerateWithSeed(uint32_t randomSeed);
  // Plug-in form: on the first idle moment, the start sequence runs (TStartSequence); ask false
  // uses the last seeds without showing the start dialog.
  void EnableStartSequence(bool ask);
  // Tiling bits of the tiling selector: 2 horizontal, 1 vertical.
  uint32_t TilingFlags() const;

  // Seed commands (the standalone program's menu calls these too).
  void AddSeedsFromFileDialog();
  // Adds files after the selected seed, reporting each failure with its path.
  void AddSeedFiles(const std::vector<std::wstring>& paths, TSeedSource source);
  void AddSeedFromClipboard();
  void RemoveSelectedSeed();
  void RemoveAllSeeds();
  // A seed's companion maps (normal, height, ...), each named by its role: the file dialog adds
  // maps to the selected seed.
  void AddSeedMapsFromFileDialog();
  // Adds the files as maps of the seed at index (role from the file name); the files that could
  // not be added are named with their reasons in one message.
  void AddSeedMaps(int32_t index, const std::vector<std::wstring>& paths);
  bool RemoveSeedMap(int32_t index, const std::string& role);
  void RemoveSeedMaps(int32_t index);
  // The seed list's context menu for the selected seed (null without one).
  std::unique_ptr<wxMenu> SeedMapMenu() const;
  // Seeds of the last run, from the settings store, after the present ones; returns how many
  // were added. The stored entries that could not be loaded are named in one message and stored
  // again with the seeds.
  int32_t RestoreLastSeeds();
  // Files dropped on the panel: gathered, then added together a moment later.
  void DropFiles(const std::vector<std::wstring>& paths);
  void UndoCanvas();
  void RedoCanvas();
  // Esc: the canvas selection goes (the whole canvas is the target again); false when there was
  // none to clear.
  bool ClearCanvasSelection();

  // For the hosts and tests.
  TPanelControls& Controls() { return *controls_; }
  int32_t PatternGridAutoShow() const { return gridAutoShow_; }
  int32_t StraightenAutoShow() const { return straightenAutoShow_; }
  TCanvasImage& Canvas() { return *canvas_; }
  TSeedSet& Seeds() { return seeds_; }
  TCanvasHistory& History() { return history_; }
  TSettingsStore& Config() { return *config_; }
  int32_t SelectedSeed() const;
  // Whether the canvas differs from what was last saved or loaded: a state of the history other
  // than that one is shown (undo and redo count as changes), or a failed generation left the
  // canvas partly written.
  bool CanvasModified() const { return unrecorded_ || history_.CurrentState() != savedState_; }
  // The canvas as it is now is what the file holds (saved, loaded, or the changes discarded).
  void MarkCanvasSaved();
  int32_t LastTiling() const { return lastTiling_; }
  // Times a seed was prepared again after an edit of its controls.
  uint32_t SeedRefreshCount() const { return seedRefreshCount_; }
  bool ScaleLock() const { return scaleLock_; }
  // The standalone program's canvas save prompt, run first by SaveSettings; false cancels.
  void SetSavePrompt(std::function<bool()> prompt) { savePrompt_ = std::move(prompt); }
  // The Generate command (menu, button): starts a generation over all seeds or only the
  // selected one, or aborts the running one and waits for its thread.
  void Generate(bool currentSeedOnly) { GenerateCommand(currentSeedOnly); }
  // The host replaced the canvas's image and mask: the history starts again from it, the canvas
  // window shows it, and every seed is prepared again for the new canvas size.
  void CanvasReplaced(std::vector<TCanvasMap> maps = {});
  // The canvas's companion maps (from the last generation with seed maps, or loaded with the
  // canvas), aligned with its colour; undo and redo carry them.
  const std::vector<TCanvasMap>& CanvasMaps() const { return canvasMaps_; }
  // Shows the colour (-1) or the map at index on the canvas; false when there is no such map.
  bool ShowCanvasMap(int32_t index);
  int32_t ShownCanvasMap() const { return shownMap_; }
  // Seeds whose scales snapped to the size of the canvas that last replaced the old one; emptied
  // when a generation starts.
  struct TSeedScaleSnap {
    int32_t seed;
    float oldH, oldV, newH, newV;
  };
  const std::vector<TSeedScaleSnap>& ScaleSnaps() const { return scaleSnaps_; }
  // Folder holding help/index.html (from the settings store unless the host sets one).
  const wxString& BaseDirectory() const { return baseDirectory_; }
  void SetBaseDirectory(const wxString& directory) { baseDirectory_ = directory; }

private:
  void ApplySeedToControls(const TSeed* seed);
  void ShowControlValues(const TSeedControlValues& values);
  void RunAutoShow();
  // The seed dialogs for the selected seed; edits still waiting in seedApplyTimer reach the
  // seed first, so showing the seed afterwards cannot undo them.
  void OpenStraightenDialog();
  void OpenPatternGridDialog();
  // The seed at index was prepared again: its views and controls follow, a failure is shown.
  void ShowPreparedSeed(int32_t index, const TSeedResult& result);
  void AddPendingDrops();
  // randomSeed 0 draws a fresh one.
  void GenerateCommand(bool currentSeedOnly, uint32_t randomSeed = 0);
  void RunPendingStart();
  void EnterGenerating();
  void ProgressTick();
  void FinishJob(bool aborted);
  TSeedControlValues ReadControls() const;
  void ReadControlsInto(TSeedSettings& seed) const;
  void UpdateEnabling();
  void UpdateZoomButtons();
  void ShowSelectedSeed(bool scrollIntoView);
  // The selected seed's edits (mask, controls) reach it now; prepares it again when they
  // change what the preparation uses.
  void ApplyPendingSeedEdits(int32_t index);
  void RestartSeedApply(int32_t ms);
  void AfterSeedsAdded(int32_t firstNew);
  void ShowMessage(const wxString& text, const wxString& caption, long style);
  void OpenHelpFile();
public:
  // Quick help over a picture of the panel (Shift+F1, the "Help" link).
  void StartQuickHelp();
  // The panel's look and the explained areas for quick help; menuHeight rows of a menu bar's
  // place are added above the panel's picture.
  wxBitmap PanelPicture(int32_t menuHeight);
  // The picture with the frame's status line below it.
  wxBitmap WithStatusLine(const wxBitmap& picture, wxWindow* statusBar);
  std::vector<THelpOverlayArea> HelpAreas(int32_t menuHeight);

private:
  void ToggleRightSide();
  void ShowQuickHelp();
  // The accelerators for the state: the zoom keys while generating; without the keys a text
  // field uses itself while one has the focus; else all.
  void UpdateAccelerators();
  void OnCharHook(wxKeyEvent& event);
  // The parent cannot be made smaller than the panel's controls need.
  void KeepParentMinSize();

  void OnGenerate(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnZoom(wxCommandEvent& event);
  void OnFullScreen(wxCommandEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnAddFromFile(wxCommandEvent& event);
  void OnAddFromClipboard(wxCommandEvent& event);
  void OnFindSeedsOnline(wxCommandEvent& event);
  void OnDel(wxCommandEvent& event);
  void OnSeedListMenu(wxContextMenuEvent& event);
  void OnMapChoice(wxCommandEvent& event);
  // The map selector follows canvasMaps_, keeping the shown role when it is still there.
  void ShowMapChoices();
  // Prepares material_ for a job over the seeds; false (with a message) when it cannot.
  bool PrepareMaterial(bool* used);
  void OnSeedMapCommand(wxCommandEvent& event);
  void ShowSeedMapRoles(int32_t index);
  void OnBalance(wxCommandEvent& event);
  void OnSlider(wxScrollEvent& event);
  void OnLock(wxCommandEvent& event);
  void OnSnap(wxCommandEvent& event);
  void OnStraighten(wxCommandEvent& event);
  void OnPatternGrid(wxCommandEvent& event);
  void OnRightSide(wxCommandEvent& event);
  void OnHelpLink(wxHyperlinkEvent& event);
  void OnAboutLink(wxHyperlinkEvent& event);
  void OnDoneOrCancel(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnDropTimer(wxTimerEvent& event);
  void OnSeedApplyTimer(wxTimerEvent& event);
  void OnProgressTimer(wxTimerEvent& event);

  bool standalone_;
  wxString baseDirectory_;
  std::function<bool()> savePrompt_;
  wxWeakRef<THelpWindow> helpWindow_;
  std::unique_ptr<TSettingsStore> config_;
  std::unique_ptr<TMessageSink> ownSink_;
  TMessageSink* sink_;
  TCanvasImage ownCanvas_;
  TCanvasImage* canvas_;
  TGenerationSession session_;
  TSeedSet& seeds_;
  TSeedPipeline& pipeline_;
  TCanvasHistory history_;
  TMaterialSet material_;
  std::vector<TCanvasMap> canvasMaps_;
  int32_t shownMap_ = -1;
  TBitmap3U8 mapPicture_;
  bool materialUsed_ = false;
  std::unique_ptr<TPanelControls> controls_;
  wxTimer progressTimer_;
  wxTimer seedApplyTimer_;
  wxTimer dropTimer_;
  std::vector<std::wstring> pendingDrops_;
  // Stored seeds the last restore did not load: kept in the stored list.
  std::vector<TSavedSeed> notLoadedSeeds_;
  bool generating_ = false;
  bool destroying_ = false;
  uint64_t savedState_ = 0;
  bool unrecorded_ = false;
  int32_t gridAutoShow_ = 0;
  int32_t straightenAutoShow_ = 0;
  int32_t lastTiling_ = 3;
  bool startupDone_ = false;
  bool startPending_ = false;
  bool startAsks_ = true;
  bool scaleLock_ = true;
  uint32_t seedRefreshCount_ = 0;
  bool quickHelpShown_ = false;
  wxTimer quickHelpTimer_;
  int acceleratorTable_ = -1;
  std::vector<TSeedScaleSnap> scaleSnaps_;
};
