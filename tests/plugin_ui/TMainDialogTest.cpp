/*
 * Tests the plug-in's main dialog under a real toolkit. A recording content panel is built through
 * the dialog's factory and counts button presses and help keys. Toolkit assertions are counted
 * through a replacement handler instead of being shown. The cases end the modal loop by button and
 * close box, type into a focused field, parent the dialog to a foreign X window, and check the
 * stored placement and the automatic-answer parser. Actions go through CallAfter because ShowModal
 * blocks until the dialog ends.
 */
#include "ui/hosted/TMainDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "core/engine/InitCanvasImage.h"
#include "plughost/THostWindow.h"
#include "ui/hosted/TDialogAutoAnswer.h"
#include "ui/hosted/TDialogPlacement.h"
#include "ui/hosted/THostWindowLink.h"
#include "ui/TSettingsStore.h"

// Last: the X11 headers define macros that clash with the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

int assertions = 0;
// SetUp installs this as the toolkit's assert handler, so a failed assertion only increments the
// counter.
void CountAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; }

// A content with a text field and the two buttons, recording what reaches it.
class TRecordingContent : public wxPanel, public TDialogContent {
public:
  TRecordingContent(wxWindow* parent, const wxSize& size) : wxPanel(parent, wxID_ANY, wxDefaultPosition, size) {
    field = new wxTextCtrl(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxEXPAND);
    sizer->Add(new wxButton(this, wxID_OK, "Done"));
    sizer->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      ++(event.GetId() == wxID_OK ? done : cancels);
      // Skip passes the event on, so the dialog's own button handling, which ends the modal loop,
      // still runs; the counter only records that the press arrived.
      event.Skip();
    });
  }
  wxWindow* Window() override { return this; }
  bool HandleHelpKey(const wxKeyEvent& event) override {
    if (event.GetKeyCode() != WXK_F1) return false;
    // Shift+F1 counts as quick help and plain F1 as help; any other key returns false and is left
    // to the focused control.
    ++(event.ShiftDown() ? quickHelpKeys : helpKeys);
    return true;
  }
  bool StartGeneration(uint32_t) override { return false; }
  bool IsGenerating() const override { return false; }

  wxTextCtrl* field = nullptr;
  int done = 0, cancels = 0, helpKeys = 0, quickHelpKeys = 0;
};

class TMainDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(InitCanvasImage(canvas_, 64, 48, nullptr, 0, nullptr, 0, 20, 40, 60, nullptr, 0, 255));
    assertions = 0;
    // Keeps the previous handler so that TearDown can put it back.
    previous_ = wxSetAssertHandler(CountAssertion);
  }
  void TearDown() override { wxSetAssertHandler(previous_); }

  TMainDialog::TContentFactory Factory() {
    return [this](wxWindow* parent, TCanvasImage&, const wxSize& size) {
      // Keeps a raw pointer to the content the dialog builds. The panel is a child window
      // destroyed with its parent, so the pointer is valid only while the dialog lives.
      content_ = new TRecordingContent(parent, size);
      return content_;
    };
  }

  TCanvasImage canvas_;
  TRecordingContent* content_ = nullptr;
  wxAssertHandler_t previous_ = nullptr;
};

}  // namespace

