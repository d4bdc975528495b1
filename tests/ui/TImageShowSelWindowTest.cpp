/*
 * Drives a TImageShowSelWindow in a test frame with mouse events and checks the seed mask it
 * edits. A drag disables a rectangle of seed pixels, and a click on a disabled pixel enables its
 * whole connected disabled region again. StoreMask writes the result into the seed, or drops the
 * mask when nothing is disabled. Masked pixels are drawn black, and a click with no seed only
 * notifies the observer. The fixture's Open lays the window out before ShowSeed, and At maps image
 * pixel centres to client points through PictureRect, so each test sets seedImage before it calls
 * At.
 */
#include "ui/TImageShowSelWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/sizer.h>

#include "CanvasImages.h"
#include "WindowRig.h"
#include "core/seed/TSeed.h"
#include "support/TestSupport.h"

namespace {

// Keeps every notification code in arrival order, so a test can check both how many notifications
// came and which code each one carried.
struct CountingObserver : TGenericObserver {
  void Notify(int32_t code, int32_t, int32_t) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

// Returns null when the bitmap cannot be created, which the 4096 test checks; otherwise the image
// gets the coordinate pattern that DecodeCoordinates later reads back from the screen.
std::unique_ptr<TSeed> MakeSeed(int32_t width, int32_t height) {
  auto seed = std::make_unique<TSeed>();
  seed->scaledImage = std::make_unique<TBitmap3U8>();
  if (!seed->scaledImage->Create(width, height, 255, 0)) return nullptr;
  canvasimages::FillCoordinates(*seed->scaledImage);
  return seed;
}

// Counts the pixels in the half-open rectangle [left, right) x [top, bottom) that are not pure
// white; the tests treat a white overlay pixel as enabled and any other colour as disabled.
int32_t CountDisabled(const TBitmap3U8& overlay, const TRect& r) {
  int32_t n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint8_t* p = overlay.PixelPtr(x, y);
      n += !(p[0] == 255 && p[1] == 255 && p[2] == 255);
    }
  return n;
}

}  // namespace

class SeedEditWindowTest : public WindowTest {
protected:
  // The sizer and Layout give the window its final size before ShowSeed, and the pumps let size
  // and paint events run, so PictureRect is settled by the time a test reads it.
  void Open(TSeed* seed) {
    window = new TImageShowSelWindow(frame, 211, &observer);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    windowrig::Pump(50);
    window->ShowSeed(seed);
    windowrig::Pump(50);
  }
  // Client point of the centre of image pixel (x, y).
  wxPoint At(double x, double y) const {
    // Scales the pixel centre into PictureRect: for a 400-pixel-wide image shown at r.x = 10 with
    // r.width = 200, x = 100 gives 10 + int(100.5 * 200 / 400) = 60. seedImage must be set before
    // this is called, since it is dereferenced here.
    const wxRect r = window->PictureRect();
    const TBitmap3U8* img = seedImage;
    return wxPoint(r.x + static_cast<int>((x + 0.5) * r.width / img->GetWidth()),
                   r.y + static_cast<int>((y + 0.5) * r.height / img->GetHeight()));
  }

  CountingObserver observer;
  TImageShowSelWindow* window = nullptr;
  const TBitmap3U8* seedImage = nullptr;
};

