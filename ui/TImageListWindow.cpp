/*
 * Shows a row of seed thumbnails that scrolls sideways, each scaled to a common height and laid
 * out left to right with margin_ pixels between them. The list keeps only the image pointers it is
 * given, beside the thumbnails and captions. Every change to the items calls Resize so the virtual
 * width and scroll rate match the thumbnails. A click maps through HitTest to an index and is
 * reported to the observer as (control id, new index, old index).
 */
#include "ui/TImageListWindow.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "ui/ImageBridge.h"

TImageListWindow::TImageListWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer, int height)
    : observer_(observer) {
  // Set before Create so the buffered painting in OnPaint draws over the whole background.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxSize(-1, height), wxHSCROLL);
  int s = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
  if (s <= 0) s = 18;
  // With a scrollbar of s = 18 pixels, the margin is 4 + 9 = 13. A height of 100 then gives
  // thumbnails 74 high, at most 148 wide, and a virtual height of 82, leaving room for the
  // scrollbar. A height too small for two margins is raised to 2 × margin + 4 × s.
  margin_ = s / 4 + (s + 1) / 2;
  if (2 * margin_ >= height) height = 2 * margin_ + 4 * s;
  thumbHeight_ = height - 2 * margin_;
  maxThumbWidth_ = 2 * thumbHeight_;
  SetMinSize(wxSize(height, height));
  virtualHeight_ = height - s;
  SetVirtualSize(2 * height - 2 * margin_, height - s);
  SetScrollRate(1, 1);
  Bind(wxEVT_PAINT, &TImageListWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &TImageListWindow::OnLeftDown, this);
  Bind(wxEVT_RIGHT_DOWN, &TImageListWindow::OnRightDown, this);
  Refresh(false);
}

wxBitmap TImageListWindow::MakeThumbnail(const TBitmap3U8* image) const {
  if (!image || !image->HasPixels() || image->GetWidth() <= 0 || image->GetHeight() <= 0) return wxBitmap();
  const int64_t iw = image->GetWidth(), ih = image->GetHeight();
  // 64-bit arithmetic keeps thumbHeight_ × width from overflowing. Example: with thumbHeight_ 74,
  // an 800 × 600 image becomes 98 × 74. A 1000 × 100 image would be 740 wide, so it is capped at
  // 148 × 14. Neither side goes below 2.
  int64_t w = thumbHeight_ * iw / ih, h = thumbHeight_;
  if (w > maxThumbWidth_) {
    w = maxThumbWidth_;
    h = maxThumbWidth_ * ih / iw;
  }
  w = std::max<int64_t>(w, 2);
  h = std::max<int64_t>(h, 2);
  const wxImage full = ImageAsToolkitImage(const_cast<TBitmap3U8&>(*image));
  if (!full.IsOk()) return wxBitmap();
  const wxImage scaled = full.Scale(static_cast<int>(w), static_cast<int>(h), wxIMAGE_QUALITY_NORMAL);
  return scaled.IsOk() ? wxBitmap(scaled, 24) : wxBitmap();
}

void TImageListWindow::Resize() {
  virtualWidth_ = margin_;
  for (const Item& item : items_) virtualWidth_ += item.thumbnail.GetWidth() + margin_;
  SetVirtualSize(virtualWidth_, virtualHeight_);
  // The scroll step is about an eighth of the average item width: three 98-pixel thumbnails with
  // margin 13 give a width of 346, and 346 / 3 / 8 = 14 pixels per scroll unit.
  rateX_ = std::max(1, virtualWidth_ / std::max<int32_t>(1, Count()) / 8);
  SetScrollRate(rateX_, 1);
}

int32_t TImageListWindow::ItemStart(int32_t index) const {
  int32_t x = margin_;
  for (int32_t i = 0; i < index && i < Count(); ++i) x += items_[i].thumbnail.GetWidth() + margin_;
  return x;
}

int32_t TImageListWindow::HitTest(int32_t x) const {
  int32_t start = margin_;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t width = items_[i].thumbnail.GetWidth();
    // The border between items lies half a margin past a thumbnail's right edge. A point in the
    // leading margin counts as the first item, and a point past the last item returns -1.
    if (x < start + width + margin_ / 2) return i;
    start += width + margin_;
  }
  return -1;
}

int32_t TImageListWindow::AddItem(const TBitmap3U8* image, int32_t index) {
  wxBitmap thumbnail = MakeThumbnail(image);
  if (!thumbnail.IsOk()) return -1;
  if (index < 0 || index > Count()) index = Count();
  items_.insert(items_.begin() + index, Item{image, thumbnail, wxString()});
  // Keeps the same image selected when an item is inserted at or before it; with no selection, -1
  // stays -1.
  if (selected_ >= index) ++selected_;
  Resize();
  Refresh(false);
  return index;
}

