/*
 * Shows the received canvas as a preview panel. The constructor builds a masked RGB image once,
 * and each paint draws it scaled to fit the view. The scaled bitmap is cached until the view is
 * resized. A row under the view states the canvas size and holds Done and Cancel. Pressing either
 * button stores the top-level window's screen rectangle, then lets the event go on to later
 * handlers.
 */
#include "plugin/ui/TCanvasPreviewContent.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/TSettingsStore.h"

// Both buttons share one handler, and it skips the event, so OK and Cancel still reach any handler
// after this panel.
wxBEGIN_EVENT_TABLE(TCanvasPreviewContent, wxPanel)
  EVT_BUTTON(wxID_OK, TCanvasPreviewContent::OnButton)
  EVT_BUTTON(wxID_CANCEL, TCanvasPreviewContent::OnButton)
wxEND_EVENT_TABLE()

namespace {

// The canvas pixels; those outside the mask mixed half and half with a grey checkerboard.
wxImage MaskedImage(const TCanvasImage& canvas) {
  const int32_t w = canvas.Width(), h = canvas.Height();
  // The image is at least 1 x 1, so an empty canvas still yields a wxImage. It is returned as is
  // when the canvas lacks pixels or a mask.
  wxImage image(std::max(w, 1), std::max(h, 1), false);
  if (!canvas.image || !canvas.mask || !image.IsOk()) return image;
  unsigned char* dest = image.GetData();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = canvas.image->RowPtr(y);
    const uint8_t* mask = canvas.mask->Row(y);
    for (int32_t x = 0; x < w; ++x, dest += 3) {
      // The squares are 8 x 8. For x = 9, y = 0, the sum 9/8 + 0 = 1 is odd, so the grey is 204;
      // for x = 3, y = 3 the sum is 0, so it is 153. A masked-out source value of 100 over 204
      // becomes (100 + 204) / 2 = 152.
      const int check = ((x / 8 + y / 8) & 1) ? 204 : 153;
      for (int c = 0; c < 3; ++c) dest[c] = mask[x] ? src[3 * x + c] : static_cast<unsigned char>((src[3 * x + c] + check) / 2);
    }
  }
  return image;
}

}  // namespace

TCanvasPreviewContent::TCanvasPreviewContent(wxWindow* parent, const TCanvasImage& canvas, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size), image_(MaskedImage(canvas)) {
  // A child window of its own does the painting, so the sizer can give it all the space left by
  // the button row.
  view_ = new wxWindow(this, wxID_ANY);
  // The paint background style is what wxAutoBufferedPaintDC expects; the paint handler clears the
  // area itself.
  view_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  view_->Bind(wxEVT_PAINT, &TCanvasPreviewContent::OnPaintCanvas, this);
  view_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Dropping the cached bitmap makes the next paint rescale to the new size; Skip lets the
    // default size handling run as well.
    scaled_ = wxBitmap();
    view_->Refresh();
    event.Skip();
  });

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxStaticText(this, wxID_ANY,
                                wxString::Format("Area received: %d x %d pixels", canvas.Width(), canvas.Height())),
               0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "Done"), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 6);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view_, 1, wxEXPAND | wxALL, 6);
  sizer->Add(buttons, 0, wxEXPAND);
  SetSizer(sizer);
}

void TCanvasPreviewContent::OnPaintCanvas(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(view_);
  dc.SetBackground(wxBrush(view_->GetBackgroundColour()));
  dc.Clear();
  const wxSize area = view_->GetClientSize();
  if (!image_.IsOk() || area.x <= 0 || area.y <= 0) return;
  if (!scaled_.IsOk()) {
    // The image fits inside the view and is never enlarged. A 400 x 300 image in a 200 x 200 view
    // gets min(1, 0.5, 0.667) = 0.5 and is drawn at 200 x 150.
    const double scale = std::min({1.0, double(area.x) / image_.GetWidth(), double(area.y) / image_.GetHeight()});
    const int w = std::max(1, int(image_.GetWidth() * scale)), h = std::max(1, int(image_.GetHeight() * scale));
    scaled_ = wxBitmap(image_.Scale(w, h, wxIMAGE_QUALITY_BILINEAR));
  }
  // The bitmap is centred: 200 x 150 in a 200 x 200 view is drawn from (0, 25).
  dc.DrawBitmap(scaled_, (area.x - scaled_.GetWidth()) / 2, (area.y - scaled_.GetHeight()) / 2);
}

void TCanvasPreviewContent::OnButton(wxCommandEvent& event) {
  // The placement is kept for the next use, whichever way the dialog ends.
  if (wxWindow* top = wxGetTopLevelParent(this)) {
    const wxRect r = top->GetScreenRect();
    TSettingsStore::WriteWindowPlacement(r.x, r.y, r.width, r.height, false);
  }
  // Skipping after the placement is stored lets the enclosing dialog's own OK or Cancel handling
  // still run.
  event.Skip();
}
