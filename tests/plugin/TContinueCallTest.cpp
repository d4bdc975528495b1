/*
 * Runs the continue selector end to end on simulated host documents in every convertible mode,
 * with and without transparency and with padded rows. Each case builds a document and wraps it in
 * a record whose output buffer starts filled with kBlank. A scripted UI then runs instead of the
 * dialog, painting or not, and the test reads the output back. Besides the pixels, it checks that
 * every acquisition was released, that refusals come before the dialog, and that bad host data
 * gets the host-insufficient code.
 */
#include "plugin/exchange/TContinueCall.h"

#include <gtest/gtest.h>

#include <cstring>

#include "plughost/HostColorSpaces.h"
#include "plugin/ExchangeFixtures.h"
#include "plugin/exchange/TImageModeInfo.h"
#include "plugin/host/PluginCodes.h"

using namespace exchangetest;

namespace {

struct TModeCase {
  int16_t mode;
  bool alpha;
  int32_t padding;
};

std::string Describe(const TModeCase& c) {
  return "mode " + std::to_string(c.mode) + (c.alpha ? " with transparency" : "") + " padding " +
         std::to_string(c.padding);
}

// 11 modes, two transparency settings and two paddings give 44 cases.
std::vector<TModeCase> AllModes() {
  std::vector<TModeCase> cases;
  for (int16_t mode : {kModeGray, kModeRgb, kModeCmyk, kModeHsl, kModeHsb, kModeDuotone, kModeLab, kModeGray16,
                       kModeRgb48, kModeLab48, kModeCmyk64}) {
    for (bool alpha : {false, true}) {
      for (int32_t padding : {0, 7}) cases.push_back({mode, alpha, padding});
    }
  }
  return cases;
}

THostDocument MakeDocument(const TModeCase& c, int32_t width, int32_t height) {
  TBitmap3U8 rgb;
  // The seed differs per mode, so the modes do not all see the same pixels.
  RandomRgb(rgb, width, height, 1234 + c.mode);
  const std::vector<uint8_t> alpha = AlphaLevels(width, height);
  THostDocument document;
  EXPECT_TRUE(document.Build(rgb, c.alpha ? &alpha : nullptr, c.mode, c.padding));
  return document;
}

// The document samples the plug-in writes for an opaque RGB colour.
std::vector<uint8_t> DocumentPixel(int16_t mode, bool alpha, uint8_t r, uint8_t g, uint8_t b) {
  const TImageModeInfo info = ImageModeInfo(mode);
  // Color8 holds the colour in c[1..3] with c[0] zero, and FromRgb converts it in place to the
  // mode's space. The channel count then picks the slots that are the samples: c[3] alone for one
  // channel, c[1..3] for three, and all four otherwise.
  Color8 color{{0, r, g, b}};
  hostcolor::FromRgb(info.space, color);
  std::vector<uint8_t> samples;
  if (info.channels == 1) samples = {color.c[3]};
  else if (info.channels == 3) samples = {color.c[1], color.c[2], color.c[3]};
  else samples = {color.c[0], color.c[1], color.c[2], color.c[3]};
  // Painted pixels are opaque, so a transparency plane gets 255.
  if (alpha) samples.push_back(255);
  if (info.bytesPerSample == 1) return samples;
  std::vector<uint8_t> bytes(2 * samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // 16-bit modes widen each sample with To16 and store it in native byte order, two bytes per
    // sample.
    const uint16_t v = hostcolor::To16(samples[i]);
    std::memcpy(&bytes[2 * i], &v, 2);
  }
  return bytes;
}

void PaintOpaque(TCanvasImage& canvas, const TRect& rect, uint8_t r, uint8_t g, uint8_t b) {
  canvas.image->FillRect(rect, r, g, b);
  canvas.mask->FillRect(rect, 255);
}

// Rect16 runs top, left, bottom, right: rows 2 to 49 and columns 3 to 66.
const Rect16 kFilterRect{2, 3, 50, 67};  // 64 x 48 inside an 80 x 60 document
const TRect kPainted{5, 8, 25, 20};      // canvas coordinates

}  // namespace

