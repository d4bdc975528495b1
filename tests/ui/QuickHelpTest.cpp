// Quick help over the editor panel, the help page written from the same texts, and F1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "PanelFixture.h"
#include "WindowRig.h"
#include "ui/THelpAreas.h"
#include "ui/THelpOverlay.h"
#include "ui/THelpPage.h"
#include "ui/THelpWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TSettingsKeys.h"
#include "ui/TClickableStaticText.h"
#include "ui/TImageShowSelWindow.h"
#include "ui/TSliderFloat.h"

namespace {

using windowrig::Pump;

// Opens quick help through `open` and runs `body` on the overlay once it shows; an overlay the
// body left open is ended with -1. Returns what ShowModal returned, or 0 when none showed.
int OnOverlay(const std::function<void()>& open, const std::function<void(THelpOverlay&)>& body) {
  int ended = 0;
  windowrig::OnNextModal<THelpOverlay>(open, [&](THelpOverlay& overlay) {
    body(overlay);
    ended = overlay.IsModal() ? -1 : overlay.GetReturnCode();
  });
  return ended;
}

void SendKey(wxWindow* window, wxEventType type, int key, bool shift) {
  wxKeyEvent event(type);
  event.SetEventObject(window);
  event.m_keyCode = key;
  event.m_shiftDown = shift;
  window->GetEventHandler()->ProcessEvent(event);
}

wxKeyEvent F1(bool shift) {
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = WXK_F1;
  event.m_shiftDown = shift;
  return event;
}

// The area of a control in the overlay (the frame has no menu bar: overlay = panel client).
wxRect ControlRect(TPlugPanel* panel, wxWindow* control) {
  return wxRect(panel->ScreenToClient(control->GetScreenPosition()), control->GetSize());
}

wxString Title(const wxString& text) { return text.BeforeFirst('\n'); }

TEST(HelpOverlayPlacement, AnchorsAndTextBoxes) {
  const wxRect area(100, 50, 40, 20);  // right 140, bottom 70
  struct Case {
    int code;
    wxPoint anchor, origin;
  } cases[] = {
      {0, {97, 47}, {109, 59}},      {1, {143, 47}, {143 - 60 - 12, 59}}, {2, {97, 73}, {109, 73 - 30 - 12}},
      {3, {143, 73}, {71, 31}},      {4, {120, 60}, {120 - 30 - 12, 60 - 15 - 12}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(THelpOverlay::AnchorPoint(area, c.code), c.anchor) << c.code;
    EXPECT_EQ(THelpOverlay::TextOrigin(c.anchor, wxSize(60, 30), c.code), c.origin) << c.code;
  }
  // A box that would start left of or above the window starts at 0.
  EXPECT_EQ(THelpOverlay::TextOrigin(wxPoint(20, 10), wxSize(200, 100), 3), wxPoint(0, 0));
}

TEST(HelpPage, SaysWhatQuickHelpSays) {
  const std::string page = THelpPage::Html();
  for (size_t i = 0; i < THelpAreas::Count(); ++i) {
    const std::string text = THelpAreas::Table()[i].text;
    const std::string title = text.substr(0, text.find('\n'));
    std::string escaped;
    for (char c : title) escaped += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    EXPECT_NE(page.find("<h2>" + escaped + "</h2>"), std::string::npos) << title;
    // The last body line reaches the page too.
    const std::string last = text.substr(text.rfind('\n') + 1);
    if (last.find_first_of("<>\"&") == std::string::npos) {
      EXPECT_NE(page.find(last), std::string::npos) << last;
    }
  }
}

class QuickHelpTest : public PanelTest {};

TEST_F(QuickHelpTest, ShiftF1OpensItTheReleaseKeepsItAndTheNextKeyEndsIt) {
  const int ended = OnOverlay([&] { EXPECT_TRUE(panel->HandleHelpKey(F1(true))); }, [&](THelpOverlay& o) {
    EXPECT_EQ(o.GetTitle(),
              "Tessaran Help: Mouse-over to learn about the interface area, click anywhere to exit help mode.");
    SendKey(&o, wxEVT_KEY_UP, WXK_F1, true);
    SendKey(&o, wxEVT_KEY_UP, WXK_SHIFT, false);
    Pump(50);
    EXPECT_TRUE(o.IsModal());
    SendKey(&o, wxEVT_KEY_DOWN, 'A', false);
    EXPECT_TRUE(o.IsModal());
    SendKey(&o, wxEVT_KEY_UP, 'A', false);
    EXPECT_FALSE(o.IsModal());
  });
  EXPECT_EQ(ended, THelpOverlay::kEndCode);

  // The "Help" link starts it as well; a click ends it.
  EXPECT_EQ(OnOverlay(
                [&] {
                  wxHyperlinkEvent click(panel->Controls().helpLink, TPanelIds::kHelpLink, "");
                  panel->Controls().helpLink->GetEventHandler()->ProcessEvent(click);
                },
                [&](THelpOverlay& o) { windowrig::Click(&o, wxPoint(10, 10)); }),
            THelpOverlay::kEndCode);
}

TEST_F(QuickHelpTest, AScaleControlFramesAllSixScaleControls) {
  TPanelControls& c = panel->Controls();
  const std::string photo = testsupport::TexturePath("bricks1.jpg");
  panel->AddSeedFiles({wxString::FromUTF8(photo.empty() ? ColourSeed("seed.png", 180, 120, 60) : photo).ToStdWstring()},
                      TSeedSource::kFileDialog);
  Pump(100);
  OnOverlay([&] { panel->StartQuickHelp(); }, [&](THelpOverlay& o) {
    o.SetPosition(wxPoint(0, 0));
    const wxRect slider = ControlRect(panel, c.widthSlider);
    windowrig::SendMouse(&o, wxEVT_MOTION, slider.x + slider.width / 2, slider.y + slider.height / 2);
    ASSERT_GE(o.Hovered(), 0);
    windowrig::KeepScreenshot(&o, "quick-help-scale.png");
    const wxRect framed = o.TextRect();
    EXPECT_FALSE(framed.IsEmpty());
    // The same entry under the other five controls, and its area holds them all.
    const int entry = o.Hovered();
    for (wxWindow* w : std::vector<wxWindow*>{c.widthSlider, c.widthLabel, c.widthPercent, c.heightSlider,
                                              c.heightLabel, c.heightPercent}) {
      const wxRect r = ControlRect(panel, w);
      EXPECT_EQ(o.AreaAt(r.GetTopLeft()), entry) << w->GetId();
      EXPECT_EQ(o.AreaAt(r.GetBottomRight()), entry) << w->GetId();
    }
    const auto areas = panel->HelpAreas(0);
    EXPECT_EQ(Title(areas[static_cast<size_t>(entry)].text), "Seed Scale Width and Height");

    // The standalone panel has no Done, Cancel, logo or About link: no areas for them.
    for (const THelpOverlayArea& a : areas) {
      for (const char* absent : {"Done", "Cancel", "Tessaran", "About Tessaran"}) EXPECT_NE(Title(a.text), absent);
    }
    const wxRect help = ControlRect(panel, c.helpLink);
    o.HoverAt(help.GetTopLeft() + wxPoint(2, 2));
    ASSERT_GE(o.Hovered(), 0);
    EXPECT_EQ(Title(areas[static_cast<size_t>(o.Hovered())].text), "Quick Help");
  });
}

TEST_F(QuickHelpTest, ThePictureIsDarkenedButTheHoveredAreaAndItsTextShow) {
  TPanelControls& c = panel->Controls();
  // The panel's own picture is not black (it would be when read through a screen DC).
  const wxImage picture = panel->PanelPicture(0).ConvertToImage();
  const wxColour back = panel->GetBackgroundColour();
  const wxPoint empty = ControlRect(panel, c.seedEdit).GetBottomLeft() + wxPoint(-4, 30);
  ASSERT_TRUE(wxRect(picture.GetSize()).Contains(empty));
  EXPECT_NEAR(picture.GetRed(empty.x, empty.y), back.Red(), 8);
  EXPECT_GT(picture.GetRed(empty.x, empty.y) + picture.GetGreen(empty.x, empty.y), 100);

  OnOverlay([&] { panel->StartQuickHelp(); }, [&](THelpOverlay& o) {
    o.SetPosition(wxPoint(0, 0));
    const wxRect generate = ControlRect(panel, c.generate);
    windowrig::SendMouse(&o, wxEVT_MOTION, generate.x + 5, generate.y + 5);
    ASSERT_GE(o.Hovered(), 0);
    o.Refresh();
    o.Update();
    Pump(200);
    windowrig::KeepScreenshot(&o, "quick-help.png");
    TBitmap3U8 screen;
    ASSERT_TRUE(windowrig::ScreenImage(screen));
    uint8_t r = 0, g = 0, b = 0;
    // Outside the area: the picture darkened by 76 in every channel.
    ASSERT_TRUE(windowrig::ScreenPixelAt(screen, &o, empty, r, g, b));
    EXPECT_NEAR(r, std::max(0, picture.GetRed(empty.x, empty.y) - 76), 6);
    // Inside the area: as bright as the panel.
    const wxPoint inside(generate.x + 3, generate.y + generate.height / 2);
    ASSERT_TRUE(windowrig::ScreenPixelAt(screen, &o, inside, r, g, b));
    EXPECT_NEAR(r, picture.GetRed(inside.x, inside.y), 6);
    // The frame is white, the text box light grey.
    ASSERT_TRUE(windowrig::ScreenPixelAt(screen, &o, wxPoint(generate.x - 2, generate.y + generate.height / 2), r, g, b));
    EXPECT_GT(r + g + b, 3 * 240);
    const wxRect text = o.TextRect();
    ASSERT_TRUE(windowrig::ScreenPixelAt(screen, &o, wxPoint(text.x - 8, text.y - 8), r, g, b));
    EXPECT_GT(r, 200);
  });
}

TEST_F(QuickHelpTest, UnderAMenuBarTheAreasMoveDownByItsHeight) {
  wxMenuBar* bar = new wxMenuBar;
  wxMenu* file = new wxMenu;
  file->Append(wxID_OPEN, "&Open");
  bar->Append(file, "&File");
  frame->SetMenuBar(bar);
  MakePanel(true);
  Pump(100);
  const int menu = bar->GetSize().y;
  ASSERT_GT(menu, 0);
  TPanelControls& c = panel->Controls();
  OnOverlay([&] { panel->StartQuickHelp(); }, [&](THelpOverlay& o) {
    const wxSize client = panel->GetClientSize();
    EXPECT_EQ(o.Darkened().GetSize(), wxSize(client.x, client.y + menu));
    const wxRect generate = ControlRect(panel, c.generate);
    const int at = o.AreaAt(generate.GetTopLeft() + wxPoint(2, menu + 2));
    ASSERT_GE(at, 0);
    EXPECT_EQ(Title(panel->HelpAreas(menu)[static_cast<size_t>(at)].text), "Generate");
    // The menu bar's place: a gradient from a third of the background down to it (darkened).
    const wxImage top = o.Darkened().ConvertToImage();
    EXPECT_LT(top.GetRed(5, 0), top.GetRed(5, menu - 1) + 1);
    EXPECT_LE(top.GetRed(5, 0), panel->GetBackgroundColour().Red() / 3);
  });
  frame->SetMenuBar(nullptr);
  delete bar;
}

class HelpFileTest : public PanelTest {
protected:
  void PrepareSettings(TSettingsStore& store) override {
    PanelTest::PrepareSettings(store);
    base = dir.file("my tessaran");
    std::filesystem::create_directories(base + "/help");
    store.WriteText(TSettingsKeys::kBaseDirectory, wxString::FromUTF8(base));
  }
  THelpWindow* HelpWindow() {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* help = dynamic_cast<THelpWindow*>(w)) return help;
    }
    return nullptr;
  }
  std::string base;
};