TEST_F(SeedEditWindowTest, RectangleDisablesAndAClickEnablesItAgain) {
  auto seed = MakeSeed(400, 300);
  seedImage = seed->scaledImage.get();
  Open(seed.get());
  EXPECT_FALSE(window->StoreMask(*seed)) << "nothing edited yet";

  windowrig::Drag(window, At(100, 50), At(200, 150), 4);
  ASSERT_NE(window->Overlay(), nullptr);
  // The rectangle comes from where the drag ends map back to, not from 100,50 and 200,150, because
  // rounding between client points and image pixels can move each corner by a pixel.
  const TPoint a = window->ClientToImage(At(100, 50)), b = window->ClientToImage(At(200, 150));
  const TRect disabled{a.x, a.y, b.x, b.y};
  const int32_t area = disabled.Width() * disabled.Height();
  EXPECT_GT(area, 0);
  // The same count over the whole image and over the rectangle proves that every disabled pixel
  // lies inside it and that every pixel inside it is disabled.
  EXPECT_EQ(CountDisabled(*window->Overlay(), {0, 0, 400, 300}), area);
  EXPECT_EQ(CountDisabled(*window->Overlay(), disabled), area);
  ASSERT_TRUE(window->StoreMask(*seed));
  ASSERT_NE(seed->mask, nullptr);
  // Right and bottom are exclusive, so the top-left corner is disabled (0) while the pixel just
  // past the bottom-right corner is still enabled (255).
  EXPECT_EQ(seed->mask->At(disabled.left, disabled.top), 0);
  EXPECT_EQ(seed->mask->At(disabled.right, disabled.bottom), 255);
  EXPECT_FALSE(window->StoreMask(*seed)) << "stored already";

  // A click on an enabled pixel changes nothing; a click inside the rectangle enables it all.
  windowrig::Click(window, At(300, 250));
  EXPECT_EQ(CountDisabled(*window->Overlay(), {0, 0, 400, 300}), area);
  windowrig::Click(window, At(150, 100));
  EXPECT_EQ(CountDisabled(*window->Overlay(), {0, 0, 400, 300}), 0);
  // Enabling the region again counts as an edit, so StoreMask reports a change once more after the
  // earlier store.
  ASSERT_TRUE(window->StoreMask(*seed));
  EXPECT_EQ(seed->mask, nullptr) << "all enabled: the seed has no mask";
}

TEST_F(SeedEditWindowTest, DisablingEverythingStoresAllZeros) {
  auto seed = MakeSeed(120, 90);
  seedImage = seed->scaledImage.get();
  Open(seed.get());
  const wxRect r = window->PictureRect();
  // Both drag ends lie outside the picture, so the rectangle is clipped to the image edges and
  // must cover all 120 x 90 pixels.
  windowrig::Drag(window, r.GetTopLeft() - wxPoint(5, 5), r.GetBottomRight() + wxPoint(20, 20), 3);
  ASSERT_TRUE(window->StoreMask(*seed));
  ASSERT_NE(seed->mask, nullptr);
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(seed->mask->At(x, y), 0) << x << "," << y;
}

