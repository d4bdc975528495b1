#pragma once
// The seed list: a horizontal strip of thumbnails, one per seed in seed order, with the
// selected one framed. Clicks (left or right) are reported to the observer as Notify(id, new index, old index).
// It keeps its own thumbnails and borrows the seed images; it never changes a seed.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include "core/engine/TGenericObserver.h"
#include "core/image/TBitmap3U8.h"

class TImageListWindow : public wxScrolledWindow {
public:
  TImageListWindow(wxWindow* parent, wxWindowID id, TGenericObserver* observer, int height);

  // Inserts a thumbnail of `image` at `index` (-1 appends); returns the index used, -1 when the
  // thumbnail could not be made.
  int32_t AddItem(const TBitmap3U8* image, int32_t index);
  bool UpdateItem(const TBitmap3U8* image, int32_t index, bool makeVisible);
  bool Select(int32_t index, bool makeVisible);
  bool RemoveItem(int32_t index);
  // A line drawn over the foot of the item's thumbnail (the seed's map roles); empty for none.
  bool SetCaption(int32_t index, const wxString& caption);
  wxString Caption(int32_t index) const { return index >= 0 && index < Count() ? items_[index].caption : wxString(); }
  int32_t Selected() const { return selected_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  int32_t Margin() const { return margin_; }
  int32_t ThumbnailHeight() const { return thumbHeight_; }
  wxSize ThumbnailSize(int32_t index) const { return items_[index].thumbnail.GetSize(); }
  const wxBitmap& Thumbnail(int32_t index) const { return items_[index].thumbnail; }
  // Unscrolled x where item `index` starts.
  int32_t ItemStart(int32_t index) const;
  // Item under an unscrolled x, -1 when none.
  int32_t HitTest(int32_t x) const;

private:
  struct Item {
    const TBitmap3U8* image;
    wxBitmap thumbnail;
    wxString caption;
  };

  wxBitmap MakeThumbnail(const TBitmap3U8* image) const;
  void Resize();
  void ScrollIntoView(int32_t index);

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);

  TGenericObserver* observer_;
  std::vector<Item> items_;
  int32_t selected_ = -1;
  int32_t margin_ = 0;
  int32_t thumbHeight_ = 0;
  int32_t maxThumbWidth_ = 0;
  int32_t virtualWidth_ = 0;
  int32_t virtualHeight_ = 0;
  int32_t rateX_ = 1;
};