bool TImageListWindow::UpdateItem(const TBitmap3U8* image, int32_t index, bool makeVisible) {
  if (index < 0 || index >= Count()) return false;
  wxBitmap thumbnail = MakeThumbnail(image);
  if (!thumbnail.IsOk()) return false;
  items_[index].image = image;
  items_[index].thumbnail = thumbnail;
  Resize();
  if (makeVisible) ScrollIntoView(index);
  Refresh(false);
  return true;
}

bool TImageListWindow::Select(int32_t index, bool makeVisible) {
  if (index >= Count()) return false;
  selected_ = index < 0 ? -1 : index;
  if (makeVisible && selected_ >= 0) ScrollIntoView(selected_);
  Refresh(false);
  return true;
}

bool TImageListWindow::RemoveItem(int32_t index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  // After a removal, the item that took the removed index is selected, or the new last item if the
  // removed one was last.
  if (items_.empty()) selected_ = -1;
  else if (index >= Count()) selected_ = Count() - 1;
  else selected_ = index;
  Resize();
  if (selected_ >= 0) Select(selected_, true);
  Refresh(false);
  return true;
}

bool TImageListWindow::SetCaption(int32_t index, const wxString& caption) {
  if (index < 0 || index >= Count()) return false;
  items_[index].caption = caption;
  Refresh(false);
  return true;
}

void TImageListWindow::ScrollIntoView(int32_t index) {
  const int32_t start = ItemStart(index);
  const int32_t end = start + items_[index].thumbnail.GetWidth();
  const wxPoint view = CalcUnscrolledPosition(wxPoint(0, 0));
  const int32_t clientW = GetClientSize().x;
  // Scroll takes positions in units of rateX_, so pixel targets are divided by it. Going left
  // leaves about half a margin before the item; going right leaves a margin after it.
  if (start < view.x) Scroll(std::max(0, (start - margin_ / 2 - 1) / rateX_), -1);
  else if (end >= view.x + clientW) Scroll(std::max(0, (margin_ + end - clientW + 1) / rateX_), -1);
}

void TImageListWindow::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  const int32_t hit = HitTest(CalcUnscrolledPosition(event.GetPosition()).x);
  if (hit < 0) {
    // A click beside the items reports -1 as the new index and leaves the selection unchanged; a
    // click on the already selected item reports nothing.
    if (observer_) observer_->Notify(GetId(), -1, selected_);
    return;
  }
  if (hit == selected_) return;
  const int32_t old = selected_;
  Select(hit, true);
  if (observer_) observer_->Notify(GetId(), hit, old);
}

void TImageListWindow::OnRightDown(wxMouseEvent& event) {
  // Selects as a left click does; the context menu event follows.
  OnLeftDown(event);
}

void TImageListWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.GradientFillLinear(wxRect(client), wxColour(86, 86, 86), wxColour(0, 0, 0), wxDOWN);
  const int32_t viewX = CalcUnscrolledPosition(wxPoint(0, 0)).x;
  if (items_.empty()) {
    wxFont font = GetFont();
    const wxSize measured = dc.GetTextExtent("Click to Add a Seed Image");
    if (font.SetFaceName("Verdana")) dc.SetFont(font);
    else dc.SetFont(GetFont());
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText("Click to Add a Seed Image...", client.x / 2 - measured.x / 2, client.y / 2 - measured.y / 2);
    return;
  }
  int32_t x = margin_;
  for (int32_t i = 0; i < Count(); ++i) {
    const wxBitmap& thumb = items_[i].thumbnail;
    const int32_t sx = x - viewX;
    // Draws only the items that reach into the client area, counting a margin on each side.
    if (sx + thumb.GetWidth() + margin_ >= 0 && sx - margin_ <= client.x) {
      const int32_t y = (client.y - thumb.GetHeight()) / 2;
      if (i == selected_) {
        const int32_t pad = margin_ / 4 + 2;
        dc.GradientFillLinear(wxRect(sx - pad, y - pad, thumb.GetWidth() + margin_ / 2 + 4,
                                     thumb.GetHeight() + margin_ / 2 + 4),
                              wxColour(231, 231, 231), wxColour(171, 171, 171), wxDOWN);
      }
      dc.DrawBitmap(thumb, sx, y);
      const wxString& caption = items_[i].caption;
      if (!caption.empty()) {
        dc.SetFont(GetFont().Smaller());
        const wxSize text = dc.GetTextExtent(caption);
        // The caption sits on a black band along the bottom of the thumbnail. The clip keeps long
        // captions from spilling past the thumbnail's width.
        const int32_t ty = y + thumb.GetHeight() - text.y - 1;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 0, 0)));
        dc.DrawRectangle(sx, ty - 1, std::min(thumb.GetWidth(), text.x + 4), text.y + 2);
        dc.SetClippingRegion(sx, ty - 1, thumb.GetWidth(), text.y + 2);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(caption, sx + 2, ty);
        dc.DestroyClippingRegion();
      }
    }
    x += thumb.GetWidth() + margin_;
  }
}
