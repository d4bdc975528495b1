#pragma once
// The canvas's companion maps between the editor and a generation: the maps become the starting
// content of the generation's planes and the planes' result becomes the new maps; a map also
// gives an 8-bit picture to show.
#include <cstdint>
#include <vector>

#include "core/generation/TMaterialSet.h"
#include "core/image/TBitmap3U8.h"
#include "ui/TCanvasMap.h"

class TCanvasMaps {
public:
  // Copies each map of a role the material has (and of its planes' size) into that role's plane,
  // mapped to the role's range; planes without a map keep what CreatePlanes gave them.
  static void ToPlanes(const std::vector<TCanvasMap>& maps, TMaterialSet& material);
  // The material's roles as maps, in its order. False when memory runs out (*maps unchanged).
  static bool FromPlanes(const TMaterialSet& material, std::vector<TCanvasMap>* maps);
  // The map as an 8-bit picture of its samples limited to 0 .. 1. False when memory runs out.
  static bool Picture(const TCanvasMap& map, TBitmap3U8* picture);
  // The index of the role's map, -1 when none.
  static int32_t Find(const std::vector<TCanvasMap>& maps, const std::string& role);
};
