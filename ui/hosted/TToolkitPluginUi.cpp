/*
 * Implements the plug-in interface on wxWidgets and GTK. Start runs lazily on first use: it starts
 * the toolkit, links the host's window and picks the sink. That sink is standard error when the
 * dialog answers itself, else boxes parented to the host. Messages, the about box and the editor
 * all go through Start and fall back to standard error when it fails.
 */
#include "ui/hosted/TToolkitPluginUi.h"

#include <cstdio>

#include <gtk/gtk.h>


#include "ui/hosted/TDialogPlacement.h"
#include "ui/hosted/THostMessageSink.h"
#include "ui/hosted/TStderrMessageSink.h"
#include "ui/hosted/TPlugDllApp.h"
#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"
#include "ui/TTessaranAboutDialog.h"
#include "ui/TWindowPlacement.h"

namespace {

// Installed only for self-answering dialogs, so a failed assertion prints a line instead of
// opening a modal box nobody would close.
void PrintAssertion(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  std::fprintf(stderr, "assertion failed: %s(%d) in %s: %s %s\n", file.utf8_str().data(), line,
               func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
}

}  // namespace

TToolkitPluginUi::TToolkitPluginUi(uint64_t hostWindow, TEditorFactory makeEditor)
    : hostWindow_(hostWindow), makeEditor_(std::move(makeEditor)), answer_(TDialogAutoAnswer::FromEnvironment()) {}

TToolkitPluginUi::~TToolkitPluginUi() = default;

bool TToolkitPluginUi::Start() {
  // Once linked, later calls return at once, so the link and the sink are each made only once.
  if (link_) return true;
  if (!TPlugDllApp::EnsureStarted()) return false;
  if (answer_.Active()) wxSetAssertHandler(PrintAssertion);
  link_ = std::make_unique<THostWindowLink>(hostWindow_);
  if (answer_.Active()) {
    sink_ = std::make_unique<TStderrMessageSink>();
  } else {
    sink_ = std::make_unique<THostMessageSink>(*link_);
  }
  return true;
}

void TToolkitPluginUi::ShowMessage(const char* caption, const char* text, long style) {
  if (Start()) {
    sink_->Show(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | style, nullptr);
  } else {
    // Without a toolkit no sink exists yet, so a temporary stderr sink still delivers the text.
    TStderrMessageSink().Show(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | style, nullptr);
  }
}

void TToolkitPluginUi::ShowError(const char* caption, const char* text) { ShowMessage(caption, text, wxICON_ERROR); }

void TToolkitPluginUi::ShowAbout() {
  // A dialog that answers itself (or no display) gets the text instead of the box.
  if (answer_.Active() || !Start()) {
    ShowMessage("About Tessaran", "Tessaran 1.0.8\n\nNew texture from example photographs.", wxICON_INFORMATION);
    return;
  }
  TTessaranAboutDialog about(nullptr, BitmapFromPng(kLogoPng, kLogoPngSize), false);
  link_->Parent(about);
  about.CentreOnScreen();
  about.ShowModal();
}

int32_t TToolkitPluginUi::RunEditor(TCanvasImage& canvas) {
  if (!Start()) {
    std::fprintf(stderr, "message: Tessaran: the editor needs a display and none could be opened\n");
    return kUnavailable;
  }
  const wxRect placement = PluginDialogPlacement(TWindowPlacement::ScreenOf(nullptr));
  TContentEnvironment environment;
  environment.sink = sink_.get();
  environment.unattended = answer_.Active();
  // The environment is copied into the lambda; its sink pointer stays valid because sink_ belongs
  // to this object and the modal dialog ends within this call.
  const TMainDialog::TContentFactory makeContent = [this, environment](wxWindow* parent, TCanvasImage& c,
                                                                        const wxSize& size) {
    // An empty factory gives no content instead of throwing when called.
    return makeEditor_ ? makeEditor_(parent, c, size, environment) : nullptr;
  };
  TMainDialog dialog(canvas, nullptr, placement.GetPosition(), placement.GetSize(), makeContent);
  link_->Parent(dialog);
  // Without a window manager the window system keeps a new window where it maps it; place it again
  // once shown.
  dialog.CallAfter([&dialog, placement] { gtk_window_move(GTK_WINDOW(dialog.GetHandle()), placement.x, placement.y); });
  // Scheduled just before ShowModal blocks and unscheduled as soon as it returns, so each schedule
  // is paired with one removal.
  answer_.Schedule(dialog);
  const int32_t end = dialog.ShowModal();
  answer_.Unschedule();
  return end;
}
