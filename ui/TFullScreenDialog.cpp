/*
 * Shows a borrowed bitmap full screen on the parent's monitor, drawn once or as a repeating grid
 * depending on the tiling mode. A button press captures the mouse and records where it happened.
 * Motion with a button held sets the drag offset that FirstCopy uses to place the copies, then
 * repaints. Releasing a button, turning the wheel, or releasing a key whose press reached the
 * dialog calls Finish. Finish releases the capture and either ends the modal loop with kDone or
 * hides the dialog.
 */
#include "ui/TFullScreenDialog.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"

namespace {

// The remainder is always in 0..n-1, even for a negative v (e.g. Mod(-3, 5) = 2); n must be
// positive.
int Mod(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

TFullScreenDialog::TFullScreenDialog(const wxBitmap& picture, int tiling, wxWindow* parent, wxWindowID id)
    : picture_(picture), tiling_(std::clamp(tiling, 0, 3)) {
  // The monitor of the window it was opened from. A window that may not be resized keeps the
  // size it had (the window manager is told its minimum and maximum), so the style allows it.
  const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
  // Falls back to monitor 0 when there is no parent or its monitor is not found.
  const wxRect monitor = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
  Create(parent, id, "Canvas Full Screen Tiling", monitor.GetPosition(), monitor.GetSize(),
         wxCAPTION | wxRESIZE_BORDER | wxWANTS_CHARS);
  const wxBitmap icon = BitmapFromPng(kMainappPng, kMainappPngSize);
  if (icon.IsOk()) {
    wxIcon windowIcon;
    windowIcon.CopyFromBitmap(icon);
    SetIcon(windowIcon);
  }
  // The tiles are drawn on a window inside that takes the keyboard focus: a dialog with nothing
  // in it that can hold the focus gets no keys.
  view_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
  view_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view_, 1, wxEXPAND);
  SetSizer(sizer);
  if (tiling_ != 0) view_->SetCursor(OpenHandCursor());
  view_->Bind(wxEVT_PAINT, &TFullScreenDialog::OnPaint, this);
  // Bound on both the dialog and the view, so the handlers run whichever of the two receives the
  // event.
  for (wxWindow* w : {static_cast<wxWindow*>(this), view_}) {
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
      w->Bind(type, &TFullScreenDialog::OnButtonDown, this);
    for (auto type : {wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_MIDDLE_UP}) w->Bind(type, &TFullScreenDialog::OnButtonUp, this);
    w->Bind(wxEVT_MOTION, &TFullScreenDialog::OnMotion, this);
    w->Bind(wxEVT_MOUSEWHEEL, &TFullScreenDialog::OnWheel, this);
    w->Bind(wxEVT_KEY_DOWN, &TFullScreenDialog::OnKeyDown, this);
    w->Bind(wxEVT_KEY_UP, &TFullScreenDialog::OnKeyUp, this);
    w->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TFullScreenDialog::OnCaptureLost, this);
  }
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
    event.Skip();
    // The focus moves to the view after the default initialisation, so key events arrive there.
    view_->SetFocus();
  });
  ShowFullScreen(true, wxFULLSCREEN_ALL);
}

TFullScreenDialog::~TFullScreenDialog() {
  // Releases the capture if the dialog is destroyed while a button is still held.
  if (HasCapture()) ReleaseMouse();
}

int TFullScreenDialog::FirstCopy(int client, int picture, int offset) {
  // A size of zero or less is treated as 1, so Mod never takes a zero divisor.
  picture = std::max(1, picture);
  // Example: client 1000, picture 300, offset 0 gives 100/2 + 0 - 300 = -250. The copies then sit
  // at -250, 50, 350, 650 and 950, leaving 50 pixels over at each side. The result lies between
  // -picture and 0, so the first copy starts at or before the edge.
  int first = Mod(client, picture) / 2 + Mod(offset, picture) - picture;
  if (first > 0) first -= picture;
  return first;
}

void TFullScreenDialog::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(view_);
  const wxSize client = view_->GetClientSize();
  // With both-way tiling the copies cover the whole client area, so the gradient background is
  // skipped.
  if (tiling_ != 3 || !picture_.IsOk()) {
    const wxRect top(0, 0, client.x, client.y / 2), bottom(0, client.y / 2, client.x, client.y - client.y / 2);
    dc.GradientFillLinear(top, wxColour(46, 46, 46), *wxBLACK, wxDOWN);
    dc.GradientFillLinear(bottom, *wxBLACK, wxColour(46, 46, 46), wxDOWN);
  }
  if (!picture_.IsOk()) return;
  const int bw = std::max(1, picture_.GetWidth()), bh = std::max(1, picture_.GetHeight());
  const bool columns = tiling_ == 1 || tiling_ == 3, rows = tiling_ == 2 || tiling_ == 3;
  // On an untiled axis the picture is centred once, and the end limit x0 + 1 lets the loop draw a
  // single copy.
  const int x0 = columns ? FirstCopy(client.x, bw, offset_.x) : (client.x - bw) / 2;
  const int y0 = rows ? FirstCopy(client.y, bh, offset_.y) : (client.y - bh) / 2;
  const int x1 = columns ? client.x : x0 + 1;
  const int y1 = rows ? client.y : y0 + 1;
  for (int y = y0; y < y1; y += bh)
    for (int x = x0; x < x1; x += bw) dc.DrawBitmap(picture_, x, y);
}

void TFullScreenDialog::Finish() {
  if (HasCapture()) ReleaseMouse();
  if (IsModal()) EndModal(kDone);
  else Hide();
}

void TFullScreenDialog::OnButtonDown(wxMouseEvent& event) {
  if (!HasCapture()) CaptureMouse();
  press_ = event.GetPosition();
}

void TFullScreenDialog::OnMotion(wxMouseEvent& event) {
  // press_.x is -1 when capture was lost or no press has happened yet. Tiling 0 ignores drags, so
  // the single centred picture stays put.
  if (press_.x == -1 || !event.ButtonIsDown(wxMOUSE_BTN_ANY) || tiling_ == 0) return;
  // The offset is measured from the press point, not added to the previous offset.
  offset_ = event.GetPosition() - press_;
  view_->Refresh(false);
}

void TFullScreenDialog::OnButtonUp(wxMouseEvent&) { Finish(); }

void TFullScreenDialog::OnWheel(wxMouseEvent&) { Finish(); }

// ignoreKeyRelease_ starts out true, so a key release without a key press seen by this dialog does
// not finish it.
void TFullScreenDialog::OnKeyDown(wxKeyEvent&) { ignoreKeyRelease_ = false; }

void TFullScreenDialog::OnKeyUp(wxKeyEvent&) {
  if (!ignoreKeyRelease_) Finish();
}

// Forgetting the press stops motion from moving the tiles until the next press.
void TFullScreenDialog::OnCaptureLost(wxMouseCaptureLostEvent&) { press_ = wxPoint(-1, -1); }
