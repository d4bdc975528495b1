#pragma once
// Builds a canvas from rows of packed RGB pixels (3 * width bytes per row), optionally working in
// the caller's own buffers.
#include <cstdint>

#include "core/engine/TCanvasImage.h"

// - When source and destination rows are both given and differ, the source rows are copied into the
//   destination rows first.
// - When the destination rows are given, differ from the source and are tightly packed
//   (destStride == 3 * width), the image works directly in them. Otherwise the image gets its own
//   buffer, filled with the destination rows when given, else with the fill colour.
// - When maskBuffer is given with maskStride == width, the mask works directly in it: every pixel
//   whose mask sample is 0 becomes the fill colour, and every mask sample other than 255 becomes 0.
//   Otherwise the mask gets its own buffer filled with maskFill.
// Returns false when memory runs out; the canvas is then left without image and mask. Buffers of the
// caller must outlive the canvas.
bool InitCanvasImage(TCanvasImage& canvas, int32_t width, int32_t height, const uint8_t* sourceRows,
                     int32_t sourceStride, uint8_t* destRows, int32_t destStride, uint8_t fillR, uint8_t fillG,
                     uint8_t fillB, uint8_t* maskBuffer, int32_t maskStride, uint8_t maskFill);
