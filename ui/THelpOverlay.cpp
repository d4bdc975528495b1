/*
 * Shows a dialog of fixed size, painted with a darkened copy of a snapshot of the editor. HoverAt
 * finds the area under the pointer, measures its text and places the text box. OnPaint then copies
 * that area back at full brightness from the undarkened snapshot, frames it and draws the box. Any
 * mouse button release or wheel turn ends the modal loop with kEndCode, and so does a key release
 * once a key has been pressed inside the dialog. AlignPictureWith starts a 20 ms timer that moves
 * the dialog until its client origin lies on the given screen point; after that, OnMove moves the
 * editor's window along with it.
 */
#include "ui/THelpOverlay.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "ui/EmbeddedPictures.h"
#include "ui/ImageBridge.h"
#include "ui/Pictures.h"

namespace {

// Lowers the brightness by 30 through the program's own bitmap type. If the bitmap is invalid or
// the conversion fails, the unchanged picture is returned, so the overlay still shows something,
// only not darkened.
wxBitmap Darken(const wxBitmap& picture) {
  TBitmap3U8 pixels;
  if (!picture.IsOk() || !ImageFromToolkitImage(picture.ConvertToImage(), pixels)) return picture;
  pixels.AdjustBrightness(-30);
  const wxBitmap out = ImageToScreenBitmap(pixels);
  return out.IsOk() ? out : picture;
}

}  // namespace

THelpOverlay::THelpOverlay(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                           const wxBitmap& picture, const std::vector<THelpOverlayArea>& areas)
    : wxDialog(parent, kId, title, position, size, wxCAPTION | wxWANTS_CHARS),
      picture_(picture),
      darkened_(Darken(picture)),
      areas_(areas) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const wxBitmap icon = BitmapFromPng(kMainappPng, kMainappPngSize);
  if (icon.IsOk()) {
    wxIcon i;
    i.CopyFromBitmap(icon);
    SetIcon(i);
  }
  SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
  wxFont font = GetFont();
  // Enlarges the font by a fifth using integer arithmetic, so 9 points becomes 10. If Verdana
  // cannot be set, the dialog keeps its default font at its original size.
  const int points = font.GetPointSize() * 12 / 10;
  if (font.SetFaceName("Verdana")) {
    font.SetPointSize(points);
    SetFont(font);
  }
  // Equal minimum and maximum sizes keep the client area the size of the snapshot, so area
  // rectangles given in snapshot pixels stay valid.
  SetMinSize(size);
  SetMaxSize(size);

  Bind(wxEVT_PAINT, &THelpOverlay::OnPaint, this);
  Bind(wxEVT_MOTION, &THelpOverlay::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &THelpOverlay::OnMouseEnd, this);
  Bind(wxEVT_RIGHT_UP, &THelpOverlay::OnMouseEnd, this);
  Bind(wxEVT_MIDDLE_UP, &THelpOverlay::OnMouseEnd, this);
  Bind(wxEVT_AUX1_UP, &THelpOverlay::OnMouseEnd, this);
  Bind(wxEVT_AUX2_UP, &THelpOverlay::OnMouseEnd, this);
  Bind(wxEVT_MOUSEWHEEL, &THelpOverlay::OnMouseEnd, this);
  Bind(wxEVT_KEY_DOWN, &THelpOverlay::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &THelpOverlay::OnKeyUp, this);
  Bind(wxEVT_MOVE, &THelpOverlay::OnMove, this);
  alignTimer_.Bind(wxEVT_TIMER, &THelpOverlay::OnAlignTick, this);
}

// Resets the correction state; OnMove ignores moves while aligning_ is set, so the dialog's own
// corrective moves do not drag the editor.
void THelpOverlay::AlignPictureWith(wxPoint screen) {
  pictureOrigin_ = screen;
  aligned_ = true;
  aligning_ = true;
  correctedAt_ = -1;
  sinceAlignStart_.Start();
  alignTimer_.Start(20);
}

// Example: the target is (100,100) and the dialog shows at (105,130). The tick asks for a move by
// (-5,-30) and records both the spot and the time. The next ticks wait while the position is
// unchanged and under 300 ms have passed. Once the dialog reaches (100,100), the timer stops after
// it has stayed there at least 100 ms since the correction.
void THelpOverlay::OnAlignTick(wxTimerEvent&) {
  if (!IsShownOnScreen()) return;
  const long now = sinceAlignStart_.Time();
  const wxPoint shown = ClientToScreen(wxPoint(0, 0));
  // A correction takes effect when the window manager has moved the window: until the picture
  // has moved (or a while has passed) another one would add to it.
  if (correctedAt_ >= 0 && shown == correctedFrom_ && now - correctedAt_ < 300) return;
  if (shown == pictureOrigin_) {
    // Settled when it stays put for a moment.
    if (correctedAt_ < 0 || now - correctedAt_ >= 100) {
      alignTimer_.Stop();
      aligning_ = false;
    }
    return;
  }
  if (now > 3000) {
    // A window manager that keeps the overlay elsewhere: the window follows it from there.
    alignTimer_.Stop();
    aligning_ = false;
    pictureOrigin_ = shown;
    return;
  }
  correctedFrom_ = shown;
  correctedAt_ = now;
  Move(GetPosition() + (pictureOrigin_ - shown));
}

