/*
 * Stateless helpers for the seed dialogs' image windows: FitInside and CentreIn place the image,
 * ScaledBitmap and ImageBitmap turn a TBitmap3U8 into a wxBitmap, and the DC helpers paint the
 * background, the hint and the outlines. A window sizes with FitInside, centres with CentreIn, and
 * builds the bitmap once for that size.
 */
#include "core/seed/dialogs/SeedDialogDrawing.h"

#include <algorithm>
#include <cstring>
#include <random>

#include <wx/image.h>
#include <wx/pen.h>

namespace seeddialogs {

// Fits by width first and falls back to height: a 200 x 400 image in a 300 x 300 area first gives
// 300 x 600, which is too tall, so the result is 150 x 300. An image with no size gives a minSide
// square.
wxSize FitInside(int32_t iw, int32_t ih, wxSize area, int32_t minSide) {
  if (iw <= 0 || ih <= 0) return wxSize(minSide, minSide);
  // The products are in 64 bits so aw * ih cannot overflow int; a zero or negative area counts as
  // 1.
  const int64_t aw = std::max(area.x, 1), ah = std::max(area.y, 1);
  int64_t w = aw, h = aw * ih / iw;
  if (h > ah) {
    h = ah;
    w = ah * iw / ih;
  }
  return wxSize(static_cast<int>(std::max<int64_t>(w, minSide)), static_cast<int>(std::max<int64_t>(h, minSide)));
}

wxPoint CentreIn(wxSize area, wxSize size, int32_t margin) {
  return wxPoint((area.x - size.x) / 2 + margin, (area.y - size.y) / 2 + margin);
}

wxBitmap ImageBitmap(const TBitmap3U8& image) {
  if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return wxBitmap();
  wxImage out(image.GetWidth(), image.GetHeight(), false);
  if (!out.IsOk()) return wxBitmap();
  const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * 3;
  unsigned char* dest = out.GetData();
  // Copies row by row through RowPtr into wxImage's packed RGB buffer of width * 3 bytes per row.
  for (int32_t y = 0; y < image.GetHeight(); ++y) std::memcpy(dest + y * rowBytes, image.RowPtr(y), rowBytes);
  return wxBitmap(out, 24);
}

wxBitmap ScaledBitmap(const TBitmap3U8& image, int32_t width, int32_t height) {
  if (!image.HasPixels() || width <= 0 || height <= 0) return wxBitmap();
  TBitmap3U8 scaled;
  // If either creating the target or resizing into it fails, the result is an invalid bitmap.
  if (!scaled.Create(width, height, 255) || !scaled.ResizeTo(width, height, image)) return wxBitmap();
  return ImageBitmap(scaled);
}

int32_t AverageBrightness(const TBitmap3U8& image) {
  const int32_t w = image.GetWidth(), h = image.GetHeight();
  if (!image.HasPixels() || w <= 0 || h <= 0) return 0;
  const int64_t pixels = static_cast<int64_t>(w) * h;
  // Sample count: 800,000 pixels give 80, 10,000 give 1 (raised to 36), and 4,000,000 give 400
  // (cut to 100). The generator is seeded with the pixel count, so images of the same size sample
  // the same pixels.
  const int64_t count = std::clamp<int64_t>(pixels / 10000, 36, 100);
  std::mt19937 random(static_cast<uint32_t>(pixels));
  std::uniform_int_distribution<int32_t> xs(0, w - 1), ys(0, h - 1);
  int64_t sum[3] = {0, 0, 0};
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* p = image.PixelPtr(xs(random), ys(random));
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
  }
  // Each channel's sum is divided by count before the three are averaged, and each division
  // truncates.
  return static_cast<int32_t>((sum[0] / count + sum[1] / count + sum[2] / count) / 3);
}

void FillBackground(wxDC& dc, wxSize client) {
  dc.GradientFillLinear(wxRect(client), wxColour(0, 0, 0), wxColour(54, 54, 54), wxSOUTH);
}

void DrawHint(wxDC& dc, wxSize client, const wxString& text) {
  const wxSize t = dc.GetTextExtent(text);
  const wxPoint at((client.x - t.x) / 2, (client.y - t.y) / 2);
  dc.SetPen(wxPen(wxColour(208, 208, 208), 1));
  dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
  dc.DrawRectangle(at.x - 6, at.y - 6, t.x + 12, t.y + 12);
  dc.SetTextForeground(*wxWHITE);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(text, at);
}

void DrawDualOutline(wxDC& dc, const wxPoint* points, int32_t count) {
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
  dc.DrawPolygon(count, points);
  dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
  dc.DrawPolygon(count, points);
}

}  // namespace seeddialogs
