#pragma once
// The pattern grid dialog's image area: the seed's equalised image with one repeat cell and
// the grid it implies. Dragging with the left mouse button draws a new cell.
//
// A cell is left, top, right, bottom in image pixels; a direction without a period spans
// 0 .. extent + 1.
#include <cstdint>
#include <functional>
#include <utility>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "core/image/TBitmap3U8.h"

class TGridSelectWindow : public wxWindow {
public:
  static constexpr int32_t kMargin = 8;
  static constexpr int32_t kMinGridStep = 16;  // grid lines closer than this are left out

  // image (not owned) outlives the window.
  TGridSelectWindow(wxWindow* parent, wxWindowID id, const TBitmap3U8& image, const float cell[4]);

  // A new working cell (the reset): the hint goes.
  void SetCell(const float cell[4]);
  const float* Cell() const { return cell_; }
  // Called when a drag has ended with a new cell.
  void SetOnCellDragged(std::function<void()> callback) { onCellDragged_ = std::move(callback); }
  bool HintShown() const { return hint_; }
  uint8_t GridGrey() const { return gridGrey_; }
  wxRect DisplayRect() const { return wxRect(origin_, displaySize_); }

  // The cell a drag describes: anchor and pointer relative to the display origin (already
  // clamped to 0 .. display size + 1), display and image sizes.
  static void CellFromDrag(wxPoint anchor, wxPoint pointer, wxSize display, wxSize image, float cell[4]);
  // Whether the cell has a period in both directions that fits the image (else the hint shows).
  static bool CellFits(const float cell[4], int32_t width, int32_t height);

private:
  void Relayout();
  wxPoint ClampToDisplay(wxPoint window) const;
  void UpdateFromPointer(wxPoint window);

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  const TBitmap3U8& image_;
  float cell_[4];
  wxBitmap display_;
  wxPoint origin_;
  wxSize displaySize_;
  wxPoint anchor_{-1, -1};
  uint8_t gridGrey_ = 32;
  bool hint_ = false;
  std::function<void()> onCellDragged_;
};
