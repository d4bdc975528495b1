// A seed's companion maps in the editor: the role taken from the file name, adding and removing
// maps (with the failures named in one message), the roles shown in the seed list and the seed
// list's context menu.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "PanelFixture.h"
#include "ui/TImageListWindow.h"
#include "ui/TPanelControls.h"
#include "ui/TPanelIds.h"
#include "ui/TSeedMapLoader.h"

namespace {

// Goes through wxString so a UTF-8 test path becomes the wide string the panel's file methods
// take, with non-ASCII characters kept.
std::wstring Wide(const std::string& path) { return wxString::FromUTF8(path).ToStdWstring(); }

// Per the cases, the role is the text after the last '-' or '_' of the file name with its last
// extension removed: "stone_wall_height.tif" gives "height". A trailing separator gives the whole
// base name ("stone-"), and dots or dashes in directory names are ignored.
TEST(SeedMapLoaderTest, RoleIsTheLastPartOfTheFileName) {
  const struct {
    const wchar_t* path;
    const char* role;
  } cases[] = {
      {L"/maps/stone-normal.png", "normal"},   {L"/maps/stone_wall_height.tif", "height"},
      {L"roughness.png", "roughness"},          {L"/maps/a-b.c/stone.ao.png", "stone.ao"},
      {L"/maps/stone-.png", "stone-"},          {L"/maps.d/plain", "plain"},
  };
  // Each role is streamed after its check, so a failure names the case.
  for (const auto& c : cases) EXPECT_EQ(TSeedMapLoader::RoleFromFileName(c.path), c.role) << c.role;
}

class SeedMapsTest : public PanelTest {
protected:
  void AddSeed() {
    seed = ColourSeed("stone.png", 120, 90, 60);
    panel->AddSeedFiles({Wide(seed)}, TSeedSource::kFileDialog);
    // ASSERT_EQ in a helper ends only the helper on failure, not the calling test.
    ASSERT_EQ(panel->Seeds().Count(), 1u);
  }
  std::vector<std::string> Roles() const {
    std::vector<std::string> roles;
    // Roles come back in companion order, which the tests compare with the order the maps were
    // added in.
    for (const TSeedCompanion& c : panel->Seeds()[0].companions) roles.push_back(c.role);
    return roles;
  }
  std::string seed;
};

TEST_F(SeedMapsTest, MapsFollowTheSeedAndTheListShowsTheirRoles) {
  AddSeed();
  const std::string normal = ColourSeed("stone-normal.png", 128, 128, 255);
  const std::string height = ColourSeed("stone_height.png", 40, 40, 40);
  // Both maps go in one call; an empty message sink afterwards means both were accepted.
  panel->AddSeedMaps(0, {Wide(normal), Wide(height)});
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Roles(), (std::vector<std::string>{"normal", "height"}));
  const TSeed& s = panel->Seeds()[0];
  for (const TSeedCompanion& c : s.companions) {
    // Each map gets a scaled image of exactly the seed's scaled size.
    ASSERT_TRUE(c.scaledImage);
    EXPECT_EQ(c.scaledImage->width, s.scaledImage->width);
    EXPECT_EQ(c.scaledImage->height, s.scaledImage->height);
  }
  // The seed list caption joins the roles with ", " in companion order.
  EXPECT_EQ(panel->Controls().seedList->Caption(0), "normal, height");

  EXPECT_TRUE(panel->RemoveSeedMap(0, "normal"));
  // Removing the same role again returns false, since no map has it any more.
  EXPECT_FALSE(panel->RemoveSeedMap(0, "normal"));
  EXPECT_EQ(Roles(), (std::vector<std::string>{"height"}));
  EXPECT_EQ(panel->Controls().seedList->Caption(0), "height");
  panel->RemoveSeedMaps(0);
  EXPECT_TRUE(Roles().empty());
  EXPECT_EQ(panel->Controls().seedList->Caption(0), "");
}

