#include "app/TMainFrame.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>

#include "app/TCanvasDialogs.h"
#include "app/MainWindowStatus.h"
#include "app/MainWindowTitle.h"
#include "app/TCanvasDocument.h"
#include "app/TMenuIds.h"
#include "ui/EmbeddedPictures.h"
#include "ui/ImageBridge.h"
#include "ui/Pictures.h"
#include "ui/TCanvasWindow.h"
#include "ui/TMessageBoxSink.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TPlugPanel.h"
#include "ui/TSeedListPersistence.h"
#include "ui/TSettingsStore.h"
#include "ui/TTessaranAboutDialog.h"
#include "ui/WebLinks.h"

namespace {

using M = TMenuIds;

struct TMenuEntry {
  int id;  // 0: separator
  const char* text;
};

const TMenuEntry kFileMenu[] = {{M::kNewCanvas, "&New Canvas...\tCtrl+N"},
                                {M::kLoadCanvas, "&Load Canvas..."},
                                {M::kLoadCanvasFromClipboard, "Load Canvas from Clip&board"},
                                {0, nullptr},
                                {M::kGenerate, "&Generate\tCtrl+G"},
                                {M::kGenerateCurrentSeed, "&Generate from &Current Seed\tCtrl+Shift+G"},
                                {0, nullptr},
                                {M::kSaveCanvas, "&Save Canvas\tCtrl+S"},
                                {M::kSaveCanvasAs, "Save Canvas &As..."},
                                {0, nullptr},
                                {M::kExit, "&Exit"}};
const TMenuEntry kEditMenu[] = {{M::kUndo, "&Undo Canvas\tCtrl+Z"},
                                {M::kRedo, "&Redo Canvas\tCtrl+Y"},
                                {0, nullptr},
                                {M::kCopyCanvas, "&Copy Canvas to Clipboard\tCtrl+C"}};
const TMenuEntry kViewMenu[] = {{M::kZoomIn, "Canvas Zoom &+\tCtrl++"},
                                {M::kZoomOut, "Canvas Zoom &-\tCtrl+-"},
                                {0, nullptr},
                                {M::kZoomOne, "Actual &1:1 Size\tCtrl+1"},
                                {M::kZoomFit, "&Fit Size\tCtrl+F"},
                                {0, nullptr},
                                {M::kFullScreen, "Fullscreen Canvas\tCtrl+L"}};
const TMenuEntry kSeedMenu[] = {{M::kAddSeedFromFile, "&Add Seed from File...\tCtrl+A"},
                                {M::kAddSeedFromClipboard, "Add Seed from &Clipboard\tCtrl+V"},
                                {M::kUseLastSeeds, "Use &Last Seeds"},
                                {0, nullptr},
                                {M::kFindSeedsOnline, "Find Seeds &Online...\tCtrl+O"},
                                {0, nullptr},
                                {M::kAddSeedMaps, "Add &Maps to Seed..."},
                                {M::kRemoveSeedMaps, "&Remove Maps from Seed"},
                                {0, nullptr},
                                {M::kDeleteSeed, "&Delete Seed"},
                                {M::kDeleteAllSeeds, "D&elete All Seeds"}};
// F1 and Shift+F1 reach the panel through the key hook; the menu only shows them.
const TMenuEntry kHelpMenu[] = {{M::kHelp, "Tessaran &Help\tF1"},
                                {M::kQuickHelp, "&Quick Help\tShift+F1"},
                                {0, nullptr},
                                {M::kOnlineSupport, "&Online Support"},
                                {0, nullptr},
                                {M::kCheckForUpdates, "Check for &Updates"},
                                {M::kHome, "Te&ssaran Home"},
                                {0, nullptr},
                                {M::kAbout, "&About"}};

template <size_t N>
wxMenu* MakeMenu(const TMenuEntry (&entries)[N]) {
  auto* menu = new wxMenu;
  for (const TMenuEntry& e : entries) {
    if (e.id) {
      menu->Append(e.id, wxString::FromUTF8(e.text));
    } else {
      menu->AppendSeparator();
    }
  }
  return menu;
}

}  // namespace

