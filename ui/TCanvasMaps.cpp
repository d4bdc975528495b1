/*
 * Moves companion maps between the canvas and a TMaterialSet's role planes, matched by role name,
 * and renders a map as an 8-bit picture. Both directions walk the material's roles in order, so
 * the maps FromPlanes returns follow the role order.
 */
#include "ui/TCanvasMaps.h"

#include <algorithm>
#include <cmath>
#include <new>

void TCanvasMaps::ToPlanes(const std::vector<TCanvasMap>& maps, TMaterialSet& material) {
  const std::vector<TMaterialSet::TRole>& roles = material.Roles();
  for (size_t r = 0; r < roles.size(); ++r) {
    const int32_t found = Find(maps, roles[r].name);
    // Roles with no matching map are not given an input.
    if (found >= 0) material.RoleInput(r, *maps[static_cast<size_t>(found)].image);
  }
}

bool TCanvasMaps::FromPlanes(const TMaterialSet& material, std::vector<TCanvasMap>* maps) {
  std::vector<TCanvasMap> made;
  try {
    for (size_t r = 0; r < material.Roles().size(); ++r) {
      auto image = std::make_shared<TBitmap3Float>();
      // One failing role ends the call with *maps untouched, because the results are built in a
      // local vector.
      if (!material.RoleOutput(r, image.get())) return false;
      made.push_back({material.Roles()[r].name, material.Roles()[r].format, std::move(image)});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  *maps = std::move(made);
  return true;
}

bool TCanvasMaps::Picture(const TCanvasMap& map, TBitmap3U8* picture) {
  const TBitmap3Float& image = *map.image;
  if (!picture->Create(image.width, image.height)) return false;
  for (int32_t y = 0; y < image.height; ++y) {
    const float* in = image.Row(y);
    uint8_t* out = picture->RowPtr(y);
    for (int32_t i = 0; i < 3 * image.width; ++i)
      out[i] = static_cast<uint8_t>(std::lround(std::clamp(in[i], 0.0f, 1.0f) * 255.0f));
  }
  return true;
}

int32_t TCanvasMaps::Find(const std::vector<TCanvasMap>& maps, const std::string& role) {
  for (size_t i = 0; i < maps.size(); ++i)
    if (maps[i].role == role) return static_cast<int32_t>(i);
  return -1;
}