// Codes 0 to 3 pick a corner of the area pushed 3 pixels outward, so the box does not cover the
// frame drawn 2 pixels around the area; code 4 picks the centre.
wxPoint THelpOverlay::AnchorPoint(const wxRect& r, int32_t anchor) {
  const int left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
  switch (anchor) {
    case 1: return {right + 3, top - 3};
    case 2: return {left - 3, bottom + 3};
    case 3: return {right + 3, bottom + 3};
    case 4: return {(left + right) / 2, (top + bottom) / 2};
    default: return {left - 3, top - 3};
  }
}

wxPoint THelpOverlay::TextOrigin(wxPoint a, wxSize t, int32_t placement) {
  wxPoint p;
  switch (placement) {
    case 1: p = {a.x - t.x - 12, a.y + 12}; break;
    case 2: p = {a.x + 12, a.y - t.y - 12}; break;
    case 3: p = {a.x - t.x - 12, a.y - t.y - 12}; break;
    case 4: p = {a.x - t.x / 2 - 12, a.y - t.y / 2 - 12}; break;
    default: p = {a.x + 12, a.y + 12}; break;
  }
  // The 12-pixel offsets equal the inflation that OnPaint adds around the text, so for codes 0 to
  // 3 the painted box touches the anchor. The clamp keeps the text from starting above or left of
  // the client area.
  return {std::max(p.x, 0), std::max(p.y, 0)};
}

int32_t THelpOverlay::AreaAt(wxPoint p) const {
  for (size_t i = 0; i < areas_.size(); ++i)
    if (areas_[i].rect.Contains(p)) return static_cast<int32_t>(i);
  return -1;
}

void THelpOverlay::HoverAt(wxPoint p) {
  // While the pointer stays inside the current area, nothing is measured or repainted.
  if (hovered_ >= 0 && hoveredRect_.Contains(p)) return;
  const int32_t found = AreaAt(p);
  if (found < 0) {
    if (hovered_ >= 0) {
      hovered_ = -1;
      Refresh();
    }
    return;
  }
  const THelpOverlayArea& area = areas_[static_cast<size_t>(found)];
  hovered_ = found;
  hoveredRect_ = area.rect;
  hoveredText_ = area.text;
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  wxCoord tw = 0, th = 0;
  dc.GetMultiLineTextExtent(hoveredText_, &tw, &th);
  const wxPoint origin = TextOrigin(AnchorPoint(area.rect, area.anchor), wxSize(tw, th), area.placement);
  textRect_ = wxRect(origin, wxSize(tw, th));
  Refresh();
}

void THelpOverlay::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  if (darkened_.IsOk()) dc.DrawBitmap(darkened_, 0, 0);
  if (hovered_ < 0) return;
  // The frame is 2 pixels larger than the area, and exactly that rectangle is copied from the
  // undarkened picture, so the white border sits on bright pixels.
  const wxRect frame = wxRect(hoveredRect_).Inflate(2);
  if (picture_.IsOk()) {
    wxMemoryDC source(picture_);
    dc.Blit(frame.x, frame.y, frame.width, frame.height, &source, frame.x, frame.y);
  }
  dc.SetPen(wxPen(*wxWHITE, 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(frame);
  const wxRect box = wxRect(textRect_).Inflate(12);
  dc.GradientFillLinear(box, wxColour(245, 245, 245), wxColour(168, 168, 168), wxSOUTH);
  dc.SetPen(wxPen(wxColour(32, 32, 32), 1));
  dc.DrawRectangle(box);
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxColour(32, 32, 32));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawLabel(hoveredText_, textRect_, wxALIGN_LEFT | wxALIGN_TOP);
}

void THelpOverlay::OnMotion(wxMouseEvent& event) { HoverAt(event.GetPosition()); }

void THelpOverlay::OnMouseEnd(wxMouseEvent&) {
  if (IsModal()) EndModal(kEndCode);
}

// ignoreKeyUp_ starts true, so the release of keys pressed before the overlay opened is ignored.
// Only a key that goes down inside the overlay can end it on release.
void THelpOverlay::OnKeyDown(wxKeyEvent&) { ignoreKeyUp_ = false; }

void THelpOverlay::OnKeyUp(wxKeyEvent&) {
  if (ignoreKeyUp_) return;
  if (IsModal()) EndModal(kEndCode);
}

void THelpOverlay::OnMove(wxMoveEvent& event) {
  event.Skip();
  // The editor's window follows, so it is where the picture shows it when help ends.
  wxWindow* top = wxGetTopLevelParent(GetParent());
  // Without aligned_, the editor simply takes the overlay's position. Once aligned, only the shift
  // of the client origin from pictureOrigin_ is applied to the editor, and pictureOrigin_ follows,
  // so a second event for the same move does nothing.
  if (!top || top == this || aligning_) return;
  if (!aligned_) {
    if (top->GetPosition() != GetPosition()) top->Move(GetPosition());
    return;
  }
  const wxPoint moved = ClientToScreen(wxPoint(0, 0)) - pictureOrigin_;
  if (moved == wxPoint(0, 0)) return;
  pictureOrigin_ += moved;
  top->Move(top->GetPosition() + moved);
}