TMainFrame::TMainFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                       std::unique_ptr<TSettingsStore> config, TMessageSink* sink, TCanvasDialogs* dialogs)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame"),
      ownSink_(sink ? nullptr : std::make_unique<TMessageBoxSink>()),
      ownDialogs_(dialogs ? nullptr : std::make_unique<TCanvasDialogs>()),
      sink_(sink ? sink : ownSink_.get()),
      dialogs_(dialogs ? dialogs : ownDialogs_.get()) {
  wxIcon icon;
  icon.CopyFromBitmap(BitmapFromPng(kMainappPng, kMainappPngSize));
  if (icon.IsOk()) SetIcon(icon);
  BuildMenus();
  CreateStatusBar(kStatusFields);
  const int widths[kStatusFields] = {-1, 130, 100, 260};
  GetStatusBar()->SetStatusWidths(kStatusFields, widths);
#ifdef __WXGTK__
  // The toolkit would lay the first window of a program out at a placeholder size of 2 x 1 while
  // it learns the window manager's frame sizes, too small for the menu bar's titles (GTK reports
  // a box too small for its children). Shown at once, the window grows by the frame once its
  // size is known, and is put back to the size asked for (OnSizeSettled).
  m_deferShow = false;
#endif

  const wxSize client = GetClientSize();
  panel_ = new TPlugPanel(nullptr, this, client.x, client.y, true, std::move(config), sink_);
  // A stored folder without the help page (an installation moved or removed) gives way to the
  // one found beside the program.
  const wxString stored = panel_->BaseDirectory();
  if (stored.empty() || !wxFileName(stored + "/help", "index.html").FileExists()) {
    const wxString found = FindBaseDirectory();
    if (!found.empty()) panel_->SetBaseDirectory(found);
  }
  document_ = std::make_unique<TCanvasDocument>(*panel_, *sink_, *dialogs_);
  panel_->SetSavePrompt([this] { return document_->PromptSaveCanvas(); });

  // A window manager may place the first window of a program by its own rules however the
  // program asked (openbox puts it at the top left): the placement it chose is undone once.
  requested_ = wxRect(position, GetSize());
  placing_ = position != wxDefaultPosition;
  sizing_ = true;
  Bind(wxEVT_SIZE, &TMainFrame::OnSizeSettled, this);
  Bind(wxEVT_MOVE, &TMainFrame::OnFirstMove, this);
  Bind(wxEVT_CLOSE_WINDOW, &TMainFrame::OnClose, this);
  Bind(wxEVT_IDLE, &TMainFrame::OnIdle, this);
  startTimer_.Bind(wxEVT_TIMER, &TMainFrame::OnStartTimer, this);
  Bind(wxEVT_CHAR_HOOK, &TMainFrame::OnCharHook, this);
  Bind(wxEVT_MENU, &TMainFrame::OnMenu, this, M::kFirst, M::kLast);
  Bind(wxEVT_UPDATE_UI, &TMainFrame::OnUpdateUI, this, M::kFirst, M::kLast);
}

TMainFrame::~TMainFrame() {
  startTimer_.Stop();
  // The panel goes before the objects it calls into.
  if (panel_) panel_->SetSavePrompt(nullptr);
  DestroyChildren();
  panel_ = nullptr;
}

wxString TMainFrame::FindBaseDirectory() {
  const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
  wxFileName installed(exe.GetPath(), wxString());
  installed.RemoveLastDir();
  installed.AppendDir("share");
  installed.AppendDir("tessaran");
  wxFileName build(exe.GetPath(), wxString());
  build.RemoveLastDir();
  for (const wxFileName& dir : {installed, build}) {
    if (wxFileName(dir.GetPath(), "index.html").FileExists() ||
        wxFileName(dir.GetPath() + "/help", "index.html").FileExists()) {
      return dir.GetPath();
    }
  }
  return wxString();
}

void TMainFrame::BuildMenus() {
  auto* bar = new wxMenuBar;
  bar->Append(MakeMenu(kFileMenu), "&File");
  bar->Append(MakeMenu(kEditMenu), "&Edit");
  bar->Append(MakeMenu(kViewMenu), "&View");
  bar->Append(MakeMenu(kSeedMenu), "&Seed");
  bar->Append(MakeMenu(kHelpMenu), "&Help");
  SetMenuBar(bar);
}

