/*
 * Tests TImageListWindow, a horizontal strip of thumbnails whose height argument here is 90,
 * filled in SetUp with three grey images of different aspects. The tests check thumbnail sizes and
 * item positions, selection by clicking and its notifications to the observer, and how removing or
 * inserting items moves the selection. Item positions come from ItemStart in unscrolled
 * coordinates and are converted to client coordinates for clicks.
 */
#include "ui/TImageListWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "WindowRig.h"

namespace {

struct RecordingObserver : TGenericObserver {
  void Notify(int32_t code, int32_t a, int32_t b) override { calls.push_back({code, a, b}); }
  std::vector<std::array<int32_t, 3>> calls;
};

// Returns nullptr when the bitmap cannot be created.
std::unique_ptr<TBitmap3U8> Seed(int32_t w, int32_t h, uint8_t grey) {
  auto image = std::make_unique<TBitmap3U8>();
  if (!image->Create(w, h, 255, 0)) return nullptr;
  image->Fill(grey, grey, grey);
  return image;
}

}  // namespace

class ImageListTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    list = new TImageListWindow(frame, 210, &observer, 90);
    list->SetSize(0, 0, 500, 90);
    // A 4:3 image, a very wide one at 10:1 and a tall one at 1:2.
    for (auto size : {wxSize(200, 150), wxSize(1000, 100), wxSize(90, 180)}) seeds.push_back(Seed(size.x, size.y, 100));
  }
  // Client x of the middle of item i.
  int MiddleOf(int32_t i) {
    // ItemStart is unscrolled; CalcScrolledPosition turns it into the client x a click needs.
    return list->CalcScrolledPosition(wxPoint(list->ItemStart(i) + list->ThumbnailSize(i).x / 2, 0)).x;
  }

  RecordingObserver observer;
  TImageListWindow* list = nullptr;
  std::vector<std::unique_ptr<TBitmap3U8>> seeds;
};

TEST_F(ImageListTest, ThumbnailsKeepTheAspectWithinTwiceTheirHeight) {
  const int32_t s = list->Margin();
  // The thumbnail height is the given 90 minus one margin above and one below.
  EXPECT_EQ(list->ThumbnailHeight(), 90 - 2 * s);
  for (auto& seed : seeds) list->AddItem(seed.get(), -1);
  const int32_t th = list->ThumbnailHeight();
  EXPECT_EQ(list->ThumbnailSize(0), wxSize(th * 200 / 150, th));
  // The 10:1 image would be ten thumbnail heights wide, so its width is capped at 2 x th and its
  // height shrinks to keep the aspect: 2 x th x 100 / 1000.
  EXPECT_EQ(list->ThumbnailSize(1), wxSize(2 * th, 2 * th * 100 / 1000));
  EXPECT_EQ(list->ThumbnailSize(2), wxSize(th * 90 / 180, th));
  // Each item has one margin before its thumbnail and one after.
  EXPECT_EQ(list->ItemStart(1), s + list->ThumbnailSize(0).x + s);
}

TEST_F(ImageListTest, ClicksSelectAndReportAndEmptySpaceKeepsTheSelection) {
  for (auto& seed : seeds) list->AddItem(seed.get(), -1);
  windowrig::Pump(50);
  windowrig::Click(list, {MiddleOf(1), 45});
  ASSERT_EQ(observer.calls.size(), 1u);
  // Selecting item 1 reports (identifier, new index 1, -1).
  EXPECT_EQ(observer.calls[0], (std::array<int32_t, 3>{210, 1, -1}));
  EXPECT_EQ(list->Selected(), 1);
  windowrig::Click(list, {MiddleOf(1), 45});
  EXPECT_EQ(observer.calls.size(), 1u) << "clicking the selected item does nothing";
  list->Scroll(0, 0);
  // A click in the empty space after the last item reports (identifier, -1, 1) and leaves item 1
  // selected.
  windowrig::Click(list, {list->CalcScrolledPosition(wxPoint(list->ItemStart(2) + list->ThumbnailSize(2).x + list->Margin(), 0)).x, 45});
  ASSERT_EQ(observer.calls.size(), 2u);
  EXPECT_EQ(observer.calls[1], (std::array<int32_t, 3>{210, -1, 1}));
  EXPECT_EQ(list->Selected(), 1);
}

TEST_F(ImageListTest, RemovingMovesTheSelectionAlong) {
  for (auto& seed : seeds) list->AddItem(seed.get(), -1);
  ASSERT_TRUE(list->Select(2, true));
  ASSERT_TRUE(list->RemoveItem(2));
  EXPECT_EQ(list->Selected(), 1) << "removing the selected last item selects the new last";
  ASSERT_TRUE(list->RemoveItem(0));
  EXPECT_EQ(list->Selected(), 0) << "the item that moved into the place";
  ASSERT_TRUE(list->RemoveItem(0));
  EXPECT_EQ(list->Selected(), -1);
  EXPECT_FALSE(list->RemoveItem(0));
  // Selecting in an empty list fails.
  EXPECT_FALSE(list->Select(0, false));
  // An insert before the selection keeps the same item selected.
  list->AddItem(seeds[0].get(), -1);
  list->Select(0, false);
  // AddItem returns the index the item went to; inserting at 0 shifts the selected item from 0 to
  // 1.
  EXPECT_EQ(list->AddItem(seeds[1].get(), 0), 0);
  EXPECT_EQ(list->Selected(), 1);
}