TEST_F(SeedMapsTest, MapsThatCannotBeAddedAreNamedInOneMessage) {
  AddSeed();
  const std::string normal = ColourSeed("stone-normal.png", 128, 128, 255);
  const std::string again = ColourSeed("other-normal.png", 128, 128, 255);
  const std::string small = ColourSeed("stone-rough.png", 200, 200, 200, 64);
  const std::string broken = dir.file("stone-ao.png");
  ASSERT_TRUE(testsupport::WriteFile(broken, "not a picture"));
  const std::string missing = dir.file("stone-metal.png");
  // Five files: an accepted map, a second "normal" rejected because of the first one in the same
  // call, a map whose extra argument makes it 64x64 against the seed's 96x96, a file that is not a
  // picture and a file that does not exist.
  panel->AddSeedMaps(0, {Wide(normal), Wide(again), Wide(small), Wide(broken), Wide(missing)});
  EXPECT_EQ(Roles(), (std::vector<std::string>{"normal"}));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Cannot Add Map");
  const wxString text = sink.messages[0].text;
  EXPECT_TRUE(text.Contains(wxString::FromUTF8(again) + "\nthe seed already has a map for the role 'normal'")) << text;
  EXPECT_TRUE(text.Contains(wxString::FromUTF8(small) + "\nits size 64x64 differs from the size 96x96 of the seed"))
      << text;
  // For the unreadable and missing files only the path followed by a newline is checked, not the
  // reason text.
  EXPECT_TRUE(text.Contains(wxString::FromUTF8(broken) + "\n")) << text;
  EXPECT_TRUE(text.Contains(wxString::FromUTF8(missing) + "\n")) << text;
  // The accepted map is not named in the message.
  EXPECT_FALSE(text.Contains(wxString::FromUTF8(normal) + "\n")) << text;
  EXPECT_EQ(panel->Controls().seedList->Caption(0), "normal");
}

TEST_F(SeedMapsTest, ContextMenuAddsAndRemovesTheSelectedSeedsMaps) {
  // With no seed there is nothing to act on, so no menu is built.
  EXPECT_EQ(panel->SeedMapMenu(), nullptr);
  AddSeed();
  std::unique_ptr<wxMenu> menu = panel->SeedMapMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->FindItem(TPanelIds::kAddSeedMaps), nullptr);
  // Without maps the menu has no per-role remove item.
  EXPECT_EQ(menu->FindItem(TPanelIds::kRemoveSeedMapFirst), nullptr);

  panel->AddSeedMaps(0, {Wide(ColourSeed("stone-normal.png", 128, 128, 255)),
                         Wide(ColourSeed("stone-height.png", 40, 40, 40))});
  menu = panel->SeedMapMenu();
  // Remove items are numbered from kRemoveSeedMapFirst by companion index: +1 is 'height', the
  // second map added.
  ASSERT_NE(menu->FindItem(TPanelIds::kRemoveSeedMapFirst + 1), nullptr);
  EXPECT_EQ(menu->FindItem(TPanelIds::kRemoveSeedMapFirst + 1)->GetItemLabelText(), "Remove Map 'height'");
  EXPECT_NE(menu->FindItem(TPanelIds::kRemoveSeedMaps), nullptr);
  // The menu's commands reach the panel as a popup menu's do.
  wxCommandEvent remove(wxEVT_MENU, TPanelIds::kRemoveSeedMapFirst);
  // ProcessWindowEvent passes the command through the panel's own handlers.
  panel->ProcessWindowEvent(remove);
  // kRemoveSeedMapFirst + 0 removed the first map, 'normal'.
  EXPECT_EQ(Roles(), (std::vector<std::string>{"height"}));
  wxCommandEvent removeAll(wxEVT_MENU, TPanelIds::kRemoveSeedMaps);
  panel->ProcessWindowEvent(removeAll);
  EXPECT_TRUE(Roles().empty());
}

}  // namespace
