#pragma once
// Keeps the canvas around a generated rectangle byte for byte while the rectangle still joins it
// without a seam.
//
// Pasting blends new content into the known pixels around the rectangle. save() keeps those
// pixels beforehand. apply() then takes, for each side, the change D of the pixels just outside
// the side (saved minus current), adds a smooth extension of D to the inside near the side and
// puts the saved pixels back. The extension equals D on the first inside row (so the step from
// the untouched outside into the rectangle is the step the generated content had there) and fades
// to nothing at the band depth; at depth d it is D averaged over 2d + 1 positions along the side,
// so fine differences die out within a few pixels while broad offsets fade slowly, a cheap stand-
// in for the harmonic (membrane) interpolation of D. Near a corner the sides' extensions are
// mixed with weights that keep each side exact on its own first row.
//
// A seam that ran outside the rectangle leaves content of the seed there, which the restore takes
// away again; D then holds the difference of two contents rather than an offset. Added as it is, it
// would carry that difference into the rectangle as a colour neither side has (moss beyond the
// side turns the grey stones inside lilac). So each pixel only follows the part of the extension
// that points from its own colour to the saved outside colour (averaged over the same positions
// as D), and no further than that colour: it ends between the two.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/TBitmap3.h"

class TBoundaryMembrane {
public:
  // Sides, in the order of every per-side array.
  enum { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

  TBoundaryMembrane();
  ~TBoundaryMembrane();
  TBoundaryMembrane(const TBoundaryMembrane&) = delete;
  TBoundaryMembrane& operator=(const TBoundaryMembrane&) = delete;

  // Saves the pixels of canvas outside rect that lie within reachX columns or reachY rows of it,
  // and the line just outside each side. Beyond a canvas edge the ring continues at the opposite
  // edge where tiling wraps (2 horizontal, 1 vertical) and ends otherwise; a side with nothing
  // beyond it (canvas edge without wrap, or rect spanning a wrapping canvas) takes no part.
  // rect must lie inside the canvas and be non-empty. False, with nothing saved, for bad
  // arguments or when memory runs out.
  bool save(const TBitmap3& canvas, const TRect& rect, int32_t reachX, int32_t reachY, uint32_t tiling);
  // Moves the inside of rect within bandX columns of the left and right side and bandY rows of
  // the top and bottom side (each at most half the rect's size, at least 1; 0 moves nothing) by
  // the extension of each side's change, as far as it leads towards the saved outside colour, then
  // restores the saved pixels. canvas is the one given to save, of the same size and sample type.
  void apply(TBitmap3& canvas, int32_t bandX, int32_t bandY);
  // Restores the saved pixels outside rect only.
  void restore(TBitmap3& canvas) const;
  // Forgets the saved state (buffers are kept).
  void clear() { saved_ = false; }

  bool isSaved() const { return saved_; }
  bool sideActive(int side) const { return saved_ && active_[side]; }
  const TRect& savedRect() const { return rect_; }

private:
  struct TStrip {
    std::unique_ptr<TBitmap3> image;
    TPoint origin;  // canvas position of its top-left pixel, before wrapping
    bool used = false;
  };

  // Length of a side and the canvas position of its i-th outside pixel (before wrapping).
  int32_t sideLength(int side) const;
  TPoint outsidePixel(int side, int32_t i) const;
  bool saveStrip(TStrip& strip, const TBitmap3& canvas, const TRect& area);
  template <typename T>
  void measure(const TBitmap3& canvas);
  template <typename T>
  void correct(TBitmap3& canvas, const int32_t bands[4]);

  bool saved_ = false;
  TRect rect_;
  int32_t canvasWidth_ = 0, canvasHeight_ = 0;
  TSampleType sampleType_ = kSampleU8;
  bool active_[4] = {false, false, false, false};
  TStrip strips_[4];  // the ring: top and bottom with the corners, left and right beside rect
  TStrip lines_[4];   // the pixels just outside each side
  std::vector<double> prefix_[4];  // per side: running sums of the change, 3 channels interleaved
  std::vector<double> savedPrefix_[4];  // per side: running sums of the saved line, likewise
};
