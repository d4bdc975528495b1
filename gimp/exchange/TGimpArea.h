#pragma once
// The layer area the editor works on, in 8-bit RGB (with alpha when the layer has it) as the host
// reads it, and the way back: which pixels the editor changed. The canvas gets the area as the
// plug-in dialog always does: pixels without any opacity arrive black, partly transparent pixels
// keep their colour, and only opaque pixels count as known content. A pixel is changed when its
// colour or its mask differs from what the canvas started with; every other pixel keeps the
// layer's own value, at its own precision.
#include <cstdint>
#include <memory>

#include "core/engine/TCanvasImage.h"

class TGimpArea {
public:
  // Allocates the start copy of a width x height area; false when memory runs out or the size is
  // not positive.
  bool Init(int32_t width, int32_t height, bool alpha);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool HasAlpha() const { return alpha_; }
  // 3 (RGB) or 4 (RGBA) bytes per pixel in the host's rows.
  int32_t PixelBytes() const { return alpha_ ? 4 : 3; }

  // Takes row y of the area as the host read it: width pixels of PixelBytes() bytes.
  void SetRow(int32_t y, const uint8_t* hostRow);
  // Builds the canvas over the start copy; the canvas keeps pointers into this area, which must
  // outlive it. False when memory runs out.
  bool BuildCanvas(TCanvasImage& canvas);

  // Row y after editing, in the host's layout (alpha = the canvas mask), and per pixel whether the
  // editor changed it (1) or not (0). Returns whether any pixel of the row changed.
  bool ChangedRow(const TCanvasImage& canvas, int32_t y, uint8_t* hostRow, uint8_t* changed) const;

private:
  int32_t width_ = 0, height_ = 0;
  bool alpha_ = false;
  std::unique_ptr<uint8_t[]> rgb_;    // the start colours, 3 * width * height
  std::unique_ptr<uint8_t[]> start_;  // the start alpha, width * height (with alpha only)
  std::unique_ptr<uint8_t[]> mask_;   // the canvas mask works in it (with alpha only)
};