TEST_F(SeedEditWindowTest, ShowsTheMaskedPixelsBlack) {
  auto seed = MakeSeed(400, 300);
  seedImage = seed->scaledImage.get();
  seed->mask = std::make_unique<TBitmap1U8>();
  ASSERT_TRUE(seed->mask->Create(400, 300, 255, 0));
  seed->mask->Fill(255);
  seed->mask->FillRect({40, 30, 200, 120}, 0);
  Open(seed.get());
  // The extra pump lets the window paint before the screen is captured.
  windowrig::Pump(100);
  TBitmap3U8 screen;
  ASSERT_TRUE(windowrig::ScreenImage(screen));
  uint8_t r, g, b;
  windowrig::ScreenPixelAt(screen, window, At(100, 60), r, g, b);
  // Pixel 100,60 lies inside the masked rectangle {40, 30, 200, 120}, so it must be drawn black.
  EXPECT_EQ(r + g + b, 0);
  int32_t x, y;
  windowrig::ScreenPixelAt(screen, window, At(300, 200), r, g, b);
  // Pixel 300,200 is unmasked and shows the coordinate pattern; the tolerance of 2 covers rounding
  // between client points and image pixels.
  ASSERT_TRUE(canvasimages::DecodeCoordinates(r, g, b, x, y));
  EXPECT_NEAR(x, 300, 2);
  EXPECT_NEAR(y, 200, 2);
  const char* dir = std::getenv("TESSARAN_SCREENSHOT_DIR");
  // The screenshot part runs only when the environment variable names a non-empty folder.
  if (dir && *dir) {
    REQUIRE_TEXTURE(path, "stone.jpg");
    auto stone = std::make_unique<TSeed>();
    stone->scaledImage = std::make_unique<TBitmap3U8>();
    ASSERT_EQ(stone->scaledImage->LoadA(path.c_str()), kLoadOk);
    seedImage = stone->scaledImage.get();
    const int32_t w = seedImage->GetWidth(), h = seedImage->GetHeight();
    stone->mask = std::make_unique<TBitmap1U8>();
    ASSERT_TRUE(stone->mask->Create(w, h, 255, 0));
    stone->mask->Fill(255);
    stone->mask->FillRect({w / 8, h / 6, w / 3, h / 2}, 0);
    stone->mask->FillRect({w / 2, h * 2 / 3, w * 7 / 8, h * 5 / 6}, 0);
    // seedImage already points at the stone image, so the At calls below map through its size.
    window->ShowSeed(stone.get());
    windowrig::Drag(window, At(w * 0.6, h * 0.1), At(w * 0.8, h * 0.4), 3);
    // A press and a move with no release leave a second drag in progress for the screenshot; the
    // release comes after the capture to end it.
    windowrig::SendMouse(window, wxEVT_LEFT_DOWN, At(w * 0.1, h * 0.7).x, At(w * 0.1, h * 0.7).y, {true});
    windowrig::SendMouse(window, wxEVT_MOTION, At(w * 0.3, h * 0.9).x, At(w * 0.3, h * 0.9).y, {true});
    window->Update();
    ASSERT_TRUE(windowrig::ScreenshotOf(frame, std::string(dir) + "/seed-edit-window-mask.png"));
    windowrig::SendMouse(window, wxEVT_LEFT_UP, At(w * 0.3, h * 0.9).x, At(w * 0.3, h * 0.9).y);
  }
}

TEST_F(SeedEditWindowTest, ClickWithoutASeedAsksForOne) {
  Open(nullptr);
  windowrig::Click(window, {40, 40});
  // With no seed, a click only notifies the observer, once, with the id 211 given to the window in
  // Open, and it must not leave the mouse captured.
  ASSERT_EQ(observer.codes.size(), 1u);
  EXPECT_EQ(observer.codes[0], 211);
  EXPECT_FALSE(window->HasCapture());
}

TEST_F(SeedEditWindowTest, FloodFillOfALongSnakeOnA4096SeedFinishes) {
  // One 4-connected disabled snake through every other row: a recursive fill would need
  // millions of nested calls.
  constexpr int32_t n = 4096;
  auto seed = MakeSeed(n, n);
  ASSERT_NE(seed, nullptr);
  seedImage = seed->scaledImage.get();
  seed->mask = std::make_unique<TBitmap1U8>();
  ASSERT_TRUE(seed->mask->Create(n, n, 255, 0));
  seed->mask->Fill(255);
  // Even rows are fully disabled; each odd row has one disabled pixel, at the right end when y % 4
  // == 1 and at the left end when y % 4 == 3. This joins rows 0 and 2, then 2 and 4, and so on
  // into one path of 2048 * 4096 + 2048 pixels.
  for (int32_t y = 0; y < n; ++y) {
    if (y % 2 == 0) seed->mask->FillRect({0, y, n, y + 1}, 0);
    else seed->mask->At(y % 4 == 1 ? n - 1 : 0, y) = 0;
  }
  Open(seed.get());
  const wxRect r = window->PictureRect();
  // The picture's top-left corner is image pixel 0,0, the start of the snake; enabling all of it
  // leaves no disabled pixel, so StoreMask drops the mask.
  windowrig::Click(window, r.GetTopLeft());
  EXPECT_EQ(CountDisabled(*window->Overlay(), {0, 0, n, n}), 0);
  ASSERT_TRUE(window->StoreMask(*seed));
  EXPECT_EQ(seed->mask, nullptr);
}