void TMainFrame::OnClose(wxCloseEvent& event) {
  if (!panel_) {
    event.Skip();
    return;
  }
  // The job writes the canvas: it is stopped and its thread joined before anything reads it.
  if (panel_->IsGenerating()) panel_->Generate(false);
  if (!panel_->SaveSettings()) {
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
    // A close that cannot be refused (the session ends): the settings are written all the same.
    panel_->SetSavePrompt(nullptr);
    panel_->SaveSettings();
  }
  panel_->SetSavePrompt(nullptr);
  Destroy();
}

void TMainFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  placing_ = false;
  sizing_ = false;
  wxFrame::DoSetSize(x, y, width, height, sizeFlags);
}

void TMainFrame::OnFirstMove(wxMoveEvent& event) {
  event.Skip();
  if (!placing_ || !IsShown()) return;
  placing_ = false;
  if (GetPosition() != requested_.GetPosition()) CallAfter([this] { SetSize(requested_); });
}

void TMainFrame::OnSizeSettled(wxSizeEvent& event) {
  event.Skip();
  if (!sizing_ || !IsShown() || IsMaximized()) return;
  // The window manager's frame, learnt after the window showed, was added to the size.
  if (GetSize() != requested_.GetSize()) {
    sizing_ = false;
    CallAfter([this] { SetSize(requested_.GetSize()); });
  }
}

void TMainFrame::OpenOnStart(const wxString& path) {
  startPath_ = path;
  sinceStart_.Start();
  startTimer_.Start(50);
}

void TMainFrame::OnStartTimer(wxTimerEvent&) {
  // Placed: the window manager has reported its placement and any correction of it is done.
  // Without one (nothing reported within a second) the window is where it was put. The position
  // the toolkit reports is the one asked for at once; the client area's origin, asked of the
  // display, shows where the window really is (below and right of its frame's corner).
  const wxPoint origin = ClientToScreen(wxPoint(0, 0));
  const wxPoint corner = requested_.GetPosition();
  const bool shownThere = origin.x >= corner.x && origin.x - corner.x < 64 && origin.y >= corner.y &&
                          origin.y - corner.y < 160;
  const bool placed = !placing_ && GetPosition() == corner && shownThere;
  if (!IsShownOnScreen() || (!placed && sinceStart_.Time() < 1000)) return;
  startTimer_.Stop();
  if (document_ && !startPath_.empty()) document_->LoadCanvasFile(startPath_, false);
  startPath_.clear();
}

void TMainFrame::OnIdle(wxIdleEvent& event) {
  event.Skip();
  if (!panel_ || !document_) return;
  const TCanvasImage& canvas = panel_->Canvas();
  const wxString title =
      MainWindowTitle(document_->FileName(), canvas.Width(), canvas.Height(), document_->Unsaved());
  if (GetTitle() != title) SetTitle(title);
  UpdateStatus();
}

void TMainFrame::UpdateStatus() {
  wxStatusBar* bar = GetStatusBar();
  if (!bar || !panel_) return;
  const TCanvasWindow* view = panel_->Controls().canvas;
  TRect selection;
  const bool selected = view->GetSelection(selection);
  const wxString fields[kStatusFields] = {StatusScaleSnaps(panel_->ScaleSnaps()),
                                          StatusCanvasSize(panel_->Canvas().Width(), panel_->Canvas().Height()),
                                          StatusZoom(view->Zoom()), StatusSelection(selected ? &selection : nullptr)};
  for (int i = 0; i < kStatusFields; ++i) {
    if (bar->GetStatusText(i) != fields[i]) bar->SetStatusText(fields[i], i);
  }
}

void TMainFrame::OnCharHook(wxKeyEvent& event) {
  if (panel_ && panel_->HandleHelpKey(event)) return;
  if (panel_ && event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE &&
      panel_->ClearCanvasSelection()) {
    return;
  }
  event.Skip();
}

void TMainFrame::ForwardToPanel(int panelId) {
  wxCommandEvent command(wxEVT_BUTTON, panelId);
  command.SetEventObject(panel_->FindWindow(panelId));
  panel_->GetEventHandler()->ProcessEvent(command);
}