// Done: the pixels the editor changed come back in the document's mode; every other pixel of the
// area, transparency and 16-bit precision included, is the input bit for bit; nothing outside the
// area is written.
TEST(TContinueCallTest, DoneWritesBackOnlyChangedPixelsInEveryMode) {
  for (const TModeCase& c : AllModes()) {
    SCOPED_TRACE(Describe(c));
    const THostDocument document = MakeDocument(c, 80, 60);
    THostServices services;
    // The output rows get three more bytes of padding than the document's, so their layout differs
    // from the input's and a copy made with the input stride would show up.
    TRecordFixture fixture(document, services, kFilterRect, c.padding + 3);
    TScriptedUi ui;
    ui.end = TPluginUi::kDone;
    ui.edit = [](TCanvasImage& canvas) { PaintOpaque(canvas, kPainted, 200, 40, 90); };

    ASSERT_EQ(TContinueCall::Run(fixture.record, ui), kResultNoError);
    EXPECT_EQ(ui.editorRuns, 1);
    const std::vector<uint8_t> painted = DocumentPixel(c.mode, c.alpha, 200, 40, 90);
    ASSERT_EQ(painted.size(), static_cast<size_t>(document.PixelBytes()));
    int64_t wrongOutside = 0, wrongInside = 0, writtenBeyond = 0;
    for (int32_t y = 0; y < document.Height(); ++y) {
      for (int32_t x = 0; x < document.Width(); ++x) {
        const uint8_t* out = fixture.OutPixel(x, y);
        const bool inArea = x >= kFilterRect.left && x < kFilterRect.right && y >= kFilterRect.top && y < kFilterRect.bottom;
        if (!inArea) {
          // Outside the filter rectangle, every byte must still be the kBlank fill the fixture put
          // there.
          for (int32_t i = 0; i < document.PixelBytes(); ++i) writtenBeyond += out[i] != kBlank;
          continue;
        }
        // Canvas coordinates are document coordinates minus the filter rectangle's top-left
        // corner, so document x 10, y 7 is canvas (7, 5).
        const int32_t cx = x - kFilterRect.left, cy = y - kFilterRect.top;
        const bool inPaint = cx >= kPainted.left && cx < kPainted.right && cy >= kPainted.top && cy < kPainted.bottom;
        if (inPaint) {
          wrongInside += std::memcmp(out, painted.data(), painted.size()) != 0;
        } else {
          wrongOutside += std::memcmp(out, document.Pixel(x, y), document.PixelBytes()) != 0;
        }
      }
    }
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(writtenBeyond, 0);
    // Every host acquisition must be matched by a release, and no release may be counted as bad.
    EXPECT_EQ(services.GetCounts().acquired, services.GetCounts().released);
    EXPECT_EQ(services.GetCounts().badReleases, 0);
    // The call must leave all three request rectangles empty.
    EXPECT_TRUE(IsEmptyRect16(fixture.record.inRect) && IsEmptyRect16(fixture.record.outRect) &&
                IsEmptyRect16(fixture.record.maskRect));
  }
}

// Cancel, or Done after an edit that was undone: the output is the input in every mode.
TEST(TContinueCallTest, CancelAndUnchangedDoneGiveTheInputBack) {
  for (const TModeCase& c : AllModes()) {
    // 0 is neither Done nor Cancel, and it must be answered with the cancel result like Cancel.
    for (int32_t end : {TPluginUi::kCancel, TPluginUi::kDone, 0}) {
      SCOPED_TRACE(Describe(c) + " end " + std::to_string(end));
      const THostDocument document = MakeDocument(c, 40, 36);
      THostServices services;
      TRecordFixture fixture(document, services, Rect16{0, 0, 36, 40}, c.padding);
      TScriptedUi ui;
      ui.end = end;
      // Only the cancelling ends paint, and they paint the whole canvas, so output equal to the
      // input shows the edit was dropped. Done paints nothing, so nothing may differ.
      ui.edit = [end](TCanvasImage& canvas) {
        if (end != TPluginUi::kDone) PaintOpaque(canvas, canvas.image->Bounds(), 1, 2, 3);
      };
      EXPECT_EQ(TContinueCall::Run(fixture.record, ui), end == TPluginUi::kDone ? kResultNoError : kResultUserCancelled);
      int64_t differ = 0;
      for (int32_t y = 0; y < document.Height(); ++y) {
        // Compares the Width() * PixelBytes() bytes of each row from column 0; the row padding
        // after them is not compared.
        differ += std::memcmp(fixture.OutPixel(0, y), document.Pixel(0, y), document.Width() * document.PixelBytes()) != 0;
      }
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(services.GetCounts().acquired, services.GetCounts().released);
    }
  }
}