TEST_F(TMainDialogTest, ButtonsAndCloseBoxEndTheModalLoopOnce) {
  const struct {
    const char* name;
    int expected;
    std::function<void(TMainDialog&, TRecordingContent&)> act;
  } cases[] = {
      {"Done", wxID_OK, [](TMainDialog&, TRecordingContent& c) {
         wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
         press.SetEventObject(c.FindWindow(wxID_OK));
         c.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(press);
       }},
      {"Cancel", wxID_CANCEL, [](TMainDialog&, TRecordingContent& c) {
         wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
         press.SetEventObject(c.FindWindow(wxID_CANCEL));
         c.FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(press);
       }},
      {"close box", wxID_CANCEL, [](TMainDialog& d, TRecordingContent&) { d.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMainDialog dialog(canvas_, nullptr, wxPoint(40, 40), wxSize(500, 400), Factory());
    ASSERT_EQ(dialog.GetTitle(), "Tessaran");
    EXPECT_TRUE(dialog.GetIcon().IsOk());
    ASSERT_NE(content_, nullptr);
    TRecordingContent* content = content_;
    // Queued to run once ShowModal has entered its loop; the references it captures stay alive
    // until ShowModal returns.
    dialog.CallAfter([&] { c.act(dialog, *content); });
    EXPECT_EQ(dialog.ShowModal(), c.expected);
    // Each path must reach the content exactly once, and the other counter must stay at zero.
    EXPECT_EQ(content->done, c.expected == wxID_OK ? 1 : 0);
    EXPECT_EQ(content->cancels, c.expected == wxID_CANCEL ? 1 : 0);
    EXPECT_EQ(assertions, 0);
  }
}

// F1 and Shift+F1 reach the content's help handling while a text field has the focus; other keys go
// on to the field.
TEST_F(TMainDialogTest, HelpKeysReachTheContentBeforeTheFocusedControl) {
  TMainDialog dialog(canvas_, nullptr, wxPoint(40, 40), wxSize(500, 400), Factory());
  TRecordingContent* content = content_;
  dialog.CallAfter([&] {
    content->field->SetFocus();
    // The yields let the focus change and the simulated keys be delivered through the X server;
    // the sleep gives the server time before the last yield.
    wxYield();
    wxUIActionSimulator input;
    input.Char(WXK_F1);
    input.Char(WXK_F1, wxMOD_SHIFT);
    input.Char('a');
    wxYield();
    wxMilliSleep(100);
    wxYield();
    dialog.EndModal(wxID_CANCEL);
  });
  dialog.ShowModal();
  EXPECT_EQ(content->helpKeys, 1);
  EXPECT_EQ(content->quickHelpKeys, 1);
  // The field holds only "a", so neither F1 press was inserted as text.
  EXPECT_EQ(content->field->GetValue(), "a");
}

// With a host window the dialog is its transient; dropping the link leaves the host's window alone.
TEST_F(TMainDialogTest, HostWindowBecomesTheDialogsParent) {
  TBitmap3U8 picture;
  ASSERT_TRUE(picture.Create(120, 90, 255));
  picture.Fill(10, 120, 200);
  THostWindow host;
  ASSERT_TRUE(host.Open(picture, "host"));
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  {
    THostWindowLink link(host.Id());
    ASSERT_TRUE(link.IsLinked());
    TMainDialog dialog(canvas_, nullptr, wxPoint(40, 40), wxSize(300, 200), Factory());
    link.Parent(dialog);
    // The dialog's X window id, read through GDK from its GTK widget.
    const Window own = gdk_x11_window_get_xid(gtk_widget_get_window(static_cast<GtkWidget*>(dialog.GetHandle())));
    Window parent = 0;
    // The transient-for hint on the dialog's window must name the host window.
    ASSERT_TRUE(XGetTransientForHint(display, own, &parent));
    EXPECT_EQ(parent, static_cast<Window>(host.Id()));
  }
  // The link and the dialog are gone once the block closes; XSync flushes the requests so that the
  // host's state read next is current.
  XSync(display, False);
  XWindowAttributes attributes;
  EXPECT_TRUE(XGetWindowAttributes(display, static_cast<Window>(host.Id()), &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  // Window id 0 gives no link.
  EXPECT_FALSE(THostWindowLink(0).IsLinked());
}

TEST(TDialogPlacementTest, StoredPlacementKeptOnScreenOrEightyFivePercentCentred) {
  const wxRect screen(0, 0, 1280, 800);
  const wxString stored = TSettingsStore::UserFile("Tessaran");
  // With no stored file the default applies: 85% of 1280 x 800 is 1088 x 680, centred at (96, 60).
  if (wxFileExists(stored)) wxRemoveFile(stored);
  EXPECT_EQ(PluginDialogPlacement(screen), wxRect(96, 60, 1088, 680));

  const struct {
    wxRect stored, expected;
  } cases[] = {
      {{10, 20, 100, 400}, {10, 20, 150, 400}},
      {{-30000, -30000, 600, 400}, {0, 0, 600, 400}},
      {{10, 20, 32767, 32767}, {0, 0, 1280, 800}},
      {{30000, 500, 600, 400}, {680, 400, 600, 400}},
  };
  // Stored placements are corrected in four ways. Width 100 becomes 150, and a far off-screen
  // origin moves to (0, 0). An oversized window is cut to the screen. An origin of x 30000, y 500
  // is pulled back so the 600 x 400 window ends at the right and bottom edges, at (680, 400).
  for (const auto& c : cases) {
    ASSERT_TRUE(TSettingsStore::WriteWindowPlacement(c.stored.x, c.stored.y, c.stored.width, c.stored.height, false));
    EXPECT_EQ(PluginDialogPlacement(screen), c.expected) << c.stored.x << "," << c.stored.width;
  }
  int32_t x, y, w, h;
  EXPECT_FALSE(TSettingsStore::ReadWindowPlacement(x, y, w, h, true));  // the program's own store is apart
  wxRemoveFile(stored);
}

TEST(TDialogAutoAnswerTest, ParsesAnswersAndRefusesTheRest) {
  using A = TDialogAutoAnswer::TAction;
  const struct {
    const char* text;
    A action;
    uint32_t seed;
    int32_t delay;
  } cases[] = {
      {"cancel", A::kCancel, 0, 0},         {"close@250", A::kClose, 0, 250}, {"done", A::kDone, 0, 0},
      {"generate:42", A::kGenerate, 42, 0}, {"generate:7@10", A::kGenerate, 7, 10},
      {"generate:", A::kNone, 0, 0},        {"generate:x", A::kNone, 0, 0},    {"done@", A::kNone, 0, 0},
      {"done@-1", A::kNone, 0, 0},          {"ok", A::kNone, 0, 0},            {"", A::kNone, 0, 0},
  };
  // Answers are an action word, a ":seed" that generate needs, and an optional "@delay" in
  // milliseconds. An empty seed or delay, a non-numeric seed, a negative delay or an unknown word
  // gives kNone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TDialogAutoAnswer answer = TDialogAutoAnswer::Parse(c.text);
    EXPECT_EQ(answer.Action(), c.action);
    if (c.action != A::kNone) {
      EXPECT_EQ(answer.Seed(), c.seed);
      EXPECT_EQ(answer.DelayMs(), c.delay);
    }
  }
  EXPECT_FALSE(TDialogAutoAnswer::Parse(nullptr).Active());
}
