#pragma once
// One recorded canvas state: pixels, the mask of valid content, the companion maps, and the
// tiling in force.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/TBitmap1Core.h"
#include "core/image/TBitmap3U8.h"
#include "ui/TCanvasMap.h"

struct TCanvasHistoryEntry {
  std::unique_ptr<TBitmap3U8> image;
  std::unique_ptr<TBitmap1U8> mask;
  std::vector<TCanvasMap> maps;  // shared with the editor: maps never change once made
  bool tileH = false;
  bool tileV = false;
  // Tells recorded states apart: every Record gives a number never given before (0: none).
  uint64_t state = 0;
};
