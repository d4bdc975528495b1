#pragma once
// The standalone program's main window: the editor panel filling it and the menu bar with the
// panel's commands and the canvas document commands.
#include <memory>

#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

class TCanvasDialogs;
class TCanvasDocument;
class TMessageSink;
class TPlugPanel;
class TSettingsStore;
class wxCloseEvent;
class wxCommandEvent;
class wxIdleEvent;
class wxKeyEvent;
class wxMoveEvent;
class wxSizeEvent;
class wxUpdateUIEvent;

class TMainFrame : public wxFrame {
public:
  // Status line: a note on snapped seed scales, the canvas size, the zoom, the selection.
  static constexpr int kStatusFields = 4;

  // config, sink and dialogs: the settings store, the message sink and the canvas dialogs, or
  // null for the program's own (its settings file, message boxes, the toolkit's dialogs).
  TMainFrame(const wxString& title, const wxPoint& position, const wxSize& size,
             std::unique_ptr<TSettingsStore> config = nullptr, TMessageSink* sink = nullptr,
             TCanvasDialogs* dialogs = nullptr);
  ~TMainFrame() override;

  TPlugPanel* Panel() const { return panel_; }
  // Loads path as the canvas (no prompt) once the window shows where it belongs, so that a
  // message about the file is centred on it: a box shown before the window manager has placed
  // the window opens in the screen's corner.
  void OpenOnStart(const wxString& path);
  TCanvasDocument& Document() { return *document_; }

  // The installation folder that holds help/index.html: beside the program's own folder
  // (share/tessaran in an install tree, the build folder when run from a build).
  static wxString FindBaseDirectory();

protected:
  // A size or position set by the program ends the wait for the window manager's placement.
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
  void BuildMenus();
  void OnClose(wxCloseEvent& event);
  void OnFirstMove(wxMoveEvent& event);
  void OnSizeSettled(wxSizeEvent& event);
  // The title follows the canvas: file name, size and "*" while unsaved.
  void OnIdle(wxIdleEvent& event);
  void UpdateStatus();
  void OnStartTimer(wxTimerEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnUpdateUI(wxUpdateUIEvent& event);
  void OnMenu(wxCommandEvent& event);
  // A command for one of the panel's buttons, handled as if the button had been clicked.
  void ForwardToPanel(int panelId);

  std::unique_ptr<TMessageSink> ownSink_;
  std::unique_ptr<TCanvasDialogs> ownDialogs_;
  TMessageSink* sink_;
  TCanvasDialogs* dialogs_;
  TPlugPanel* panel_ = nullptr;
  std::unique_ptr<TCanvasDocument> document_;
  // Where the window was asked to open, until the window manager has placed it.
  wxRect requested_;
  bool placing_ = false;
  bool sizing_ = false;
  wxString startPath_;
  wxTimer startTimer_;
  wxStopWatch sinceStart_;
};