// What the editor receives: fully transparent pixels black with mask 0, partly transparent pixels with
// their colour and mask 0, opaque pixels with mask 255.
TEST(TContinueCallTest, CanvasMaskFollowsTheTransparency) {
  const TModeCase c{kModeRgb, true, 0};
  const THostDocument document = MakeDocument(c, 40, 32);
  // These are the levels the document was built with, in row-major order at index y * 40 + x.
  const std::vector<uint8_t> alpha = AlphaLevels(40, 32);
  THostServices services;
  TRecordFixture fixture(document, services, Rect16{0, 0, 32, 40}, 0);
  TScriptedUi ui;
  int64_t wrong = 0;
  ui.edit = [&](TCanvasImage& canvas) {
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        const uint8_t a = alpha[static_cast<size_t>(y) * 40 + x];
        const uint8_t* px = canvas.image->PixelPtr(x, y);
        const uint8_t* in = document.Pixel(x, y);
        // Fully transparent pixels must arrive black; all others keep the input's first three
        // bytes, its RGB samples.
        const bool colourOk = a == 0 ? (px[0] | px[1] | px[2]) == 0 : std::memcmp(px, in, 3) == 0;
        // Only alpha 255 gives mask 255; a partly transparent pixel gets 0, just like a fully
        // transparent one.
        wrong += !colourOk || canvas.mask->At(x, y) != (a == 255 ? 255 : 0);
      }
    }
  };
  // The UI's end stays kCancel and the result goes unchecked; only what the editor saw is tested.
  TContinueCall::Run(fixture.record, ui);
  EXPECT_EQ(ui.editorRuns, 1);
  EXPECT_EQ(wrong, 0);
}

// An area below 32 pixels in either direction is refused with a message and the cancel code before
// any conversion or dialog; 32 x 32 opens the dialog.
TEST(TContinueCallTest, AreaBelowMinimumIsRefusedBeforeTheDialog) {
  const struct {
    Rect16 rect;
    bool refused;
  } cases[] = {{Rect16{0, 0, 500, 31}, true}, {Rect16{0, 0, 31, 500}, true}, {Rect16{10, 10, 42, 42}, false}};
  for (const auto& c : cases) {
    for (int16_t mode : {kModeRgb, kModeRgb48, kModeIndexed}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " height " + std::to_string(c.rect.bottom - c.rect.top));
      // A 520 x 510 document leaves room for the 500-pixel areas.
      const THostDocument document = MakeDocument({mode, false, 0}, 520, 510);
      THostServices services;
      TRecordFixture fixture(document, services, c.rect, 0);
      TScriptedUi ui;
      const int16_t result = TContinueCall::Run(fixture.record, ui);
      if (c.refused) {
        EXPECT_EQ(result, kResultUserCancelled);
        ASSERT_EQ(ui.captions.size(), 1u);
        EXPECT_EQ(ui.captions[0], "Image area too small");
        EXPECT_EQ(ui.editorRuns, 0);
        // Zero acquisitions show that the size check runs before anything is asked of the host,
        // even for the indexed mode, which is otherwise refused for its mode.
        EXPECT_EQ(services.GetCounts().acquired, 0);
      } else {
        // An indexed document is no area too small: it is refused for its mode.
        EXPECT_EQ(ui.captions, mode == kModeIndexed ? std::vector<std::string>{TContinueCall::kModeCaption}
                                                    : std::vector<std::string>{});
        EXPECT_EQ(ui.editorRuns, mode == kModeIndexed ? 0 : 1);
      }
    }
  }
}