void TMainFrame::OnMenu(wxCommandEvent& event) {
  if (!panel_) return;
  using P = TPanelIds;
  switch (event.GetId()) {
    case M::kNewCanvas: document_->NewCanvas(); break;
    case M::kLoadCanvas: document_->LoadCanvas(); break;
    case M::kLoadCanvasFromClipboard: document_->LoadCanvasFromClipboard(); break;
    case M::kGenerate: panel_->Generate(false); break;
    case M::kGenerateCurrentSeed: panel_->Generate(true); break;
    case M::kSaveCanvas: document_->SaveCanvas(false); break;
    case M::kSaveCanvasAs: document_->SaveCanvas(true); break;
    case M::kExit: Close(false); break;
    case M::kUndo: ForwardToPanel(P::kUndo); break;
    case M::kRedo: ForwardToPanel(P::kRedo); break;
    case M::kCopyCanvas: document_->CopyCanvasToClipboard(); break;
    case M::kZoomIn: ForwardToPanel(P::kZoomIn); break;
    case M::kZoomOut: ForwardToPanel(P::kZoomOut); break;
    case M::kZoomOne: ForwardToPanel(P::kZoomOne); break;
    case M::kZoomFit: ForwardToPanel(P::kZoomFit); break;
    case M::kFullScreen: ForwardToPanel(P::kFullScreen); break;
    case M::kAddSeedFromFile: panel_->AddSeedsFromFileDialog(); break;
    case M::kAddSeedFromClipboard: panel_->AddSeedFromClipboard(); break;
    case M::kUseLastSeeds: panel_->RestoreLastSeeds(); break;
    case M::kFindSeedsOnline: OpenSeedImagesPage(); break;
    case M::kDeleteSeed: ForwardToPanel(P::kDel); break;
    case M::kDeleteAllSeeds: panel_->RemoveAllSeeds(); break;
    case M::kAddSeedMaps: panel_->AddSeedMapsFromFileDialog(); break;
    case M::kRemoveSeedMaps: panel_->RemoveSeedMaps(panel_->SelectedSeed()); break;
    case M::kHelp: {
      wxKeyEvent f1(wxEVT_KEY_DOWN);
      f1.m_keyCode = WXK_F1;
      panel_->HandleHelpKey(f1);
      break;
    }
    case M::kQuickHelp: panel_->StartQuickHelp(); break;
    case M::kOnlineSupport: OpenSupportPage(); break;
    case M::kCheckForUpdates: OpenUpdatePage(); break;
    case M::kHome: OpenHomePage(); break;
    case M::kAbout: {
      TTessaranAboutDialog about(this, BitmapFromPng(kLogoPng, kLogoPngSize), true);
      about.CentreOnParent();
      about.ShowModal();
      break;
    }
    default: break;
  }
}

void TMainFrame::OnUpdateUI(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  // Child windows' own update events rise through the frame too (labels share one identifier
  // inside the range): only the menu items are this handler's.
  if (!panel_ || !GetMenuBar() || !GetMenuBar()->FindItem(id)) {
    event.Skip();
    return;
  }
  const bool generating = panel_->IsGenerating();
  const bool noSeed = panel_->SelectedSeed() < 0;
  bool on = true;
  if (generating) {
    on = id >= M::kFirstHelp || id == M::kFindSeedsOnline;
  } else if (noSeed) {
    on = id != M::kGenerate && id != M::kGenerateCurrentSeed && id != M::kDeleteSeed && id != M::kDeleteAllSeeds &&
         id != M::kAddSeedMaps && id != M::kRemoveSeedMaps;
  } else if (id == M::kRemoveSeedMaps) {
    on = !panel_->Seeds()[panel_->SelectedSeed()].companions.empty();
  }
  if (on && (id == M::kLoadCanvasFromClipboard || id == M::kAddSeedFromClipboard)) on = ClipboardHasBitmap();
  if (on && id == M::kUseLastSeeds) on = TSeedListPersistence::Available(panel_->Config());
  TPanelControls& c = panel_->Controls();
  switch (id) {
    case M::kUndo: on = c.undo->IsEnabled(); break;
    case M::kRedo: on = c.redo->IsEnabled(); break;
    case M::kZoomOne: on = c.zoomOne->IsEnabled(); break;
    case M::kZoomIn: on = c.zoomIn->IsEnabled(); break;
    case M::kZoomOut: on = c.zoomOut->IsEnabled(); break;
    case M::kZoomFit: on = c.zoomFit->IsEnabled(); break;
    default: break;
  }
  event.Enable(on);
}