// F1 shows the installed page in the program's own window, without a browser; its link opens
// the page in the browser as a file URL. A second F1 brings the same window forward.
TEST_F(HelpFileTest, F1ShowsTheInstalledPageInAWindowWithALinkToTheBrowser) {
  ASSERT_TRUE(testsupport::WriteFile(base + "/help/index.html",
                                     "<html><body><h1>Tessaran Help</h1><p>Seeds are photographs.</p></body></html>"));
  windowrig::FakeBrowser browser;
  EXPECT_TRUE(panel->HandleHelpKey(F1(false)));
  Pump(100);
  THelpWindow* help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsShown());
  EXPECT_EQ(help->GetTitle(), "Tessaran Help");
  EXPECT_TRUE(help->Page()->ToText().Contains("Seeds are photographs."));
  EXPECT_TRUE(browser.Opened(1, 300).empty());
  EXPECT_TRUE(panel->HandleHelpKey(F1(false)));
  int windows = 0;
  for (wxWindow* w : wxTopLevelWindows) windows += dynamic_cast<THelpWindow*>(w) != nullptr;
  EXPECT_EQ(windows, 1);

  EXPECT_TRUE(help->OpenInBrowser());
  const std::vector<std::string> opened = browser.Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  std::string expected = "file://";
  for (char ch : base + "/help/index.html") expected += ch == ' ' ? std::string("%20") : std::string(1, ch);
  EXPECT_EQ(opened[0], expected);
  EXPECT_TRUE(sink.messages.empty());
  help->Destroy();
}

// An installation without the page says where the page should be.
TEST_F(HelpFileTest, F1WithoutThePageSaysWhereItShouldBe) {
  windowrig::FakeBrowser browser;
  EXPECT_TRUE(panel->HandleHelpKey(F1(false)));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error Launching Help");
  EXPECT_TRUE(sink.messages[0].text.Contains(wxString::FromUTF8(base + "/help/index.html")));
  EXPECT_EQ(HelpWindow(), nullptr);
  EXPECT_TRUE(browser.Opened(1, 300).empty());
}

TEST_F(QuickHelpTest, F1WithoutAnInstallationSaysSo) {
  windowrig::FakeBrowser browser;
  EXPECT_TRUE(panel->HandleHelpKey(F1(false)));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error Launching Help");
  EXPECT_TRUE(browser.Opened(1, 300).empty());
  wxKeyEvent other(wxEVT_CHAR_HOOK);
  other.m_keyCode = WXK_F2;
  EXPECT_FALSE(panel->HandleHelpKey(other));
}

}  // namespace