// A document the plug-in cannot convert (indexed, bitmap, 16-bit duotone, which the enable expression
// leaves out) or a host without the colour-space suite: -30900, no dialog, the output as the host gave
// it, the suite released.
TEST(TContinueCallTest, UnconvertibleDocumentsGetHostInsufficient) {
  const struct {
    int16_t mode;
    bool alpha;
    bool refuseSuite;
  } cases[] = {{kModeIndexed, false, false}, {kModeDuotone16, false, false}, {kModeDuotone16, true, false},
               {kModeGray, true, true},      {kModeRgb, true, true},         {kModeCmyk64, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    const THostDocument document = MakeDocument({c.mode, c.alpha, 0}, 48, 40);
    THostServices services;
    // The host denies the colour-space suite, so even convertible modes such as Gray, RGB and
    // CMYK64 must be refused.
    services.SetRefuseColorSpace(c.refuseSuite);
    TRecordFixture fixture(document, services, Rect16{0, 0, 40, 48}, 0);
    TScriptedUi ui;
    EXPECT_EQ(TContinueCall::Run(fixture.record, ui), kResultHostInsufficient);
    EXPECT_EQ(ui.editorRuns, 0);
    // It says why.
    EXPECT_EQ(ui.captions, std::vector<std::string>{TContinueCall::kModeCaption});
    EXPECT_EQ(ui.texts, std::vector<std::string>{c.refuseSuite ? TContinueCall::kNoConversionText
                                                               : TContinueCall::kUnsupportedModeText});
    // The output still holds only the kBlank fill, so nothing was written.
    EXPECT_TRUE(std::all_of(fixture.out.begin(), fixture.out.end(), [](uint8_t v) { return v == kBlank; }));
    EXPECT_EQ(services.GetCounts().acquired, services.GetCounts().released);
  }
}

// Plain tightly packed RGB is edited in the host's output buffer itself; padded rows get a copy.
TEST(TContinueCallTest, PlainRgbWorksInTheOutputBufferWhenRowsAreTight) {
  for (int32_t padding : {0, 5}) {
    const THostDocument document = MakeDocument({kModeRgb, false, 0}, 40, 40);
    THostServices services;
    TRecordFixture fixture(document, services, Rect16{0, 0, 40, 40}, padding);
    TScriptedUi ui;
    ui.end = TPluginUi::kDone;
    bool inOutput = false;
    // Compares the canvas's first row with the start of the fixture's output buffer. With padding
    // 5 the output rows do not match the canvas's tight layout, so a copy is expected.
    ui.edit = [&](TCanvasImage& canvas) { inOutput = canvas.image->RowPtr(0) == fixture.out.data(); };
    EXPECT_EQ(TContinueCall::Run(fixture.record, ui), kResultNoError);
    EXPECT_EQ(inOutput, padding == 0);
  }
}

// The host's rectangles and buffers are checked before anything is read.
TEST(TContinueCallTest, InconsistentHostDataIsRefused) {
  const THostDocument document = MakeDocument({kModeRgb, false, 0}, 40, 40);
  const struct {
    const char* name;
    std::function<void(FilterRecord&)> spoil;
  } cases[] = {
      {"filter rectangle beyond the input", [](FilterRecord& r) { r.filterRect = Rect16{0, 0, 41, 40}; }},
      {"no input", [](FilterRecord& r) { r.inData = nullptr; }},
      {"rows too short", [](FilterRecord& r) { r.outRowBytes = 100; }},
      {"empty area", [](FilterRecord& r) { r.filterRect = Rect16{5, 5, 5, 20}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THostServices services;
    TRecordFixture fixture(document, services, Rect16{0, 0, 40, 40}, 0);
    // The spoilt records are: a filter rectangle one row past the 40-row input; no input pointer;
    // output rows of 100 bytes where 40 RGB pixels need 120; and a rectangle whose top equals its
    // bottom.
    c.spoil(fixture.record);
    TScriptedUi ui;
    EXPECT_EQ(TContinueCall::Run(fixture.record, ui), kResultHostInsufficient);
    EXPECT_EQ(ui.editorRuns, 0);
  }
}
